/*
 * Judges the spelling of words, suggests corrections and keeps a personal word list, using
 * Hunspell dictionaries and two word lists. The constructor reads both lists once; IsCorrect asks
 * them first and then the checkers, which Checker loads on first use and keeps per language.
 * Suggest asks the checkers alone. AddToDictionary changes the list in memory and then appends to
 * its file. The functions at the end work without an object and find the directory, the list path
 * and the language that a caller can pass in.
 */
#include "wysiwyg_reference/Spelling.hxx"

#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <hunspell/hunspell.hxx>
#include <system_error>

namespace wysiwyg_reference
{

namespace
{

// A word of a list file: the line without its line end and surrounding blanks; a Hunspell .dic's
// count line and flags ("word/FLAGS") are dropped.
std::string ListWord(std::string line, bool hunspellList)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    line = start == std::string::npos ? std::string() : line.substr(start);
    if (hunspellList)
    {
        if (const std::size_t slash = line.find('/'); slash != std::string::npos)
            line.erase(slash);
        // Digits-only lines are dropped wherever they stand, not just at the top. "12/AB" goes
        // too, because its flags are cut first.
        if (!line.empty() &&
            std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }))
            line.clear();
    }
    return line;
}

std::set<std::string> ReadList(const std::string& path, bool hunspellList)
{
    std::set<std::string> words;
    // A file that is missing or cannot be opened reads as an empty list, so starting without a
    // personal list is no error. Binary mode can leave a "\r" at the line end, which ListWord
    // strips.
    std::ifstream in(path, std::ios::binary);
    bool first = true;
    for (std::string line; std::getline(in, line); first = false)
    {
        // A byte order mark that an editor wrote is not part of the first word.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (std::string word = ListWord(line, hunspellList); !word.empty())
            words.insert(word);
    }
    return words;
}

// A word as a list file can hold it: one line of valid UTF-8 without blanks or control characters.
bool IsListableWord(const std::string& word)
{
    if (word.empty() || word.size() > 128)
        return false;
    for (std::size_t i = 0; i < word.size();)
    {
        const auto c = static_cast<unsigned char>(word[i]);
        // The lead byte gives the length of the sequence: 0xC3, the first byte of "é", starts with
        // the bits 110 and so has length 2. A stray continuation byte such as 0xA9 gives 0, and
        // the word is refused.
        const int length = c < 0x80           ? 1
                           : (c >> 5) == 0x6  ? 2
                           : (c >> 4) == 0xE  ? 3
                           : (c >> 3) == 0x1E ? 4
                                              : 0;
        // The length is tested before the loop below, which would otherwise read past a sequence
        // cut off at the end of the word. A line feed has to be refused because it would split the
        // word into two entries in the file.
        if (length == 0 || i + length > word.size() || (length == 1 && (c <= 0x20 || c == 0x7F)))
            return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(word[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Changes ASCII letters only. The bytes of multi-byte UTF-8 characters lie outside both ranges, so
// "É" and "é" stay different.
std::string AsciiCase(std::string text, bool upper)
{
    for (char& c : text)
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Whether a list of known words holds the word as a dictionary would: as written; a word listed in
// lower case in any case ("mm" knows "Mm" and "MM"); a word listed with capitals also in capitals
// alone ("Ra" knows "RA"), never the other way ("THRU" does not know "thru").
bool InList(const std::set<std::string>& list, const std::string& word)
{
    if (list.count(word) || list.count(AsciiCase(word, false)))
        return true;
    // Only a word without small ASCII letters goes on: "rA" ends here, while "RA" goes on and
    // matches a listed "Ra".
    if (AsciiCase(word, true) != word)
        return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& known) { return AsciiCase(known, true) == word; });
}

} // namespace

Spelling::Spelling(std::string dictionariesDirectory, std::string personalListPath)
    : m_directory(std::move(dictionariesDirectory)), m_personalListPath(std::move(personalListPath))
{
    m_draftingWords = ReadList(m_directory + "/wysiwyg-drafting.dic", true);
    // Read as a plain list, so that a word such as "3/4" written by AddToDictionary comes back
    // whole; the rules for the drafting list would cut it at the slash.
    if (!m_personalListPath.empty())
        m_personalWords = ReadList(m_personalListPath, false);
}

// Destroying m_checkers deletes the checkers, which needs the complete Hunspell type included
// here.
Spelling::~Spelling() = default;

// The map owns the checkers and callers borrow the pointer. A failed load is stored as null, so
// this object does not look for the files again.
Hunspell* Spelling::Checker(const std::string& language)
{
    auto found = m_checkers.find(language);
    if (found != m_checkers.end())
        return found->second.get();
    std::unique_ptr<Hunspell> checker;
    const std::string base = m_directory + "/" + language;
    std::error_code error;
    // The language name becomes part of a path: a slash could lead out of the directory, and the
    // "wysiwyg-" prefix marks the host's own word lists, which are not languages. Both the .aff
    // and the .dic file must exist.
    if (language.find('/') == std::string::npos && language.rfind("wysiwyg-", 0) != 0 &&
        std::filesystem::is_regular_file(base + ".aff", error) &&
        std::filesystem::is_regular_file(base + ".dic", error))
    {
        checker = std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
        // Words cross as UTF-8: a dictionary in another encoding is not used.
        if (checker->get_dict_encoding() != "UTF-8")
            checker.reset();
    }
    return m_checkers.emplace(language, std::move(checker)).first->second.get();
}

// One list or one language that knows the word is enough. The lists are asked first, so a drafting
// word passes without loading a dictionary.
bool Spelling::IsCorrect(const Vosk::UString& word, const std::vector<Vosk::UString>& languages)
{
    const std::string& text = word.str();
    if (text.empty() || InList(m_draftingWords, text) || InList(m_personalWords, text))
        return true;
    bool anyDictionary = false;
    for (const Vosk::UString& language : languages)
        if (Hunspell* checker = Checker(language.str()))
        {
            anyDictionary = true;
            if (checker->spell(text))
                return true;
        }
    // Without a dictionary nothing is known to be wrong.
    return !anyDictionary;
}

std::vector<Vosk::UString> Spelling::Suggest(const Vosk::UString& word,
                                             const std::vector<Vosk::UString>& languages, std::size_t maximum)
{
    std::vector<Vosk::UString> suggestions;
    for (const Vosk::UString& language : languages)
        if (Hunspell* checker = Checker(language.str()))
            for (const std::string& suggestion : checker->suggest(word.str()))
            {
                // Earlier languages fill the result first. Only texts that were added count
                // towards maximum, not duplicates.
                if (suggestions.size() >= maximum)
                    return suggestions;
                const Vosk::UString text(suggestion);
                if (std::find(suggestions.begin(), suggestions.end(), text) == suggestions.end())
                    suggestions.push_back(text);
            }
    return suggestions;
}

void Spelling::AddToDictionary(const Vosk::UString& word)
{
    m_lastError.clear();
    const std::string& text = word.str();
    if (!IsListableWord(text) || m_personalWords.count(text))
        return;
    // Stored in memory before any file work, so the word counts as correct for this object even
    // when m_lastError reports that it could not be saved.
    m_personalWords.insert(text);
    if (m_personalListPath.empty())
    {
        m_lastError = "no configuration directory for the personal word list";
        return;
    }
    const std::filesystem::path path(m_personalListPath);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text << '\n';
    // The stream buffers its output; without the flush a failed write could go unnoticed by the
    // check below.
    out.flush();
    if (!out)
        m_lastError = "cannot write " + m_personalListPath;
}

void Spelling::AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor,
                        const std::vector<std::string>& languages)
{
    editor.SetSpellChecker(this);
    std::vector<Vosk::UString> tags;
    for (const std::string& language : languages)
        tags.emplace_back(language);
    editor.SetSpellCheckLanguages(tags);
    editor.SetSpellCheck(!tags.empty());
}

std::vector<std::string> Spelling::KnownWords() const
{
    std::vector<std::string> words(m_draftingWords.begin(), m_draftingWords.end());
    words.insert(words.end(), m_personalWords.begin(), m_personalWords.end());
    return words;
}

std::vector<std::string> Spelling::InstalledLanguages() const
{
    std::vector<std::string> languages;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_directory, error))
    {
        const std::filesystem::path& path = entry.path();
        const std::string name = path.stem().string();
        if (path.extension() == ".dic" && name.rfind("wysiwyg-", 0) != 0)
            languages.push_back(name);
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

std::string Spelling::FindDictionariesDirectory(const std::string& executableDirectory)
{
    std::error_code error;
    const std::filesystem::path installed =
        std::filesystem::path(executableDirectory) / ".." / WYSIWYG_INSTALLED_DICTIONARIES_DIR;
    // With an empty executableDirectory the path would be relative to the working directory, hence
    // the first test.
    if (!executableDirectory.empty() && std::filesystem::is_directory(installed, error))
        return std::filesystem::weakly_canonical(installed, error).string();
    return WYSIWYG_BUILD_DICTIONARIES_DIR;
}

std::string Spelling::DefaultPersonalListPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string directory;
    // A relative path is passed over, as the XDG rules ask. With neither variable usable the
    // result is empty, and added words then last only as long as the object.
    if (config && config[0] == '/')
        directory = config;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        directory = std::string(home) + "/.config";
    return directory.empty() ? std::string() : directory + "/wysiwygui/personal-words.txt";
}

std::string Spelling::LocaleLanguage(const std::vector<std::string>& installed)
{
    std::string locale;
    // This is the POSIX order of precedence; a variable set to nothing is passed over like an
    // unset one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && value[0])
        {
            locale = value;
            break;
        }
    // "de_DE.UTF-8@euro" -> "de-DE"
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::replace(locale.begin(), locale.end(), '_', '-');
    const auto has = [&](const std::string& tag)
    { return std::find(installed.begin(), installed.end(), tag) != installed.end(); };
    if (!locale.empty() && locale != "C" && locale != "POSIX")
    {
        if (has(locale))
            return locale;
        // The hyphen limits the match to whole language codes. If the locale is "de-AT" and only
        // "de-DE" is installed, the prefix "de-" finds "de-DE"; the first match in the list wins.
        const std::string language = locale.substr(0, locale.find('-')) + "-";
        for (const std::string& tag : installed)
            if (tag.rfind(language, 0) == 0)
                return tag;
    }
    if (has("en-US"))
        return "en-US";
    for (const std::string& tag : installed)
        if (tag.rfind("en-", 0) == 0)
            return tag;
    return installed.empty() ? std::string() : installed.front();
}

} // namespace wysiwyg_reference
