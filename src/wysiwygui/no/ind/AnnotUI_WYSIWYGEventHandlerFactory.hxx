#pragma once
// Makes the handler of a page message from the event's name.

#include "vosk/UString.hxx"

#include <memory>

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;
class WYSIWYGEventHandler;

class WYSIWYGEventHandlerFactory
{
public:
    WYSIWYGEventHandlerFactory() = delete;

    // The handler for the event name (exact, case-sensitive), created with the payload and the
    // block (borrowed: the library's handlers get it by reference, the sandbox service as the
    // pointer of its interface), or null for a name without a handler or a null block. The caller
    // runs it once.
    static std::unique_ptr<WYSIWYGEventHandler>
    CreateEventHandler(const UString& eventName, const UString& eventData, UICompWYSIWYGTextEditor* editor);
};

} // namespace Vosk::AnnotUI
