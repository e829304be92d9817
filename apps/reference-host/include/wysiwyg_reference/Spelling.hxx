#pragma once
// The reference host's spelling: the block's spelling checker on Hunspell, the same dictionaries
// the engine marks with (each language's "<tag>.aff" and "<tag>.dic" beside its "<tag>.bdic" in the
// dictionaries directory the build lays out), the drafting word list the host ships
// ("wysiwyg-drafting.dic": THRU, CBORE, mm, Ra, MMC, ...) and the user's personal word list, a
// plain UTF-8 file, a word a line, in the user's configuration directory, which "Add to
// dictionary" extends.

#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSpellChecker.hxx"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace Vosk::AnnotUI
{
class UICompWYSIWYGTextEditor;
}

namespace wysiwyg_reference
{

class Spelling : public Vosk::AnnotUI::IWYSIWYGSpellChecker
{
public:
    // dictionariesDirectory holds the dictionaries; personalListPath the user's words (read now,
    // appended to by AddToDictionary; it need not exist yet).
    Spelling(std::string dictionariesDirectory, std::string personalListPath);
    ~Spelling() override;

    bool IsCorrect(const Vosk::UString& word, const std::vector<Vosk::UString>& languages) override;
    std::vector<Vosk::UString> Suggest(const Vosk::UString& word, const std::vector<Vosk::UString>& languages,
                                       std::size_t maximum) override;
    void AddToDictionary(const Vosk::UString& word) override;

    // Gives the block this checker and turns its spelling on in the languages.
    void AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor, const std::vector<std::string>& languages);

    // The drafting words and the personal ones, for the engine's own list.
    std::vector<std::string> KnownWords() const;
    const std::string& DictionariesDirectory() const { return m_directory; }
    const std::string& PersonalListPath() const { return m_personalListPath; }
    // The languages whose Hunspell dictionary lies in the directory (tags such as "en-US"), sorted.
    std::vector<std::string> InstalledLanguages() const;
    // Why AddToDictionary could not write the list (empty when it could).
    const std::string& LastError() const { return m_lastError; }

    // The dictionaries of an installed program (PREFIX/share/wysiwygui/qtwebengine_dictionaries for
    // a program in PREFIX/bin), else those of the build tree.
    static std::string FindDictionariesDirectory(const std::string& executableDirectory);
    // The user's personal word list: $XDG_CONFIG_HOME/wysiwygui/personal-words.txt, or under
    // $HOME/.config without it; empty when neither is set.
    static std::string DefaultPersonalListPath();
    // The language of the user's locale (LC_ALL, LC_MESSAGES, LANG: "de_DE.UTF-8" is "de-DE") among
    // the installed ones, else one of its language ("de-AT" for "de"), else English ("en-US", then
    // any "en-"), else the first installed; empty when none is.
    static std::string LocaleLanguage(const std::vector<std::string>& installed);

private:
    Hunspell* Checker(const std::string& language);

    std::string m_directory;
    std::string m_personalListPath;
    std::set<std::string> m_draftingWords;
    std::set<std::string> m_personalWords;
    std::map<std::string, std::unique_ptr<Hunspell>> m_checkers; // null: no usable dictionary
    std::string m_lastError;
};

} // namespace wysiwyg_reference
