#pragma once
// A service another library may offer: it sees every script command before it runs in the page
// and makes the handlers of "OnSandBox" events. It is found in the host's library-callback registry
// under InterfaceTypeName, registered as an IWYSIWYGSandBoxService pointer.

#include "vosk/UString.hxx"

#include <memory>

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;
class WYSIWYGEventHandler;

class IWYSIWYGSandBoxService
{
public:
    static constexpr const char* InterfaceTypeName = "Vosk::AnnotUI::IWYSIWYGSandBoxService";

    virtual ~IWYSIWYGSandBoxService() = default;
    // Called with each command text just before it is handed to the browser.
    virtual void OnScriptCommand(const UString& script) = 0;
    // The handler of one "OnSandBox" event for the block (borrowed for the one message), or null.
    // The library's factory asks only with a block; the pointer is this interface's since other
    // libraries implement it.
    virtual std::unique_ptr<WYSIWYGEventHandler> CreateEventHandler(const UString& eventData,
                                                                    UICompWYSIWYGTextEditor* editor) = 0;
};

} // namespace Vosk::AnnotUI
