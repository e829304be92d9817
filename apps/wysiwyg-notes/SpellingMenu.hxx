#pragma once
// The notes application's spelling: the reference host's checker (wysiwyg_reference::Spelling)
// behind the block, on in the language of the user's locale (English without a dictionary for it),
// and the Spelling menu: one item for each language whose dictionary is installed, and Off. The
// items' object names are "spelling-<tag>" ("spelling-en-US") and "spelling-off".

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenuBar;

namespace Vosk::AnnotUI
{
class UICompWYSIWYGTextEditor;
}
namespace wysiwyg_reference
{
class Spelling;
}

namespace wysiwyg_notes
{

class NotesSpelling
{
public:
    // The process's spelling, made by Install (null before): the dictionaries of the directory and
    // the user's personal word list. Install once, after the QApplication and before the window.
    static NotesSpelling* Current();
    static void Install(const std::string& dictionariesDirectory);

    // Gives the block the checker and the language chosen (nothing is checked when Off is).
    void AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor);
    // Adds the Spelling menu; its items act on the block editor() answers at the time.
    void AddMenu(QMenuBar* bar, std::function<Vosk::AnnotUI::UICompWYSIWYGTextEditor*()> editor);
    // The installed languages, and the one chosen ("" for Off).
    const std::vector<std::string>& Languages() const { return m_languages; }
    const std::string& Chosen() const { return m_chosen; }
    // The Spelling menu and the block as they stand, as JSON: "items" (each item's object name and
    // whether it is checked), "chosen", and the block's "spellCheck" and "languages".
    std::string Report(const QMenuBar* bar) const;

    ~NotesSpelling();

private:
    explicit NotesSpelling(const std::string& dictionariesDirectory);
    void Choose(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor, const std::string& language);

    std::unique_ptr<wysiwyg_reference::Spelling> m_spelling;
    std::vector<std::string> m_languages;
    std::string m_chosen;
    std::function<Vosk::AnnotUI::UICompWYSIWYGTextEditor*()> m_editor;
};

} // namespace wysiwyg_notes
