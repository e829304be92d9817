#pragma once
// Spelling in Qt WebEngine: where the engine finds its dictionaries (Hunspell dictionaries converted
// to the engine's format at build time, "<language>.bdic"), the dictionaries added to every list of
// languages a page asks for (the host's own word lists), and the words the engine takes as spelled
// correctly from the start (the user's personal word list). The languages themselves are the
// browser's (QtWebBrowser::SetSpellCheckLanguages), for the view's profile.

#include <string>
#include <vector>

namespace Vosk::QtHost
{

// Points the engine at the directory of its dictionaries (QTWEBENGINE_DICTIONARIES_PATH, unless the
// environment sets it). Call before the QApplication is created.
void PrepareSpellCheckDictionaries(const std::string& directory);

struct SpellCheckSetup
{
    // Added after the page's languages whenever the engine checks spelling ("wysiwyg-drafting").
    std::vector<std::string> alwaysDictionaries;
    // Taken as spelled correctly by the engine from the start, in every language. The engine reads
    // them once per process: words added later are the host's checker's until the next process.
    std::vector<std::string> knownWords;
};
// Call after the QApplication is created and before the first view. The known words go into the
// engine's own word list of the default profile, kept in a directory of the process's own (the
// profile's storage, which the default profile does not otherwise write), removed at its end.
void ConfigureSpellChecking(const SpellCheckSetup& setup);
const SpellCheckSetup& CurrentSpellCheckSetup();

// The names among names whose dictionary the engine can load, in order: those with a ".bdic" in the
// dictionaries directory (QTWEBENGINE_DICTIONARIES_PATH), all of them when it is not set (the engine
// then looks in its own places). One missing dictionary would keep the engine from checking at all.
std::vector<std::string> LoadableSpellCheckDictionaries(const std::vector<std::string>& names);

// The dictionaries in the directory: the names of its ".bdic" files, sorted, those starting with
// "wysiwyg-" (the host's own word lists) left out.
std::vector<std::string> InstalledSpellCheckLanguages(const std::string& directory);

} // namespace Vosk::QtHost
