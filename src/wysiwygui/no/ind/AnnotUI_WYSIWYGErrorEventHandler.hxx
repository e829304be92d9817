#pragma once
// Reports a script error of the page to the host's error log ("OnError").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGErrorEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGErrorEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
