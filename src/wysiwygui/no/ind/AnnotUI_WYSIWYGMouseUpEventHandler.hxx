#pragma once
// Tells the host application that the user finished a mouse selection ("OnMouseUp").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGMouseUpEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGMouseUpEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
