#pragma once
// Lets the host run its keyboard accelerator for a key pressed in the page ("OnAccelerator").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGAcceleratorEventHandler : public WYSIWYGEventHandler
{
public:
    WYSIWYGAcceleratorEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
