#pragma once
// Takes the page's edited text into the block as uncommitted text, or undoes the edit in the page
// when the host's validator rejects it ("OnKeystroke", the two insert events and "OnDataChange").

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGKeystrokeEventHandler : public WYSIWYGEventHandler
{
public:
    WYSIWYGKeystrokeEventHandler(const UString& eventData, UICompWYSIWYGTextEditor* editor)
        : WYSIWYGEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
