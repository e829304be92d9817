#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

constexpr const char* kAppTextRecord = "APP_TEXT";

// The byte length of the first `count` characters (code points) of text, or npos when it has fewer.
std::size_t BytesOfCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        if (at >= text.size())
            return std::string::npos;
        ++at;
        // Continuation bytes belong to the character before them.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

} // namespace

WYSIWYGTextMacroHandler::WYSIWYGTextMacroHandler(UString identifier, UICompWYSIWYGTextEditor* editor)
    : m_identifier(std::move(identifier)), m_wysiwygTextEditor(editor)
{
    WYSIWYG_ALWAYS(m_wysiwygTextEditor != nullptr);
}

bool WYSIWYGTextMacroHandler::WriteRecord(const UString& record, const UString& description) const
{
    UITools::WebInterfaceCustomMacro* macro = UITools::WebInterfaceCustomMacro::GetCustomMacro();
    if (!macro)
        return false;
    macro->WriteMacro(m_identifier, record, description);
    return true;
}

bool WYSIWYGTextMacroHandler::WriteLine(const UString& key, const UString& text) const
{
    std::string_view rest = text.view();
    std::string prefix;
    // A line of 242 characters or more: chunks of 241, each but the last ending in a backslash,
    // each but the first starting with "+".
    while (BytesOfCharacters(rest, kLineChunkLength + 1) != std::string::npos)
    {
        const std::size_t chunk = BytesOfCharacters(rest, kLineChunkLength);
        const std::string value = prefix + "[" + std::string(rest.substr(0, chunk)) + "]\\";
        if (!WriteRecord(UString::Format("%s %s %s", kAppTextRecord, key.utf8_str(), value.c_str()),
                         UString()))
            return false;
        rest.remove_prefix(chunk);
        prefix = "+";
    }
    const std::string value = prefix + "[" + std::string(rest) + "]";
    return WriteRecord(UString::Format("%s %s %s", kAppTextRecord, key.utf8_str(), value.c_str()), UString());
}

bool WYSIWYGTextMacroHandler::RecordApplicationText(const std::vector<UString>& lines)
{
    if (!WriteRecord(UString::Format("%s %s %d", kAppTextRecord, "NUM_LINES", static_cast<int>(lines.size())),
                     UString()))
        return false;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!WriteLine(UString::Format("LINE(%d)", static_cast<int>(i + 1)), lines[i]))
            return false;
    return true;
}

bool WYSIWYGTextMacroHandler::ReplayRecord(const UString& /*record*/)
{
    // Playback of the block's records is not part of this build: every record fails to replay, which
    // the host reports to the user.
    return false;
}

} // namespace Vosk::AnnotUI
