#pragma once
// The envelope of every page message: the event's name and its payload.

#include "vosk/DataContract.hxx"

#include <string>

namespace Vosk::AnnotUI
{

class WYSIWYGTextEditorEventData : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    // "EventType".
    const std::string& GetEventType() const { return m_eventType; }
    // "EventData" as text: a string value's content, an object's (or array's) JSON text.
    const std::string& GetEventData() const { return m_eventData; }

protected:
    void RegisterFields() override;

private:
    std::string m_eventType;
    std::string m_eventData;
};

} // namespace Vosk::AnnotUI
