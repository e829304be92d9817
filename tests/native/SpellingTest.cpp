// Spelling in the block: off by default (the page is told nothing, the browser asked nothing), the
// switch and the languages as operations and dialog properties, kept for a page loaded again, and
// the context menu's spelling items for the word the page reports under a right click.
#include "EventHandlerTestSupport.hxx"
#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSpellChecker.hxx"

#include <nlohmann/json.hpp>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using Vosk::UString;
using Vosk::Gateway::MFW::Menu;

namespace
{

// A checker that knows the words it is given and answers the corrections it is given.
class TableChecker : public IWYSIWYGSpellChecker
{
public:
    std::vector<std::string> known{"This", "is", "a", "note"};
    std::vector<std::string> corrections{"This", "Hiss", "Thess", "Thins", "Thesis", "Thistle", "Thaws"};
    std::vector<std::string> asked, added;
    std::vector<std::vector<std::string>> languagesAsked;

    bool IsCorrect(const UString& word, const std::vector<UString>& languages) override
    {
        asked.push_back(word.str());
        std::vector<std::string> tags;
        for (const UString& l : languages)
            tags.push_back(l.str());
        languagesAsked.push_back(tags);
        return std::find(known.begin(), known.end(), word.str()) != known.end();
    }
    std::vector<UString> Suggest(const UString&, const std::vector<UString>&, std::size_t) override
    {
        // More than asked for: the block keeps to five.
        std::vector<UString> out;
        for (const std::string& c : corrections)
            out.emplace_back(c);
        return out;
    }
    void AddToDictionary(const UString& word) override { added.push_back(word.str()); }
};

std::string MenuRecord(const std::string& word)
{
    nlohmann::ordered_json record{
        {"CutAvailable", false}, {"CopyAvailable", false}, {"DeleteAvailable", false}};
    if (!word.empty())
        record["SpellingWord"] = word;
    return record.dump();
}

std::vector<std::string> Labels(const Menu& menu)
{
    std::vector<std::string> out;
    for (const auto& item : menu.Items())
        out.push_back(item ? item->GetLabel() : "-");
    return out;
}

const std::vector<std::string> kStandardItems = {"Undo",  "Redo",   "-", "Cut",       "Copy",
                                                 "Paste", "Delete", "-", "Select All"};

} // namespace

class Spelling : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        editor->SetSpellChecker(nullptr);
        BlockWithBrowserTest::TearDown();
    }
    std::vector<std::string> Loaded()
    {
        browser.ClearScripts();
        Event(Envelope("DOMContentLoaded", ClientData({"a"}, "a<br>")));
        return Scripts();
    }
    Menu MenuFor(const std::string& word)
    {
        Menu menu;
        editor->OnCreateContextMenu(&menu, "", MenuRecord(word));
        return menu;
    }
    std::vector<UString> Tags(std::initializer_list<const char*> tags)
    {
        std::vector<UString> out;
        for (const char* t : tags)
            out.emplace_back(t);
        return out;
    }
    TableChecker checker;
};

TEST_F(Spelling, IsOffUntilTheHostTurnsItOnAndIsKeptForAPageLoadedAgain)
{
    Start({"a"});
    EXPECT_FALSE(editor->GetSpellCheck());
    EXPECT_TRUE(editor->GetSpellCheckLanguages().empty());
    // A host that does not ask sees no change: no command, the browser's languages untouched.
    for (const std::string& script : Loaded())
        EXPECT_EQ(script.find("SpellCheck"), std::string::npos) << script;
    EXPECT_TRUE(browser.SpellCheckLanguages().empty());

    browser.ClearScripts();
    editor->SetSpellCheckLanguages(Tags({"en-US"}));
    // Languages alone check nothing.
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureSpellCheck(false);"});
    EXPECT_TRUE(browser.SpellCheckLanguages().empty());
    browser.ClearScripts();
    editor->SetSpellCheck(true);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureSpellCheck(true);"});
    EXPECT_EQ(browser.SpellCheckLanguages(), Tags({"en-US"}));

    // A page loaded again is told again, and the browser given the languages again.
    browser.SetSpellCheckLanguages({});
    const std::vector<std::string> again = Loaded();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "ConfigureSpellCheck(true);");
    EXPECT_EQ(browser.SpellCheckLanguages(), Tags({"en-US"}));

    // Off again: the page stops checking; the browser's languages are other blocks' too and stay.
    browser.ClearScripts();
    editor->SetSpellCheck(false);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureSpellCheck(false);"});
    EXPECT_EQ(browser.SpellCheckLanguages(), Tags({"en-US"}));
    // Without a browser the switch is kept for the page to come.
    view->SetWebBrowser(nullptr);
    editor->SetSpellCheck(true);
    EXPECT_TRUE(editor->GetSpellCheck());
}

TEST_F(Spelling, LanguagesAreTagsEachOnce)
{
    Start({"a"});
    editor->SetSpellCheckLanguages(Tags({"en-US", "", "../../etc/passwd", "de_DE", "en-US", "fr FR",
                                         "x-very-long-tag-that-is-no-language-at-all", "wysiwyg-drafting"}));
    EXPECT_EQ(editor->GetSpellCheckLanguages(), Tags({"en-US", "de_DE", "wysiwyg-drafting"}));
}

TEST_F(Spelling, TheDialogPropertiesAreTheSameSwitches)
{
    Start({"a"});
    Vosk::Property::List list;
    editor->ask_properties(&list);
    ASSERT_NE(list.Find("SpellCheck"), nullptr);
    EXPECT_EQ(list.Find("SpellCheck")->GetLogical(), false);
    EXPECT_EQ(list.Find("SpellCheck")->GetMask(), 0);
    ASSERT_NE(list.Find("SpellCheckLanguages"), nullptr);
    ASSERT_NE(list.Find("SpellCheckLanguages")->GetUtfStrings(), nullptr);
    EXPECT_TRUE(list.Find("SpellCheckLanguages")->GetUtfStrings()->empty());

    const Vosk::Property::UtfStrings languages(Tags({"de-DE"}), "SpellCheckLanguages", 0);
    editor->set_property(&languages);
    const Vosk::Property::LogicalValue on("SpellCheck", 0, true);
    editor->set_property(&on);
    EXPECT_TRUE(editor->GetSpellCheck());
    EXPECT_EQ(browser.SpellCheckLanguages(), Tags({"de-DE"}));
    Vosk::Property::List again;
    editor->ask_properties(&again);
    EXPECT_EQ(again.Find("SpellCheck")->GetLogical(), true);
    EXPECT_EQ(*again.Find("SpellCheckLanguages")->GetUtfStrings(), Tags({"de-DE"}));
}

TEST_F(Spelling, AMisspelledWordsCorrectionsIgnoreAndAddComeFirst)
{
    Start({"Thiss is a note"});
    editor->SetSpellChecker(&checker);
    editor->SetSpellCheckLanguages(Tags({"en-US"}));
    editor->SetSpellCheck(true);

    std::vector<std::string> expected = {
        "This", "Hiss", "Thess", "Thins", "Thesis", "Ignore", "Add to dictionary", "-"};
    expected.insert(expected.end(), kStandardItems.begin(), kStandardItems.end());
    EXPECT_EQ(Labels(MenuFor("Thiss")), expected);
    EXPECT_EQ(checker.asked.back(), "Thiss");
    EXPECT_EQ(checker.languagesAsked.back(), std::vector<std::string>{"en-US"});

    struct Case
    {
        const char* name;
        std::string word;
        bool spellCheck;
        bool withChecker;
    };
    for (const Case& c :
         std::vector<Case>{{"a correct word", "This", true, true},
                           {"no word under the click", "", true, true},
                           {"spelling off", "Thiss", false, true},
                           {"no checker", "Thiss", true, false},
                           {"a report longer than any word", std::string(200, 'x'), true, true}})
    {
        editor->SetSpellCheck(c.spellCheck);
        editor->SetSpellChecker(c.withChecker ? &checker : nullptr);
        checker.asked.clear();
        EXPECT_EQ(Labels(MenuFor(c.word)), kStandardItems) << c.name;
        if (c.word.size() > 128)
        {
            EXPECT_TRUE(checker.asked.empty()) << c.name << ": not looked up";
        }
    }
}

TEST_F(Spelling, TheItemsReplaceIgnoreAndAddTheWord)
{
    Start({"it's Thiss"});
    editor->SetSpellChecker(&checker);
    editor->SetSpellCheck(true);
    checker.corrections = {"Th'is \"x\"", "This"};

    Menu menu = MenuFor("Thiss");
    ASSERT_GE(menu.Items().size(), 4u);
    browser.ClearScripts();
    ASSERT_TRUE(menu.Items()[0]->CanExecute());
    menu.Items()[0]->Execute();
    // The word and its correction travel as script strings, quotes escaped.
    EXPECT_EQ(Scripts(), std::vector<std::string>{R"(ReplaceSpellingWord('Thiss', 'Th\'is \"x\"');)"});

    // "Add to dictionary" hands the word to the checker's personal list.
    Menu add = MenuFor("Thiss");
    add.Items()[3]->Execute();
    EXPECT_EQ(checker.added, std::vector<std::string>{"Thiss"});

    // "Ignore" keeps it out of this block's menus from now on, and of no other block's.
    Menu ignore = MenuFor("Thiss");
    ASSERT_STREQ(ignore.Items()[2]->GetLabel(), "Ignore");
    ignore.Items()[2]->Execute();
    EXPECT_TRUE(editor->IsSpellingWordIgnored(UString("Thiss")));
    EXPECT_FALSE(editor->IsSpellingWordIgnored(UString("thiss")));
    EXPECT_EQ(Labels(MenuFor("Thiss")), kStandardItems);
}
