#pragma once
// Tells the host the format at the caret after a click ("OnClick").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGClickEventHandler : public WYSIWYGEventHandler
{
public:
    WYSIWYGClickEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
