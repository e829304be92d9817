/*
 * Parses the page's snapshot after a click, notes its edit history, then passes the caret format
 * to the cursor observer if the block has one.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClickEventHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGClickEventHandler::ProcessEvent()
{
    if (m_eventData.empty())
        return true;
    const WYSIWYGClientData data = WYSIWYGClientDataJasonParser::ParseClientData(m_eventData);
    NoteEditHistory(data);
    if (IWYSIWYGCursorPositionObserver* observer = Block().GetCursorPositionObserver())
        observer->NotifyTextFormatting(data.textFormatOptions);
    return true;
}

} // namespace Vosk::AnnotUI
