// The block's side of the page's edit history: the undo and redo operations and their commands,
// what the page's reports say about the history, the history of a text the host sets or a page
// loaded again, a refused edit, and the switch of the editing keys.
#include "EventHandlerTestSupport.hxx"
#include "vosk/Property.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// Client data with the page's edit history flags.
std::string HistoryData(const std::vector<std::string>& lines, bool canUndo, bool canRedo)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(ClientData(lines, "x<br>"));
    data["CanUndo"] = canUndo;
    data["CanRedo"] = canRedo;
    return data.dump();
}

class EditHistory : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        editor->SetApplicationTextValidator(nullptr);
        BlockWithBrowserTest::TearDown();
    }
    ScriptedValidator validator;
};

} // namespace

TEST_F(EditHistory, UndoAndRedoSendTheirCommandsAndNothingWithoutABrowser)
{
    Start({"a $< 😀"});
    editor->Undo();
    editor->Redo();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"UndoEdit();", "RedoEdit();"}));
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"a $< 😀"});

    view->SetWebBrowser(nullptr);
    browser.ClearScripts();
    editor->Undo();
    editor->Redo();
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(EditHistory, EveryReportOfThePageTellsWhetherUndoAndRedoArePossible)
{
    Start({"a"});
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->CanRedo());
    struct Case
    {
        const char* event;
        bool canUndo, canRedo;
    };
    const Case cases[] = {
        {"OnKeystroke", true, false},
        {"OnKeyNavigation", true, true},
        {"OnClick", false, true},
        {"OnInsertElementAroundText", true, false},
        {"OnInsertElementAtCursorPosition", false, false},
        {"OnDataChange", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        Event(Envelope(c.event, HistoryData({"a <b>b</b>"}, c.canUndo, c.canRedo)));
        EXPECT_EQ(editor->CanUndo(), c.canUndo);
        EXPECT_EQ(editor->CanRedo(), c.canRedo);
    }
    // A report without the flags (an older page) leaves them; an unreadable one too.
    Event(Envelope("OnKeystroke", HistoryData({"b"}, true, true)));
    Event(Envelope("OnKeystroke", ClientData({"c"}, "c<br>")));
    Event(Envelope("OnKeyNavigation", "not json"));
    EXPECT_TRUE(editor->CanUndo());
    EXPECT_TRUE(editor->CanRedo());
    // Flags of another type are not read as flags.
    const WYSIWYGClientData data =
        WYSIWYGClientDataJasonParser::ParseClientData(UString(R"({"MbdJsonText":["a"],"CanUndo":"yes"})"));
    EXPECT_FALSE(data.hasEditHistory);
    EXPECT_FALSE(data.canUndo);
}

TEST_F(EditHistory, TextTheHostSetsAndAPageLoadedAgainStartANewHistory)
{
    Start({"a"});
    Event(Envelope("OnKeystroke", HistoryData({"ab"}, true, true)));
    ASSERT_TRUE(editor->CanUndo());
    editor->SetApplicationText(Lines{UString("new <b>x</b> $$")});
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->CanRedo());

    Event(Envelope("OnKeystroke", HistoryData({"ab"}, true, false)));
    ASSERT_TRUE(editor->CanUndo());
    // The renderer died and the page came back: its history is empty.
    Event(Envelope("DOMContentLoaded", HistoryData({""}, false, false)));
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditHistory, ARefusedEditIsDroppedFromThePagesHistoryBeforeItsBodyIsSetBack)
{
    Start({"good"});
    editor->SetApplicationTextValidator(&validator);
    Event(Envelope("OnKeystroke", HistoryData({"bad"}, true, false)));
    ASSERT_EQ(Scripts().size(), 2u);
    EXPECT_EQ(Scripts()[0], "DropRejectedEdit();");
    EXPECT_EQ(Scripts()[1].rfind("document.body.innerHTML=\"good<br>\";", 0), 0u) << Scripts()[1];
    // The refused report's flags are not kept.
    EXPECT_FALSE(editor->CanUndo());
    // An accepted undo is an ordinary edit.
    browser.ClearScripts();
    Event(Envelope("OnKeystroke", HistoryData({"good"}, false, true)));
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"good"});
    EXPECT_TRUE(editor->CanRedo());
}

TEST_F(EditHistory, TheEditingKeysAreTheHostsAcceleratorsUntilTheBlockTurnsThemOn)
{
    Start({"a"});
    EXPECT_FALSE(editor->GetEditingKeysInEditor());
    const auto loaded = [&]
    {
        browser.ClearScripts();
        Event(Envelope("DOMContentLoaded", ClientData({"a"}, "a<br>")));
        return Scripts();
    };
    for (const std::string& script : loaded())
        EXPECT_EQ(script.find("ConfigureEditingKeys"), std::string::npos) << script;

    browser.ClearScripts();
    editor->SetEditingKeysInEditor(true);
    EXPECT_TRUE(editor->GetEditingKeysInEditor());
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureEditingKeys(true);"});
    // A page loaded again is told too, after its presentation.
    const std::vector<std::string> again = loaded();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back(), "ConfigureEditingKeys(true);");

    browser.ClearScripts();
    editor->SetEditingKeysInEditor(false);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureEditingKeys(false);"});
    // Without a browser the switch is kept for the page to come.
    view->SetWebBrowser(nullptr);
    editor->SetEditingKeysInEditor(true);
    EXPECT_TRUE(editor->GetEditingKeysInEditor());
}

TEST_F(EditHistory, TheDialogPropertyIsTheSameSwitch)
{
    Start({"a"});
    Vosk::Property::List list;
    editor->ask_properties(&list);
    ASSERT_NE(list.Find("EditingKeysInEditor"), nullptr);
    EXPECT_EQ(list.Find("EditingKeysInEditor")->GetLogical(), false);
    EXPECT_EQ(list.Find("EditingKeysInEditor")->GetMask(), 0);

    const Vosk::Property::LogicalValue on("EditingKeysInEditor", 0, true);
    editor->set_property(&on);
    EXPECT_TRUE(editor->GetEditingKeysInEditor());
    EXPECT_EQ(Scripts(), std::vector<std::string>{"ConfigureEditingKeys(true);"});
    Vosk::Property::List again;
    editor->ask_properties(&again);
    EXPECT_EQ(again.Find("EditingKeysInEditor")->GetLogical(), true);
}
