#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCutCopyEventHandler.hxx"

#include "vosk/Clipboard.hxx"
#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"

namespace Vosk::AnnotUI
{

namespace
{

class CutCopyDataJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    bool isCut = false;
    std::vector<std::string> copiedMBDText;
    std::string clientData;

protected:
    void RegisterFields() override
    {
        RegisterField("IsCut", isCut);
        RegisterField("CopiedMBDText", copiedMBDText);
        RegisterField("ClientData", clientData);
    }
};

} // namespace

WYSIWYGCutCopyData WYSIWYGCutCopyData::Parse(const UString& json)
{
    WYSIWYGCutCopyData data;
    CutCopyDataJsonParser parsed;
    if (!parsed.FromJsonString(json.view()))
        return data;
    data.isCut = parsed.isCut;
    data.copiedLines.reserve(parsed.copiedMBDText.size());
    for (std::string& line : parsed.copiedMBDText)
        data.copiedLines.emplace_back(std::move(line));
    data.clientData = UString(std::move(parsed.clientData));
    return data;
}

bool WYSIWYGCutCopyEventHandler::ProcessEvent()
{
    const WYSIWYGCutCopyData data = WYSIWYGCutCopyData::Parse(m_eventData);
    std::vector<UString> lines = data.copiedLines;
    if (const IWYSIWYGClipboardTextProcessor* processor = Block().GetClipboardTextProcessor())
        processor->PrepareForCopy(lines);

    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (i > 0)
            text += '\n';
        text += lines[i].str();
    }
    // Nothing to write (the host's copy preparation emptied the lines), or a text the clipboard cannot
    // carry whole (its text ends at a NUL character, which annotation text cannot hold): the clipboard
    // is left alone, and a cut, whose selection the page has deleted already, is undone in the page
    // rather than lost.
    if (text.empty() || text.find('\0') != std::string::npos)
    {
        if (data.isCut)
            UndoRejectedEdit();
        return true;
    }

    CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, text.c_str(), true);
    if (data.isCut)
    {
        // The page removed the selection before it took its client data: the remaining text goes into
        // the block as an edit would.
        if (std::unique_ptr<WYSIWYGEventHandler> handler = WYSIWYGEventHandlerFactory::CreateEventHandler(
                WYSIWYGPageContract::Name(WYSIWYGPageContract::Message::DataChange), data.clientData,
                &Block()))
            handler->ProcessEvent();
    }
    return true;
}

} // namespace Vosk::AnnotUI
