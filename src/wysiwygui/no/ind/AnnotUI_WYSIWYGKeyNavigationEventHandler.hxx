#pragma once
// Tells the host the format at the caret after the caret moved by key or a setting was applied
// ("OnKeyNavigation", "OnApplySetting").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGKeyNavigationEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGKeyNavigationEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
