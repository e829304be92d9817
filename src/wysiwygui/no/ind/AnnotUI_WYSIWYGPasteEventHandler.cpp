#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteEventHandler.hxx"

#include "vosk/Clipboard.hxx"
#include "vosk/L10N.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"

#include <memory>

namespace Vosk::AnnotUI
{

std::vector<UString> WYSIWYGPasteEventHandler::SplitClipboardText(std::string_view text)
{
    std::vector<UString> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r' || c == '\n')
        {
            // The string is in an unspecified state after the move, so it is cleared before it
            // collects the next line.
            lines.emplace_back(std::move(line));
            line.clear();
            // The LF of a CR LF pair is skipped, or the pair would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        line += c;
    }
    // The text after the last line end is added even when empty: "a\r\nb\n" gives "a", "b" and "",
    // and the result has at least one line.
    lines.emplace_back(std::move(line));
    return lines;
}

void WYSIWYGPasteEventHandler::ShowError(const char* messageId, const char* english) const
{
    if (UIFW::Framework* framework = UIFW_ask_uifw())
        framework->error(
            &Block(), 0,
            L10N::Localize("libwysiwygui", messageId, english, "WYSIWYG Text Validation", nullptr), false);
}

bool WYSIWYGPasteEventHandler::ProcessEvent()
{
    // The host's text is ours to release.
    const std::unique_ptr<TEXT_s, void (*)(void*)> owned(CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT), &SM_free);
    if (!owned || !*owned)
        return true;

    std::vector<UString> lines = SplitClipboardText(owned.get());
    if (const IWYSIWYGClipboardTextProcessor* processor = Block().GetClipboardTextProcessor())
        processor->PrepareForPaste(lines);

    bool isEmpty = false;
    if (!IsValidApplicationText(lines, isEmpty))
    {
        ShowError("InvalidTextForPasteWarning", "The pasted text contains invalid characters.");
        return false;
    }
    if (!IsSupportedApplicationText(lines))
    {
        ShowError("UnsupportedTextForPasteWarning", "The pasted text contains unsupported characters.");
        return false;
    }
    Block().PasteHtml(lines);
    return true;
}

} // namespace Vosk::AnnotUI
