/*
 * Forwards the menu item to the block's Paste(); requestUpdate is cleared first, so it is false
 * with or without a block, and the answer is true either way.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteAction.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGPasteAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    UICompWYSIWYGTextEditor* wysiwygTextEditor = GetWYSIWYGTextEditor();
    if (WYSIWYG_ALWAYS(wysiwygTextEditor != nullptr))
        wysiwygTextEditor->Paste();
    return true;
}

} // namespace Vosk::AnnotUI
