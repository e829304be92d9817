#pragma once
// The editor's context-menu item "Cut": the block's Cut().

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGCutAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGCutAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGCutAction", "Cut"); }
    // Enabled when cut is available for the menu's request.
    bool CanExecute() const override { return GetContextMenuData().IsCutAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
