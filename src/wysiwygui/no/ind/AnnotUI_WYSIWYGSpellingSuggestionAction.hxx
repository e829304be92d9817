#pragma once
// A spelling correction in the editor's context menu: its label is the correction, and choosing it
// replaces the misspelled word under the right click with it (the block's ReplaceSpellingWord).

#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

#include <string>

namespace Vosk::AnnotUI
{

class WYSIWYGSpellingSuggestionAction : public WYSIWYGBaseAction
{
public:
    WYSIWYGSpellingSuggestionAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data,
                                    const UString& suggestion)
        : WYSIWYGBaseAction(editor, data), m_suggestion(suggestion.str())
    {
    }
    // The correction itself, never localised.
    const char* GetLabel() const override { return m_suggestion.c_str(); }
    bool CanExecute() const override { return !m_suggestion.empty(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override;

    std::string m_suggestion;
};

} // namespace Vosk::AnnotUI
