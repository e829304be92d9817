#pragma once
// The editor's context-menu item "Redo": the block's Redo(), one step of the page's edit history.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGRedoAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGRedoAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGRedoAction", "Redo"); }
    // Enabled when the page's edit history had a step to redo at the menu's request.
    bool CanExecute() const override { return GetContextMenuData().IsRedoAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
