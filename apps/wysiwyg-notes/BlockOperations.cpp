/*
 * Forwards the three operations of the interface, arguments unchanged, to the borrowed editor
 * block, so the buttons can drive it without knowing its class.
 */
#include "BlockOperations.hxx"

#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace wysiwyg_notes
{

void EditorOperations::InsertAroundCursorPosition(const std::vector<Vosk::UString>& lines)
{
    m_editor.InsertAroundCursorPosition(lines);
}

void EditorOperations::InsertAtCursorPosition(const std::vector<Vosk::UString>& lines)
{
    m_editor.InsertAtCursorPosition(lines);
}

void EditorOperations::ApplyFraction(Vosk::Annot::FractionType type)
{
    m_editor.ApplyFraction(type);
}

} // namespace wysiwyg_notes
