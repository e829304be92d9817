/*
 * Binds the envelope's two JSON keys to the members that receive them.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorEventData.hxx"

namespace Vosk::AnnotUI
{

void WYSIWYGTextEditorEventData::RegisterFields()
{
    RegisterField("EventType", m_eventType);
    RegisterField("EventData", m_eventData);
}

} // namespace Vosk::AnnotUI
