#pragma once
// Reports a script error of the page to the host's error log ("OnError").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGErrorEventHandler : public WYSIWYGEventHandler
{
public:
    WYSIWYGErrorEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
