// The block's context menu: the page's record, the order of the items with and without the host's
// source, each standard item's availability and page command, and host items that rewrite the
// element under the menu through the update path.
#include "EventHandlerTestSupport.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/L10N.hxx"
#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCopyAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using Vosk::UString;
using Vosk::Gateway::MFW::Menu;

namespace
{

// The unnamed namespace keeps this function local to its file, so it does not clash with the one
// of the same name in the clipboard tests.
void SetClipboard(const std::string& text)
{
    CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, text.c_str(), true);
}

// Without an element the key is left out altogether, while "{}" writes an empty object, so tests
// can tell the two apart. Element text that is not valid JSON throws in parse.
std::string Record(bool cut, bool copy, bool del, const std::string& elementJson = "")
{
    nlohmann::ordered_json record{{"CutAvailable", cut}, {"CopyAvailable", copy}, {"DeleteAvailable", del}};
    if (!elementJson.empty())
        record["HtmlElementData"] = nlohmann::ordered_json::parse(elementJson);
    return record.dump();
}

// The same with the page's edit history flags.
std::string HistoryRecord(bool undo, bool redo)
{
    // Record returns text, so it is parsed again to add the two flags. Cut, copy and delete are
    // all set here; records from Record alone have no history flags.
    nlohmann::ordered_json record = nlohmann::ordered_json::parse(Record(true, true, true));
    record["UndoAvailable"] = undo;
    record["RedoAvailable"] = redo;
    return record.dump();
}

// The labels of the menu's items, "-" for a separator.
std::vector<std::string> Labels(const Menu& menu)
{
    // A separator is a null entry in the menu, so each item is tested before its label is read.
    std::vector<std::string> out;
    for (const auto& item : menu.Items())
        out.push_back(item ? item->GetLabel() : "-");
    return out;
}

// Whether each item can be executed, by label (separators left out).
std::map<std::string, bool> Enabled(const Menu& menu)
{
    // The map drops the order and would merge items with equal labels; Labels is the one to use
    // for order and separators.
    std::map<std::string, bool> out;
    for (const auto& item : menu.Items())
        if (item)
            out[item->GetLabel()] = item->CanExecute();
    return out;
}

// A host item whose work is given by the test.
class ScriptedHostAction : public WYSIWYGBaseAction
{
public:
    using Work = std::function<bool(WYSIWYGContextMenuData&, bool&)>;
    // The work is the item's own copy, moved into place, so changing the source's function later
    // does not affect an item already built.
    ScriptedHostAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data, Work work)
        : WYSIWYGBaseAction(editor, data), m_work(std::move(work))
    {
    }
    const char* GetLabel() const override { return "Host item"; }
    // Opens the base class's editor pointer to the tests, which check that it turns null once the
    // block is gone.
    UICompWYSIWYGTextEditor* Editor() const { return GetWYSIWYGTextEditor(); }

private:
    bool PerformActionInternal(bool& requestUpdate) override
    {
        // The work gets the item's own menu data by reference, so an element it sets there is the
        // one an update then sends. Its result becomes the answer of PerformAction.
        return m_work(GetContextMenuData(), requestUpdate);
    }
    Work m_work;
};

// Adds one scripted item and records what it was given.
class ScriptedMenuSource : public IWYSIWYGContextMenuSource, public Vosk::OM::Object
{
public:
    // By default an item reports success without asking for an update, so performing it sends no
    // script.
    ScriptedHostAction::Work work = [](WYSIWYGContextMenuData&, bool&) { return true; };
    // Editors and elements grow together, one entry each per call, so equal indexes belong to the
    // same menu.
    mutable std::vector<UICompWYSIWYGTextEditor*> editors;
    mutable std::vector<WYSIWYGHtmlElementData> elements;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void GetContextMenu(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data,
                        Vosk::Gateway::MFW::IMenu* menu) const override
    {
        editors.push_back(editor);
        elements.push_back(data.GetHtmlElementData());
        // The menu takes over the item, which gets a copy of the work as it is now. Tests must
        // therefore set the work before they create the menu.
        menu->AddAction(std::make_unique<ScriptedHostAction>(editor, data, work));
    }
};

// An item of the base class alone, to see the base's answers.
class PlainAction : public WYSIWYGBaseAction
{
public:
    // Leaves PerformActionInternal as the base has it, so a test sees the base's own result.
    PlainAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return "Plain"; }
};

// Quotes, brackets, dollar signs, entities and characters outside the basic plane are mixed in, so
// a reader that decodes or cuts any of them changes a compared string.
const std::string kElement =
    R"({"ClassName":"Ref é","DataText":"<@n a|1 $<2$>>","DataName":"n 𝐀","InnerHtml":"1 &lt;2&gt; 😀","Scale":1.5})";

} // namespace

class ContextMenu : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        editor->SetContextMenuSource(nullptr);
        SetClipboard("");
        // Translations and the clipboard outlive the fixture. Left in place, a translated label
        // would break later tests that look items up by their English names.
        Vosk::L10N::ClearTranslations();
        BlockWithBrowserTest::TearDown();
    }
};

// Needs neither block nor browser: the data is built from the JSON text and the clipboard alone.
TEST(ContextMenuData, ReadsThePagesRecordAndAsksTheClipboardForPaste)
{
    struct Case
    {
        const char* name;
        std::string json;
        std::string clipboard;
        bool cut, copy, paste, del;
        std::string className, dataText, dataName, innerHtml;
        double scale;
    };
    // Only a JSON true counts as set: "yes" and 1 both read as false. The record that is not JSON
    // lacks its closing brace, so its cut flag is lost although it is written there, while paste
    // is still true because the clipboard holds "a\nb". A single space on the clipboard is also
    // enough for paste.
    const Case cases[] = {
        {"all flags, a reference element", Record(true, true, true, kElement), "x", true, true, true, true,
         "Ref é", "<@n a|1 $<2$>>", "n 𝐀", "1 &lt;2&gt; 😀", 1.5},
        {"flags one by one", Record(false, true, false), "", false, true, false, false, "", "", "", "", 0},
        {"a right click outside any element: an empty object", Record(true, false, true, "{}"), " ", true,
         false, true, true, "", "", "", "", 0},
        {"absent flags read as false", "{}", "", false, false, false, false, "", "", "", "", 0},
        {"the page's own paste flag is not read", R"({"PasteAvailable":true})", "", false, false, false,
         false, "", "", "", "", 0},
        {"flags of another type read as false", R"({"CutAvailable":"yes","CopyAvailable":1})", "", false,
         false, false, false, "", "", "", "", 0},
        {"not JSON: all false but paste", "{\"CutAvailable\":true", "a\nb", false, false, true, false, "", "",
         "", "", 0},
        {"an element record that is no object", R"({"HtmlElementData":"<b>"})", "", false, false, false,
         false, "", "", "", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Must come before the data is built, since paste availability is fixed at that moment.
        SetClipboard(c.clipboard);
        const WYSIWYGContextMenuData data{UString(c.json)};
        EXPECT_EQ(data.IsCutAvailable(), c.cut);
        EXPECT_EQ(data.IsCopyAvailable(), c.copy);
        EXPECT_EQ(data.IsPasteAvailable(), c.paste);
        EXPECT_EQ(data.IsDeleteAvailable(), c.del);
        const WYSIWYGHtmlElementData element = data.GetHtmlElementData();
        EXPECT_EQ(element.GetClassName().str(), c.className);
        EXPECT_EQ(element.GetDataText().str(), c.dataText);
        EXPECT_EQ(element.GetDataName().str(), c.dataName);
        EXPECT_EQ(element.GetInnerHtml().str(), c.innerHtml);
        EXPECT_EQ(element.GetScale(), c.scale);
    }
    // The clipboard is asked when the record is built, not later.
    SetClipboard("x");
    const WYSIWYGContextMenuData data{UString("{}")};
    SetClipboard("");
    EXPECT_TRUE(data.IsPasteAvailable());
}

TEST_F(ContextMenu, ItemsInOrderWithAndWithoutTheHostsSource)
{
    // The two separators are part of the expected order: they split history, clipboard and
    // selection items into groups of two, four and one.
    const std::vector<std::string> standard = {"Undo",  "Redo",   "-", "Cut",       "Copy",
                                               "Paste", "Delete", "-", "Select All"};
    Menu plain;
    editor->OnCreateContextMenu(&plain, "", Record(true, true, true));
    EXPECT_EQ(Labels(plain), standard) << "without a source the menu starts with Undo";

    ScriptedMenuSource source;
    editor->SetContextMenuSource(&source);
    Menu withHost;
    // All flags are false and yet every standard item is expected, so an unavailable item is
    // listed rather than left out.
    editor->OnCreateContextMenu(&withHost, "", Record(false, false, false, kElement));
    // The host's items lead, followed by a separator of their own, and the standard part after
    // them is unchanged.
    std::vector<std::string> expected = {"Host item", "-"};
    expected.insert(expected.end(), standard.begin(), standard.end());
    EXPECT_EQ(Labels(withHost), expected);
    // The first menu was built before the source was attached, so only the second has asked it.
    ASSERT_EQ(source.editors.size(), 1u);
    EXPECT_EQ(source.editors[0], editor);
    EXPECT_EQ(source.elements[0].GetDataText().str(), "<@n a|1 $<2$>>");

    // An unreadable record still gives the whole menu.
    Menu unreadable;
    editor->OnCreateContextMenu(&unreadable, "", "not json");
    EXPECT_EQ(Labels(unreadable), expected);
    EXPECT_TRUE(Assertions().empty());

    // A null menu is reported as a failed condition, and the handler stops before it reaches the
    // source. The count of 2 below comes from the two menus built with the source attached.
    editor->OnCreateContextMenu(nullptr, "", Record(true, true, true));
    EXPECT_EQ(Assertions(), std::vector<std::string>{"Never condition true: menu == nullptr"});
    EXPECT_EQ(source.editors.size(), 2u) << "no menu: the source is not asked";
}

TEST_F(ContextMenu, EachItemIsAvailableAsThePageAndTheClipboardSay)
{
    struct Case
    {
        const char* name;
        std::string record;
        std::string clipboard;
        // Names all seven items, so a missing or additional item fails the comparison as well as a
        // wrong flag.
        std::map<std::string, bool> enabled;
    };
    // Paste follows the clipboard alone: the same record gives false with an empty clipboard and
    // true with " $<a> ". Undo and Redo are false wherever the record has no history flags, and
    // Select All is true in every case.
    const Case cases[] = {
        {"a caret, an empty clipboard: only Select All",
         Record(false, false, false),
         "",
         {{"Undo", false},
          {"Redo", false},
          {"Cut", false},
          {"Copy", false},
          {"Paste", false},
          {"Delete", false},
          {"Select All", true}}},
        {"a caret, text on the clipboard: paste too",
         Record(false, false, false),
         " $<a> ",
         {{"Undo", false},
          {"Redo", false},
          {"Cut", false},
          {"Copy", false},
          {"Paste", true},
          {"Delete", false},
          {"Select All", true}}},
        {"a range, an empty clipboard",
         Record(true, true, true),
         "",
         {{"Undo", false},
          {"Redo", false},
          {"Cut", true},
          {"Copy", true},
          {"Paste", false},
          {"Delete", true},
          {"Select All", true}}},
        {"the page's flags one by one",
         Record(false, true, false),
         "😀",
         {{"Undo", false},
          {"Redo", false},
          {"Cut", false},
          {"Copy", true},
          {"Paste", true},
          {"Delete", false},
          {"Select All", true}}},
        {"delete without cut",
         Record(false, false, true),
         "",
         {{"Undo", false},
          {"Redo", false},
          {"Cut", false},
          {"Copy", false},
          {"Paste", false},
          {"Delete", true},
          {"Select All", true}}},
        {"the edit history: undo",
         HistoryRecord(true, false),
         "",
         {{"Undo", true},
          {"Redo", false},
          {"Cut", true},
          {"Copy", true},
          {"Paste", false},
          {"Delete", true},
          {"Select All", true}}},
        {"the edit history: redo",
         HistoryRecord(false, true),
         "",
         {{"Undo", false},
          {"Redo", true},
          {"Cut", true},
          {"Copy", true},
          {"Paste", false},
          {"Delete", true},
          {"Select All", true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the menu is created, because the menu data asks the clipboard while it is
        // being built.
        SetClipboard(c.clipboard);
        Menu menu;
        editor->OnCreateContextMenu(&menu, "", c.record);
        EXPECT_EQ(Enabled(menu), c.enabled);
    }
}

TEST_F(ContextMenu, EachItemSendsItsCommandAndAnUnavailableOneNothing)
{
    // Paste would be unavailable with an empty clipboard and would then send nothing.
    SetClipboard("x");
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"Undo", "UndoEdit();"},
        {"Redo", "RedoEdit();"},
        {"Cut", "Cut();"},
        {"Copy", "Copy();"},
        {"Paste", "Paste();"},
        {"Delete", "Delete();"},
        {"Select All", "WYSIWYG.SelectionUtils.SelectAll();"},
    };
    Menu menu;
    // Both history flags on top of cut, copy and delete make all seven items available at once.
    editor->OnCreateContextMenu(&menu, "", HistoryRecord(true, true));
    for (const auto& [label, command] : commands)
    {
        SCOPED_TRACE(label);
        // Cleared for each label, so the single expected script must come from this item. A label
        // that is not in the menu leaves the list empty and fails too.
        browser.ClearScripts();
        for (const auto& item : menu.Items())
            if (item && item->GetLabel() == label)
                item->Execute();
        EXPECT_EQ(Scripts(), std::vector<std::string>{command});
    }

    SetClipboard("");
    Menu unavailable;
    editor->OnCreateContextMenu(&unavailable, "", Record(false, false, false));
    browser.ClearScripts();
    // Select All is left out because it needs no selection and would send its command. The label
    // is turned into a string so that the text is compared, not two pointers. The other items must
    // refuse silently, without a reported assertion.
    for (const auto& item : unavailable.Items())
        if (item && std::string(item->GetLabel()) != "Select All")
            item->Execute();
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(ContextMenu, LabelsAreLocalisedUnderTheirKeys)
{
    // Only three of the seven labels get a translation, so the expected list also shows that an
    // item without one keeps its English label.
    Vosk::L10N::AddTranslation("libwysiwygui", "WYSIWYGCopyAction", "Kopieren");
    Vosk::L10N::AddTranslation("libwysiwygui", "WYSIWYGUndoAction", "Rückgängig");
    Vosk::L10N::AddTranslation("libwysiwygui", "WYSIWYGSelectAllAction", "Alles auswählen");
    Menu menu;
    editor->OnCreateContextMenu(&menu, "", "{}");
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"Rückgängig", "Redo", "-", "Cut", "Kopieren", "Paste",
                                                      "Delete", "-", "Alles auswählen"}));
}

TEST_F(ContextMenu, HostItemsRewriteTheElementThroughTheUpdatePath)
{
    ScriptedMenuSource source;
    editor->SetContextMenuSource(&source);
    WYSIWYGHtmlElementData rewritten;
    rewritten.SetDataText("<@n a|\"3\" $>");
    rewritten.SetDataName("n 'a'");
    rewritten.SetInnerHtml("\"3\"\\ 😀");
    rewritten.AddHtmlElementStyle({"fontSize", "2em"});
    WYSIWYGHtmlElementData first, second;
    first.SetDataText("<@m|1>");
    first.SetInnerHtml("1");
    second.SetDataText("<@k|𝐀>");
    second.SetInnerHtml("𝐀");
    // Copied before the additional elements are added, so rewritten itself stays without any and
    // serves the simpler cases.
    WYSIWYGHtmlElementData withCopies = rewritten;
    withCopies.AddAdditionalHtmlElement(first);
    withCopies.AddAdditionalHtmlElement(second);

    struct Case
    {
        const char* name;
        bool answer, requestUpdate;
        WYSIWYGHtmlElementData element;
        std::vector<std::string> scripts;
    };
    // A script goes out only when the work both succeeds and asks for the update; the last two
    // cases each lack one of these. The expected text comes from the same service, so the loop
    // proves which script is sent, not what it contains.
    const Case cases[] = {
        {"a rewritten element",
         true,
         true,
         rewritten,
         {WYSIWYGHtmlService::GetContextMenuActionScript(rewritten).str()}},
        {"two additional elements: the element and two rewritten copies after it",
         true,
         true,
         withCopies,
         {WYSIWYGHtmlService::GetContextMenuActionScript(withCopies).str()}},
        {"done without asking for the update", true, false, rewritten, {}},
        {"not done, though it asked", false, true, rewritten, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case is captured by reference, so the work must run within this iteration. It does:
        // the menu and its item are created and destroyed inside it.
        source.work = [&c](WYSIWYGContextMenuData& data, bool& requestUpdate)
        {
            data.SetHtmlElementData(c.element);
            requestUpdate = c.requestUpdate;
            return c.answer;
        };
        Menu menu;
        editor->OnCreateContextMenu(&menu, "", Record(false, false, false, kElement));
        // The host's item comes first in the menu. The cast also proves that this entry is the
        // scripted item and not a standard one.
        auto* action = dynamic_cast<ScriptedHostAction*>(menu.Items()[0].get());
        ASSERT_NE(action, nullptr);
        browser.ClearScripts();
        // The answer is the work's own, whether or not an update was asked for.
        EXPECT_EQ(action->PerformAction(), c.answer);
        EXPECT_EQ(Scripts(), c.scripts);
    }
    // The copies: each rewritten in turn after the one before, then one change report.
    const std::string script = WYSIWYGHtmlService::GetContextMenuActionScript(withCopies).str();
    std::size_t clones = 0;
    // Each search starts one character after the last match, so every occurrence is counted. Two
    // are expected, one for each additional element; the element under the menu is rewritten in
    // place and not cloned.
    for (std::size_t at = script.find("cloneNode(true)"); at != std::string::npos;
         at = script.find("cloneNode(true)", at + 1))
        ++clones;
    EXPECT_EQ(clones, 2u);
    // The last occurrence must start exactly its own length before the end, which means that the
    // script ends with this call.
    EXPECT_EQ(script.rfind("NotifyDataChanged();"),
              script.size() - std::string("NotifyDataChanged();").size());
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(ContextMenu, BaseActionAnswersAndMissingBlockOrView)
{
    const WYSIWYGContextMenuData data{UString(Record(true, true, true))};
    PlainAction plain(editor, data);
    EXPECT_FALSE(plain.IsChecked());
    EXPECT_TRUE(plain.IsAvailable());
    EXPECT_TRUE(plain.IsJournaled());
    EXPECT_TRUE(plain.IsVisible());
    EXPECT_TRUE(plain.CanUndo());
    EXPECT_TRUE(plain.CanRedo());
    EXPECT_STREQ(plain.GetBitmap(), "");
    browser.ClearScripts();
    EXPECT_FALSE(plain.PerformAction()) << "the base does nothing";
    EXPECT_TRUE(Scripts().empty());

    // Without a block: reported at construction and when performing, and nothing is sent.
    WYSIWYGCopyAction orphan(nullptr, data);
    // The copy item answers true although there was no block to send to, so a caller can't learn
    // from the answer that nothing happened.
    EXPECT_TRUE(orphan.PerformAction());
    // The first message comes from the constructor, the second from performing. As the list is
    // exact, it also shows that the plain item above reported nothing.
    EXPECT_EQ(Assertions(),
              (std::vector<std::string>{"Always condition false: m_wysiwygTextEditor != nullptr",
                                        "Always condition false: wysiwygTextEditor != nullptr"}));
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(EditorTest, ItemsOfAMenuThatOutlivesItsBlockDoNothing)
{
    // The host destroys the block while its menu is open: every item, the host's too, then does
    // nothing (under AddressSanitizer, an item using the block would read freed memory).
    ScriptedMenuSource source;
    // Turns true only if the host's work runs, which must not happen once the block is deleted.
    bool hostWorkRan = false;
    source.work = [&hostWorkRan](WYSIWYGContextMenuData&, bool& requestUpdate)
    {
        hostWorkRan = true;
        requestUpdate = true;
        return true;
    };
    editor->SetContextMenuSource(&source);
    // With text on the clipboard and the flags below, cut, copy, paste and delete are available
    // when the menu is built, so their doing nothing later is due to the missing block.
    SetClipboard("x");
    Menu menu;
    // Gives eleven entries: the host's item, its separator, and the nine standard ones, two of
    // which are separators.
    editor->OnCreateContextMenu(&menu, "", Record(true, true, true, kElement));
    // The host's item and the standard ones, Undo and Redo first among them, with separators.
    ASSERT_EQ(menu.Items().size(), 11u);
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
    // The pointer is cleared because the object behind it is gone; nothing after this may reach
    // the block through it.
    editor = nullptr;
    // Drops whatever destroying the block reported, so the check at the end covers the items
    // alone.
    Vosk::Error::ClearReportedAssertions();

    // The item outlives the block, so its editor pointer has to turn null when the block is
    // deleted instead of keeping the old address.
    EXPECT_EQ(dynamic_cast<ScriptedHostAction*>(menu.Items()[0].get())->Editor(), nullptr);
    for (const auto& item : menu.Items())
    {
        if (!item)
            continue;
        SCOPED_TRACE(item->GetLabel());
        item->Execute();
        // Performing directly is tried as well as executing. It answers false here and reports no
        // assertion, whereas the copy item built without a block answers true and reports one.
        EXPECT_FALSE(dynamic_cast<WYSIWYGBaseAction*>(item.get())->PerformAction());
    }
    EXPECT_FALSE(hostWorkRan);
    EXPECT_TRUE(Assertions().empty());
    // This test does not use the ContextMenu fixture, whose TearDown would empty the clipboard.
    SetClipboard("");
}

TEST_F(EditorTest, AHostItemOfABlockWithoutAViewSendsNothing)
{
    ScriptedMenuSource source;
    source.work = [](WYSIWYGContextMenuData&, bool& requestUpdate)
    {
        requestUpdate = true;
        return true;
    };
    editor->SetContextMenuSource(&source);
    Menu menu;
    editor->OnCreateContextMenu(&menu, "", Record(false, false, false, kElement));
    ASSERT_FALSE(menu.Items().empty());
    // The work's success is still the answer, although the update it asked for can't be sent; the
    // missing view shows only as a reported assertion.
    EXPECT_TRUE(dynamic_cast<WYSIWYGBaseAction*>(menu.Items()[0].get())->PerformAction());
    EXPECT_EQ(Assertions(), std::vector<std::string>{"Always condition false: webApp != nullptr"});
    // The source is a local of this test and must be detached before it is destroyed.
    editor->SetContextMenuSource(nullptr);
}
