/*
 * Opens each message's envelope and has the factory make a handler for that one message. Events
 * and methods share this path through HandlerFor() and differ only in the handler's method they
 * call and in whether an answer goes back. The handler is owned by the call and destroyed when it
 * ends, so it can keep nothing from one message to the next.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorWebService.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorEventData.hxx"

namespace Vosk::AnnotUI
{

namespace
{

// The envelope's handler, or null when the text is no envelope or the event has none.
std::unique_ptr<WYSIWYGEventHandler> HandlerFor(const std::string& json, UICompWYSIWYGTextEditor* editor)
{
    WYSIWYGTextEditorEventData envelope;
    // An unreadable envelope stops here, before the factory is asked with empty or partial values.
    if (!envelope.FromJsonString(json))
        return nullptr;
    return WYSIWYGEventHandlerFactory::CreateEventHandler(UString(envelope.GetEventType()),
                                                          UString(envelope.GetEventData()), editor);
}

} // namespace

// The service name is read from the page's resource, but the version is this class's own constant,
// so a version changed in the resource does not reach this registration by itself.
WYSIWYGTextEditorWebService::WYSIWYGTextEditorWebService(UICompWYSIWYGTextEditor* editor)
    : BaseHostingService(WYSIWYGServiceNames::HostingServiceName().str(), Version),
      m_wysiwygTextEditor(editor)
{
    WYSIWYG_ALWAYS(m_wysiwygTextEditor != nullptr);
}

void WYSIWYGTextEditorWebService::DoInvokeEvent(
    BrowserInterop::Infrastructure::Services::IHostControlInstance*,
    BrowserInterop::Infrastructure::Services::IHostServiceDescriptor*, std::string json)
{
    // The handler's bool is dropped: a false, such as that of a refused paste, is not passed back
    // to the page.
    if (std::unique_ptr<WYSIWYGEventHandler> handler = HandlerFor(json, m_wysiwygTextEditor))
        handler->ProcessEvent();
}

std::string
WYSIWYGTextEditorWebService::DoInvokeMethod(BrowserInterop::Infrastructure::Services::IHostControlInstance*,
                                            BrowserInterop::Infrastructure::Services::IHostServiceDescriptor*,
                                            std::string json)
{
    // Stays empty when there is no handler, which the caller cannot tell from a handler that
    // answers an empty text.
    std::string answer;
    if (std::unique_ptr<WYSIWYGEventHandler> handler = HandlerFor(json, m_wysiwygTextEditor))
        answer = handler->ProcessMethod().str();
    return answer;
}

} // namespace Vosk::AnnotUI
