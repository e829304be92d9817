#pragma once
// The editor's context-menu item "Copy": the block's Copy().

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGCopyAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGCopyAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGCopyAction", "Copy"); }
    // Enabled when copy is available for the menu's request.
    bool CanExecute() const override { return GetContextMenuData().IsCopyAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
