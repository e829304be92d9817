#include "wysiwygui/no/ind/AnnotUI_WYSIWYGKeyNavigationEventHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGKeyNavigationEventHandler::ProcessEvent()
{
    // An empty payload is parsed too: the observer then learns the default format.
    const WYSIWYGClientData data = WYSIWYGClientDataJasonParser::ParseClientData(m_eventData);
    NoteEditHistory(data);
    if (IWYSIWYGCursorPositionObserver* observer = Block().GetCursorPositionObserver())
        observer->NotifyTextFormatting(data.textFormatOptions);
    return true;
}

} // namespace Vosk::AnnotUI
