#pragma once
// Tells the host the format at the caret after a click ("OnClick").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGClickEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGClickEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
