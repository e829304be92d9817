#pragma once
// Writes the page's "MacroRecord" events into the macro journal through the block's macro handler:
// the keys pressed in the page and its selection changes made with the mouse.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGMacroRecordingEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGMacroRecordingEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    // Records a "KEYBOARD" or "SELECTION" event (any other name, or a block without a macro
    // handler, records nothing). Always true.
    bool ProcessEvent() override;
};

} // namespace Vosk::AnnotUI
