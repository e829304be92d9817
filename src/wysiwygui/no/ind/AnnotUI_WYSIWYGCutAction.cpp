/*
 * Carries out the Cut menu item through the block; it asks for no page update and answers true
 * even when there is no block.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCutAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGCutAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->Cut();
    return true;
}

} // namespace Vosk::AnnotUI
