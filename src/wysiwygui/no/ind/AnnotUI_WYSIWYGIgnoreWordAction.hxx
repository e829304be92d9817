#pragma once
// The editor's context-menu item "Ignore": the word under the right click is taken as spelled
// correctly in this block from now on (the block's IgnoreSpellingWord).

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGIgnoreWordAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGIgnoreWordAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return LocalizedLabel("WYSIWYGIgnoreWordAction", "Ignore"); }
    bool CanExecute() const override { return !GetContextMenuData().GetSpellingWord().empty(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
