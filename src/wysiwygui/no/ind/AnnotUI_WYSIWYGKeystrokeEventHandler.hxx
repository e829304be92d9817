#pragma once
// Takes the page's edited text into the block as uncommitted text, or undoes the edit in the page
// when the host's validator rejects it or it holds a NUL character ("OnKeystroke", the two insert
// events and "OnDataChange"). A payload whose lines cannot be read is dropped.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGKeystrokeEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGKeystrokeEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    bool ProcessEvent() override;

private:
    // Shows the message for the block through the dialog framework, when there is one.
    void ShowError(const UString& message) const;
};

} // namespace Vosk::AnnotUI
