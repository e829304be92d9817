/*
 * Carries out the menu's undo through the editor block, requesting no update afterwards.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGUndoAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGUndoAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->Undo();
    // The answer is true even with a null editor, when nothing was undone.
    return true;
}

} // namespace Vosk::AnnotUI
