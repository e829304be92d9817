#pragma once
// The editor's context-menu item "Add to dictionary": the word under the right click goes into the
// user's personal word list, which the host's spelling checker keeps (the block's
// AddSpellingWordToDictionary).

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGAddToDictionaryAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGAddToDictionaryAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override
    {
        return LocalizedLabel("WYSIWYGAddToDictionaryAction", "Add to dictionary");
    }
    bool CanExecute() const override { return !GetContextMenuData().GetSpellingWord().empty(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;
};

} // namespace Vosk::AnnotUI
