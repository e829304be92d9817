#pragma once
// The editor's context-menu item "Delete": the block's Delete().

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGDeleteAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGDeleteAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGDeleteAction", "Delete"); }
    // Enabled when delete is available for the menu's request.
    bool CanExecute() const override { return GetContextMenuData().IsDeleteAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
