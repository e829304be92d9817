#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSpellingSuggestionAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGSpellingSuggestionAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->ReplaceSpellingWord(GetContextMenuData().GetSpellingWord(), UString(m_suggestion));
    return true;
}

} // namespace Vosk::AnnotUI
