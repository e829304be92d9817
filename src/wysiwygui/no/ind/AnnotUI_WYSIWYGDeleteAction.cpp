/*
 * Carries out the Delete menu item through the block; it asks for no page update and answers true
 * even when there is no block.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGDeleteAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGDeleteAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->Delete();
    return true;
}

} // namespace Vosk::AnnotUI
