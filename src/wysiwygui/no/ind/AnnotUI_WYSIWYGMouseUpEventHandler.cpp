#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventData.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGMouseUpEventHandler::ProcessEvent()
{
    if (m_eventData.empty())
        return true;
    const WYSIWYGMouseUpEventData data(m_eventData, GetNativeWindow());
    if (IWYSIWYGMouseUpEventObserver* observer = Block().GetMouseUpEventObserver())
        observer->OnWYSIWYGMouseUpEvent(data);
    return true;
}

} // namespace Vosk::AnnotUI
