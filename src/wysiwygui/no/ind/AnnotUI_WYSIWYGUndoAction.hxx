#pragma once
// The editor's context-menu item "Undo": the block's Undo(), one step of the page's edit history.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGUndoAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGUndoAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGUndoAction", "Undo"); }
    // Enabled when the page's edit history had a step to undo at the menu's request.
    bool CanExecute() const override { return GetContextMenuData().IsUndoAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
