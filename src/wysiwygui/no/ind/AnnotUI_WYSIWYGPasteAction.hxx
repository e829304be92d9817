#pragma once
// The editor's context-menu item "Paste": the block's Paste().

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGPasteAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGPasteAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGPasteAction", "Paste"); }
    // Enabled when the host clipboard held text as the menu was built.
    bool CanExecute() const override { return GetContextMenuData().IsPasteAvailable(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
