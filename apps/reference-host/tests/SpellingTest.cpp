// The reference host's spelling checker on the build's dictionaries: Hunspell's answers, the
// drafting word list, the personal word list in the user's configuration directory, and the
// language taken from the locale.
#include "wysiwyg_reference/Spelling.hxx"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

using Vosk::UString;
using wysiwyg_reference::Spelling;

namespace
{

// Build-time directory that every checker here is built on, and that HasLanguage searches.
const std::string kDictionaries = WYSIWYG_BUILD_DICTIONARIES_DIR;

// Looks only for the .dic file. Tests that need real English answers call it first and skip, so a
// machine without the dictionary reports a skip instead of a failure.
bool HasLanguage(const std::string& tag)
{
    return std::filesystem::exists(kDictionaries + "/" + tag + ".dic");
}

// Binary mode keeps line ends as they are on disk, so a comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable for the test's length (unset for nullopt).
class ScopedEnv
{
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; callers pass
    // literals. The old value is copied before setenv, which may invalidate what getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Scopes on the same variable may nest: they end in reverse order, so each puts back what it
    // found.
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // nullopt means the variable was unset, which is restored differently from one set to an empty
    // string.
    std::optional<std::string> m_old;
};

// Gives each test its own temporary directory and a personal list path inside it. The directories
// between the two are not created, so a test that adds a word also relies on the checker to make
// them.
class SpellingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/wysiwyg-spelling-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_list = m_dir + "/config/wysiwygui/personal-words.txt";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir, m_list;
};

const std::vector<UString> kEnglish{UString("en-US")};

} // namespace

TEST_F(SpellingTest, KnowsTheLanguagesWordsAndTheDraftingList)
{
    if (!HasLanguage("en-US"))
        GTEST_SKIP() << "en-US: the Debian package hunspell-en-us is not installed";
    Spelling spelling(kDictionaries, m_list);
    for (const char* word : {"This", "note", "THRU", "CBORE", "mm", "MM", "Ra", "RA", "MMC", "µm"})
        EXPECT_TRUE(spelling.IsCorrect(UString(word), kEnglish)) << word;
    // The drafting list knows its capitals as written, not in lower case.
    for (const char* word : {"Thiss", "sampel", "cbore", "Cbore", "eqsp"})
        EXPECT_FALSE(spelling.IsCorrect(UString(word), kEnglish)) << word;
    // Without a dictionary of the languages nothing is known to be wrong.
    EXPECT_TRUE(spelling.IsCorrect(UString("Thiss"), {UString("xx-XX")}));
    // A tag with a path in it counts as a language without a dictionary, even where the path would
    // lead to an installed one.
    EXPECT_TRUE(spelling.IsCorrect(UString("Thiss"), {UString("../en-US")}));

    const std::vector<UString> suggestions = spelling.Suggest(UString("Thiss"), kEnglish, 5);
    EXPECT_LE(suggestions.size(), 5u);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), UString("This")), suggestions.end());
    EXPECT_LE(spelling.Suggest(UString("Thiss"), kEnglish, 2).size(), 2u);

    const std::vector<std::string> installed = spelling.InstalledLanguages();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "en-US"), installed.end());
    // The drafting list must not be offered as a language.
    EXPECT_EQ(std::find(installed.begin(), installed.end(), "wysiwyg-drafting"), installed.end());
}

TEST_F(SpellingTest, AddToDictionaryKeepsThePersonalListAsPlainUtf8)
{
    if (!HasLanguage("en-US"))
        GTEST_SKIP() << "en-US: the Debian package hunspell-en-us is not installed";
    {
        Spelling spelling(kDictionaries, m_list);
        EXPECT_FALSE(spelling.IsCorrect(UString("sampel"), kEnglish));
        spelling.AddToDictionary(UString("sampel"));
        spelling.AddToDictionary(UString("Größenß"));
        spelling.AddToDictionary(UString("sampel")); // once
        // Not words a line can hold: refused, nothing written.
        for (const std::string& bad : {std::string("two words"), std::string("line\nbreak"),
                                       std::string("\xC3("), std::string(""), std::string(300, 'x')})
            spelling.AddToDictionary(UString(bad));
        // Refusing a word is not an error, unlike failing to write the list.
        EXPECT_TRUE(spelling.LastError().empty()) << spelling.LastError();
        EXPECT_TRUE(spelling.IsCorrect(UString("sampel"), kEnglish));
    }
    // Words stand in the order they were added, one to a line, and the second "sampel" adds no
    // line.
    EXPECT_EQ(ReadAll(m_list), "sampel\nGrößenß\n");
    // A new checker (a new editor) knows them from the file.
    Spelling again(kDictionaries, m_list);
    EXPECT_TRUE(again.IsCorrect(UString("sampel"), kEnglish));
    EXPECT_TRUE(again.IsCorrect(UString("Größenß"), kEnglish));
    // The known words join the personal list with the drafting list.
    const std::vector<std::string> known = again.KnownWords();
    EXPECT_NE(std::find(known.begin(), known.end(), "sampel"), known.end());
    EXPECT_NE(std::find(known.begin(), known.end(), "THRU"), known.end());
}

TEST_F(SpellingTest, APersonalListAnEditorWroteIsRead)
{
    if (!HasLanguage("en-US"))
        GTEST_SKIP() << "en-US: the Debian package hunspell-en-us is not installed";
    // A byte order mark, CR LF line ends, blanks around words and empty lines.
    std::filesystem::create_directories(std::filesystem::path(m_list).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // checker reads them. A hex escape runs on through hex digits: \xBF ends here only because "s"
    // is not one.
    std::ofstream(m_list, std::ios::binary) << "\xEF\xBB\xBFsampel\r\n\r\n  wrongg \r\nGr\xC3\xB6\xC3\x9Fx\n";
    Spelling spelling(kDictionaries, m_list);
    for (const char* word : {"sampel", "wrongg", "Gr\xC3\xB6\xC3\x9Fx"})
        EXPECT_TRUE(spelling.IsCorrect(UString(word), kEnglish)) << word;
    const std::vector<std::string> known = spelling.KnownWords();
    // A byte order mark left on the first word would make this count 0.
    EXPECT_EQ(std::count(known.begin(), known.end(), "sampel"), 1);
    EXPECT_EQ(std::count_if(known.begin(), known.end(), [](const std::string& w) { return w.empty(); }), 0);
}

TEST_F(SpellingTest, APersonalListThatCannotBeWrittenSaysSo)
{
    // The configuration directory is a file: the word is known in this checker, and the failure told.
    std::filesystem::create_directories(m_dir + "/config");
    // A plain file in the directory's place makes the write fail whatever the user's permissions,
    // even for root.
    std::ofstream(m_dir + "/config/wysiwygui") << "not a directory";
    Spelling spelling(kDictionaries, m_list);
    spelling.AddToDictionary(UString("sampel"));
    EXPECT_FALSE(spelling.LastError().empty());
    EXPECT_TRUE(spelling.IsCorrect(UString("sampel"), kEnglish));
    // An empty path, which DefaultPersonalListPath can return, leaves nowhere to save, so adding a
    // word must report an error.
    Spelling none(kDictionaries, "");
    none.AddToDictionary(UString("sampel"));
    EXPECT_FALSE(none.LastError().empty());
}

TEST(SpellingLocale, TheUsersLanguageElseEnglish)
{
    struct Case
    {
        const char* locale;
        std::vector<std::string> installed;
        const char* expected;
    };
    // For example, de_AT.UTF-8@euro loses its encoding and modifier, finds no de-AT and settles
    // for de-DE. Without a match any installed English serves, as en-GB does for POSIX; failing
    // that, de-DE is taken for fr_FR, and an empty list gives an empty tag.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", {"de-DE", "en-US"}, "de-DE"},
        {"de_AT.UTF-8@euro", {"de-DE", "en-US"}, "de-DE"},
        {"fr_FR.UTF-8", {"de-DE", "en-US"}, "en-US"},
        {"C", {"de-DE", "en-US"}, "en-US"},
        {"", {"de-DE", "en-US"}, "en-US"},
        {"POSIX", {"de-DE", "en-GB"}, "en-GB"},
        {"fr_FR", {"de-DE"}, "de-DE"},
        {"en_US.UTF-8", {}, ""},
    };
    // Both are cleared so that the tester's own settings cannot override LANG in the cases below.
    ScopedEnv all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt);
    for (const Case& c : cases)
    {
        ScopedEnv lang("LANG", std::string(c.locale));
        EXPECT_EQ(Spelling::LocaleLanguage(c.installed), c.expected) << c.locale;
    }
    // LC_ALL goes first.
    ScopedEnv lang("LANG", std::string("en_US.UTF-8"));
    // Ends before the outer LC_ALL scope, which then restores the tester's value.
    ScopedEnv first("LC_ALL", std::string("de_DE.UTF-8"));
    EXPECT_EQ(Spelling::LocaleLanguage({"de-DE", "en-US"}), "de-DE");
}

TEST(SpellingLocale, ThePersonalListLivesInTheUsersConfigurationDirectory)
{
    {
        ScopedEnv config("XDG_CONFIG_HOME", std::string("/x/config")), home("HOME", std::string("/h"));
        EXPECT_EQ(Spelling::DefaultPersonalListPath(), "/x/config/wysiwygui/personal-words.txt");
    }
    {
        // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
        ScopedEnv config("XDG_CONFIG_HOME", std::string("relative")), home("HOME", std::string("/h"));
        EXPECT_EQ(Spelling::DefaultPersonalListPath(), "/h/.config/wysiwygui/personal-words.txt");
    }
    {
        // With neither variable there is no place for a list, and the path is empty rather than
        // relative to the working directory.
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt), home("HOME", std::nullopt);
        EXPECT_EQ(Spelling::DefaultPersonalListPath(), "");
    }
}
