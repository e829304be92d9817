#pragma once
// The library's hosting service: receives every page message other than context-menu and tooltip
// requests and hands it to the handler of its event.

#include "vosk/Interop.hxx"

#include <string>

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;

class WYSIWYGTextEditorWebService : public BrowserInterop::Infrastructure::Services::BaseHostingService
{
public:
    static constexpr const char* Version = "1.0";

    // The service for the block (borrowed); a null block is reported and every message is dropped.
    explicit WYSIWYGTextEditorWebService(UICompWYSIWYGTextEditor* editor);

    // Runs the event's handler once; an unreadable envelope or an unknown event is dropped.
    void DoInvokeEvent(BrowserInterop::Infrastructure::Services::IHostControlInstance* instance,
                       BrowserInterop::Infrastructure::Services::IHostServiceDescriptor* descriptor,
                       std::string json) override;
    // The method handler's answer; the empty text for an unreadable envelope or an unknown method.
    std::string DoInvokeMethod(BrowserInterop::Infrastructure::Services::IHostControlInstance* instance,
                               BrowserInterop::Infrastructure::Services::IHostServiceDescriptor* descriptor,
                               std::string json) override;

private:
    UICompWYSIWYGTextEditor* m_wysiwygTextEditor; // borrowed: the block owns the service
};

} // namespace Vosk::AnnotUI
