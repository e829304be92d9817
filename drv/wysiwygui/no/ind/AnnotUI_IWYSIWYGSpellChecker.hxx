#pragma once
// The host application's spelling checker, asked by the block for the word under a right click.
//
// A plain interface (no object-model class): the host gives the block one with SetSpellChecker and
// keeps it alive for as long as the block uses it. The engine marks misspelled words itself; this
// checker decides what the context menu offers for the word the page reports, and keeps the
// user's personal word list.

#include "vosk/UString.hxx"

#include <cstddef>
#include <vector>

namespace Vosk::AnnotUI
{

class IWYSIWYGSpellChecker
{
public:
    virtual ~IWYSIWYGSpellChecker() = default;
    // Whether the word is spelled correctly in any of the languages (tags such as "en-US"), the
    // host's own word lists included.
    virtual bool IsCorrect(const UString& word, const std::vector<UString>& languages) = 0;
    // At most maximum corrections of the word, best first.
    virtual std::vector<UString> Suggest(const UString& word, const std::vector<UString>& languages,
                                         std::size_t maximum) = 0;
    // Adds the word to the user's personal word list, which the host keeps.
    virtual void AddToDictionary(const UString& word) = 0;
};

} // namespace Vosk::AnnotUI
