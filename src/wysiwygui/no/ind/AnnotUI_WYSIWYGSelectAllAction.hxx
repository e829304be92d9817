#pragma once
// The editor's context-menu item "Select All": the block's SelectAll(). Its availability is the
// generic action's: it does not follow the page's flags, since there is always something to select.

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGSelectAllAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGSelectAllAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGSelectAllAction", "Select All"); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
