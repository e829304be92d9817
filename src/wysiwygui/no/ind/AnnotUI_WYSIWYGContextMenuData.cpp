/*
 * Builds the menu's record from two sources: the page's JSON gives the flags, the spelling word
 * and the clicked element, and the host clipboard decides on paste. The element arrives as nested
 * JSON text and is parsed in a second step by its own class.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"

#include "vosk/Clipboard.hxx"
#include "vosk/DataContract.hxx"

namespace Vosk::AnnotUI
{

namespace
{

class WYSIWYGContextMenuDataJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    bool cutAvailable = false, copyAvailable = false, deleteAvailable = false;
    bool undoAvailable = false, redoAvailable = false;
    // The element's record as JSON text (the reader gives an object's text).
    std::string htmlElementData;
    std::string spellingWord;

protected:
    void RegisterFields() override
    {
        RegisterField("CutAvailable", cutAvailable);
        RegisterField("CopyAvailable", copyAvailable);
        RegisterField("DeleteAvailable", deleteAvailable);
        RegisterField("HtmlElementData", htmlElementData);
        RegisterField("UndoAvailable", undoAvailable);
        RegisterField("RedoAvailable", redoAvailable);
        RegisterField("SpellingWord", spellingWord);
    }
};

} // namespace

WYSIWYGContextMenuData::WYSIWYGContextMenuData(const UString& json)
{
    WYSIWYGContextMenuDataJsonParser parsed;
    // An unreadable payload skips this block, so the flags keep their false defaults and the word
    // stays empty.
    if (parsed.FromJsonString(json.view()))
    {
        m_cutAvailable = parsed.cutAvailable;
        m_copyAvailable = parsed.copyAvailable;
        m_deleteAvailable = parsed.deleteAvailable;
        m_undoAvailable = parsed.undoAvailable;
        m_redoAvailable = parsed.redoAvailable;
        m_spellingWord = UString(parsed.spellingWord);
    }
    // Stands outside the block above so that paste is offered even when the page's payload could
    // not be read.
    m_pasteAvailable = CLIPBOARD_check(CLIPBOARD_TEXT_FORMAT);
    // Without a record the member keeps its default, the empty element.
    if (!parsed.htmlElementData.empty())
        m_htmlElementData = WYSIWYGHtmlElementData(UString(parsed.htmlElementData));
}

} // namespace Vosk::AnnotUI
