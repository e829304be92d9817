#pragma once
// Tells the host application that the user finished a mouse selection ("OnMouseUp").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGMouseUpEventHandler : public WYSIWYGEventHandler
{
public:
    WYSIWYGMouseUpEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
