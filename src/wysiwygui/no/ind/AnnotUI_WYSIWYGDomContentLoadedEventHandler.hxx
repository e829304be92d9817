#pragma once
// Brings a freshly loaded page in line with the block: its text, its font faces and its
// presentation ("DOMContentLoaded").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGDomContentLoadedEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGDomContentLoadedEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
