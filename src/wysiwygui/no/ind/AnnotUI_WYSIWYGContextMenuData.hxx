#pragma once
// The page's context-menu request: what the page allows for its selection, whether the host
// clipboard holds text to paste, and the right-clicked reference element.

#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"

namespace Vosk::AnnotUI
{

// A value record built for one request.
class WYSIWYGContextMenuData
{
public:
    // Reads the page's JSON ("CutAvailable", "CopyAvailable", "DeleteAvailable", "UndoAvailable",
    // "RedoAvailable", "HtmlElementData", "SpellingWord");
    // absent flags and a text that is not a JSON object read as false and empty element data.
    // Paste is available when the host clipboard holds text, whatever the page says; the clipboard
    // is asked here, once.
    explicit WYSIWYGContextMenuData(const UString& json);

    bool IsCutAvailable() const { return m_cutAvailable; }
    bool IsCopyAvailable() const { return m_copyAvailable; }
    bool IsPasteAvailable() const { return m_pasteAvailable; }
    bool IsDeleteAvailable() const { return m_deleteAvailable; }
    // The page's edit history had a step to undo, or to redo ("UndoAvailable", "RedoAvailable").
    bool IsUndoAvailable() const { return m_undoAvailable; }
    bool IsRedoAvailable() const { return m_redoAvailable; }
    // The right-clicked element; empty when the click concerned no element.
    WYSIWYGHtmlElementData GetHtmlElementData() const { return m_htmlElementData; }
    void SetHtmlElementData(const WYSIWYGHtmlElementData& data) { m_htmlElementData = data; }
    // The word under the right click as the page read it across formats, without placeholders
    // ("SpellingWord"); empty when the click was on no word, on an element, or spelling is off.
    const UString& GetSpellingWord() const { return m_spellingWord; }

private:
    bool m_cutAvailable = false;
    bool m_copyAvailable = false;
    bool m_pasteAvailable = false;
    bool m_deleteAvailable = false;
    bool m_undoAvailable = false;
    bool m_redoAvailable = false;
    WYSIWYGHtmlElementData m_htmlElementData;
    UString m_spellingWord;
};

} // namespace Vosk::AnnotUI
