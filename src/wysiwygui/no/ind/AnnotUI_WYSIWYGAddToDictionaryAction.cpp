/*
 * Hands the word stored in the menu's data to the block's spelling dictionary.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGAddToDictionaryAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGAddToDictionaryAction::PerformActionInternal(bool& requestUpdate)
{
    // The element's data stays as it was, so PerformAction must not rewrite the element in the
    // page.
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->AddSpellingWordToDictionary(GetContextMenuData().GetSpellingWord());
    return true;
}

} // namespace Vosk::AnnotUI
