#pragma once
// Lets the host run its keyboard accelerator for a key pressed in the page ("OnAccelerator").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGAcceleratorEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGAcceleratorEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
