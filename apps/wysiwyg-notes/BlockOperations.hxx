#pragma once
// The editor block's public operations that the notes application's buttons use, behind one small
// interface: the window hands the buttons the block itself (EditorOperations); tests hand them a
// recorder.

#include "vosk/Annot.hxx"
#include "vosk/UString.hxx"

#include <vector>

namespace Vosk::AnnotUI
{
class UICompWYSIWYGTextEditor;
}

namespace wysiwyg_notes
{

class BlockOperations
{
public:
    virtual ~BlockOperations() = default;
    // Wraps the selection in the format the lines specify ("<b></b>").
    virtual void InsertAroundCursorPosition(const std::vector<Vosk::UString>& lines) = 0;
    // Inserts the lines' content (a symbol's code) at the caret.
    virtual void InsertAtCursorPosition(const std::vector<Vosk::UString>& lines) = 0;
    // Makes the selection a fraction of the type.
    virtual void ApplyFraction(Vosk::Annot::FractionType type) = 0;
};

// The operations on a block; the block is borrowed and must outlive this.
class EditorOperations : public BlockOperations
{
public:
    explicit EditorOperations(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor) : m_editor(editor) {}
    void InsertAroundCursorPosition(const std::vector<Vosk::UString>& lines) override;
    void InsertAtCursorPosition(const std::vector<Vosk::UString>& lines) override;
    void ApplyFraction(Vosk::Annot::FractionType type) override;

private:
    Vosk::AnnotUI::UICompWYSIWYGTextEditor& m_editor;
};

} // namespace wysiwyg_notes
