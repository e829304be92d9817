/*
 * Sends the page's events to the service and checks what the block holds afterwards: its
 * uncommitted text, its HTML, its changed flag, what the observers were told and which scripts
 * went back to the page. Data change events take the page's text into the block, or undo the edit
 * in the page when the text is refused. Click, key navigation and setting events only report the
 * caret's format. The load event compares the page's lines with the block's and sends the block's
 * body when they differ. Start puts a committed text into the block, and most tests begin with it.
 */
#include "EventHandlerTestSupport.hxx"
#include "vosk/Debug.hxx"
#include "vosk/L10N.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// Registers recording observers on the editor for every test. The validator is left unregistered,
// so a test that needs refusals has to set it.
class DataChangeHandlers : public BlockWithBrowserTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the lines after it need the editor.
        BlockWithBrowserTest::SetUp();
        editor->SetCursorPositionObserver(&cursor);
        editor->SetKeystrokeObserver(&keystrokes);
    }
    void TearDown() override
    {
        // The editor holds pointers to members of this fixture. They are taken away while the
        // editor is still there, before the base class tears down its part.
        editor->SetCursorPositionObserver(nullptr);
        editor->SetKeystrokeObserver(nullptr);
        editor->SetApplicationTextValidator(nullptr);
        // Translations and debug flags are shared by the whole process; left in place, they would
        // change the messages and the output that later tests compare.
        Vosk::L10N::ClearTranslations();
        RDEBUG_set_flag("WYSIWYG Analyzer", false);
        BlockWithBrowserTest::TearDown();
    }
    std::vector<std::string> Uncommitted() const { return Strings(editor->GetUncommittedApplicationText()); }
    static std::string Body(const std::string& html, bool selectAll = false)
    {
        // Builds the script expected when the block sets the page's body: Body("<br>") gives
        // document.body.innerHTML="<br>";PostUpdateBodyInnerHTML(false); with nothing escaped. It
        // therefore suits only HTML without quotes, backslashes or line breaks.
        return "document.body.innerHTML=\"" + html + "\";PostUpdateBodyInnerHTML(" +
               (selectAll ? "true" : "false") + ");";
    }

    RecordingCursorObserver cursor;
    RecordingKeystrokeObserver keystrokes;
    // In these tests it refuses the line "bad".
    ScriptedValidator validator;
};

} // namespace

TEST_F(DataChangeHandlers, EveryDataChangeEventTakesThePageTextIntoTheBlock)
{
    // All four names must behave alike, so each goes through the same round with the same data.
    for (const char* name :
         {"OnKeystroke", "OnInsertElementAtCursorPosition", "OnInsertElementAroundText", "OnDataChange"})
    {
        SCOPED_TRACE(name);
        Start({"old"});
        // Start has just run; the records are emptied so that the counts below belong to the event
        // alone.
        keystrokes.told.clear();
        cursor.notified.clear();
        Event(Envelope(name, ClientData({"new", "two"}, "new<br>two<br>", R"({"underline":1})")));
        EXPECT_EQ(Uncommitted(), (std::vector<std::string>{"new", "two"}));
        EXPECT_EQ(editor->GetHtmlString(), "new<br>two<br>");
        EXPECT_TRUE(Peer::IsChanged(*editor));
        // The observer is told once and receives the editor itself, also for the events that are
        // not keystrokes.
        EXPECT_EQ(keystrokes.told, std::vector<Vosk::UICOMP*>{editor});
        ASSERT_EQ(cursor.notified.size(), 1u);
        EXPECT_EQ(cursor.notified[0].underline, 1);
        EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"old"}); // not committed
        EXPECT_TRUE(Scripts().empty());
        // Commits the edit so that the next round does not begin with a pending one.
        Peer::CommitText(*editor);
    }
}

TEST_F(DataChangeHandlers, EmptiedPageIsAcceptedAndGetsItsLoneLineBreakBack)
{
    Start({"old"});
    // Two empty lines with a lone line break as the body: the page shows no text, yet its HTML is
    // not empty.
    Event(Envelope("OnKeystroke", ClientData({"", ""}, "<br>")));
    EXPECT_EQ(Uncommitted(), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_EQ(keystrokes.told.size(), 1u);
    // The page's edit history goes on with its own body.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"KeepEditHistory();", Body("<br>")}));
    // Playback waits for both commands.
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 2);
}

TEST_F(DataChangeHandlers, EmptiedPageWithEmptyBodySendsNothing)
{
    Start({"old"});
    // Unlike the test before, the body is empty too, so there is no line break to set back and no
    // script is due.
    Event(Envelope("OnKeystroke", ClientData({}, "")));
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{""}); // no lines are kept as one empty line
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_EQ(keystrokes.told.size(), 1u);
    EXPECT_EQ(editor->GetHtmlString(), "");
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(DataChangeHandlers, EmptyTextWithAnElementIsAcceptedWithoutRepopulation)
{
    Start({"old"});
    // The lines hold no text, but the body holds an element. That counts as content, so the body
    // must stay as the page has it; setting it again would be a needless change under the user's
    // caret.
    Event(Envelope("OnKeystroke", ClientData({}, "<span class=\"sym\"></span>")));
    EXPECT_EQ(editor->GetHtmlString(), "<span class=\"sym\"></span>");
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(DataChangeHandlers, RejectedTextShowsTheMessageAndRestoresThePage)
{
    Start({"good"});
    // Registered after Start, so the committed text "good" is set without the validator in place.
    editor->SetApplicationTextValidator(&validator);
    // The format says bold, which the cursor observer must still hear about although the text
    // itself is refused.
    Event(Envelope("OnKeystroke", ClientData({"bad"}, "bad<br>", R"({"bold":true})")));
    EXPECT_EQ(ShownErrors(), std::vector<std::string>{"Unable to apply the format to the selected text."});
    EXPECT_EQ(UIFW_ask_uifw()->ShownErrors()[0].component, editor);
    // The refused text leaves no trace in the block: lines, HTML and changed flag are those from
    // before the event, and the keystroke observer is not told.
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"good"});
    EXPECT_EQ(editor->GetHtmlString(), "good<br>");
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_TRUE(keystrokes.told.empty());
    ASSERT_EQ(cursor.notified.size(), 1u); // told first, whatever the validator says
    // Bold alone gives style 1; italic alone gives 2, as the test of the loaded page shows.
    EXPECT_EQ(cursor.notified[0].fontStyle, 1);
    // The page's edit history forgets the refused edit before its body is set back.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"DropRejectedEdit();", Body("good<br>")}));
}

TEST_F(DataChangeHandlers, RejectionMessageIsLocalisedAndThePageIsRestoredWithoutDialogFramework)
{
    Start({"good"});
    editor->SetApplicationTextValidator(&validator);
    // The translation is found by library name and message key and takes the place of the English
    // default.
    Vosk::L10N::AddTranslation("libwysiwygui", "InvalidTextWarning", "Format nicht anwendbar.");
    Event(Envelope("OnKeystroke", ClientData({"bad"}, "bad<br>")));
    EXPECT_EQ(ShownErrors(), std::vector<std::string>{"Format nicht anwendbar."});
    // Emptied so that the second half can show that no message was added.
    UIFW_ask_uifw()->ClearShownErrors();
    browser.ClearScripts();
    // Without the dialog framework there is nowhere to show the message, but the page must be
    // restored all the same. Otherwise it would go on showing a text the block does not hold.
    Vosk::UIFW::SetAvailable(false);
    Event(Envelope("OnKeystroke", ClientData({"bad"}, "bad<br>")));
    // Switched back before the expectations, since the setting is static and would reach later
    // tests.
    Vosk::UIFW::SetAvailable(true);
    EXPECT_TRUE(ShownErrors().empty());
    // The page's edit history forgets the refused edit before its body is set back.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{"DropRejectedEdit();", Body("good<br>")}));
}

TEST_F(DataChangeHandlers, WithoutValidatorEveryTextIsAccepted)
{
    Start({"good"});
    // The same line that the validator refuses in the tests above.
    Event(Envelope("OnKeystroke", ClientData({"bad"}, "bad<br>")));
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"bad"});
    EXPECT_TRUE(ShownErrors().empty());
    // The fixture's validator exists but was never registered, so nobody may have asked it.
    EXPECT_EQ(validator.validAsked, 0);
}

// A message whose payload is not JSON says nothing about the page: it must not erase the user's
// uncommitted text, nor (through the next commit) the builder's value.
TEST_F(DataChangeHandlers, UnreadablePayloadIsDroppedAndKeepsTheUsersText)
{
    Start({"committed"});
    // Gives the block an uncommitted text that a wrongly accepted payload would overwrite.
    Event(Envelope("OnKeystroke", ClientData({"typed"}, "typed<br>")));
    keystrokes.told.clear();
    cursor.notified.clear();
    // Twelve characters are too few for the whole object, so the JSON breaks off in the middle.
    const std::string truncated = ClientData({"x"}, "x<br>").substr(0, 12);
    // Not JSON, not an object, or an object whose lines cannot be read (missing, not a list, a list
    // holding something other than texts): none of them says what the page holds.
    for (const std::string& payload :
         {std::string("garbled"), truncated, std::string("{'MbdJsonText':[]}"), std::string("[]"),
          std::string(""), std::string("{}"),
          std::string(R"({"BodyInnerHtml":"","TextFormat":{"bold":true}})"),
          std::string(R"({"MbdJsonText":"typed"})"), std::string(R"({"MbdJsonText":["é x",1]})"),
          std::string(R"({"MbdJsonText":[null],"BodyInnerHtml":"<br>"})"),
          std::string(R"({"MbdJsonText":[["a"]]})"), std::string(R"({"MbdJsonText":{"0":"a"}})"),
          std::string(R"({"mbdJsonText":["a"]})")})
    {
        SCOPED_TRACE(payload);
        Event(Envelope("OnKeystroke", payload));
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"typed"});
        EXPECT_EQ(editor->GetHtmlString(), "typed<br>");
    }
    // The cut path re-dispatches its client data under "OnDataChange": the same rule holds.
    auto handler =
        WYSIWYGEventHandlerFactory::CreateEventHandler("OnDataChange", "{\"MbdJsonText\":[", editor);
    // The factory is called directly here, so the payload reaches the handler without an envelope
    // around it.
    ASSERT_NE(handler, nullptr);
    // A dropped payload still counts as processed; the return value does not tell the caller that
    // nothing was taken.
    EXPECT_TRUE(handler->ProcessEvent());
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"typed"});
    // Both records were emptied before the loop, so this covers every payload of the list and the
    // direct call: a dropped message is not reported to any observer.
    EXPECT_TRUE(keystrokes.told.empty());
    EXPECT_TRUE(cursor.notified.empty());
    EXPECT_TRUE(Scripts().empty());
    // Committing shows the final effect: the builder receives the text the user typed and not an
    // empty one.
    Peer::CommitText(*editor);
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{"typed"});
}

TEST_F(DataChangeHandlers, PayloadWithReadableLinesTakesTheDefaultsForTheOtherKeys)
{
    Start({"committed"});
    // Only the lines are given. They hold outer spaces, a dollar sign, an angle bracket and a
    // character outside the basic plane, and all of them must arrive unchanged.
    Event(Envelope("OnKeystroke", R"({"MbdJsonText":["  é $< 😀 "]})"));
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"  é $< 😀 "});
    // The missing body is read as empty and replaces the HTML of the committed text; it does not
    // keep the old value.
    EXPECT_EQ(editor->GetHtmlString(), "");
    EXPECT_TRUE(Peer::IsChanged(*editor));
    ASSERT_EQ(cursor.notified.size(), 1u);
    EXPECT_EQ(cursor.notified[0].fontName, "Arial");
    EXPECT_TRUE(Scripts().empty());
    // An empty list is a page without text: read, and taken.
    Event(Envelope("OnKeystroke", R"({"MbdJsonText":[]})"));
    // An empty list differs from a missing one: the missing list drops the whole message, the
    // empty one is taken and kept as one empty line.
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{""});
}

// A page's line holding a NUL character cannot become annotation text: the edit is undone in the
// page and the user told, as for text the validator refuses; nothing is cut.
TEST_F(DataChangeHandlers, PageTextHoldingANulIsUndoneWithAMessage)
{
    // No validator is set in this test, so the refusal comes from the NUL check alone.
    Start({"good ü"});
    for (const char* name : {"OnKeystroke", "OnInsertElementAtCursorPosition", "OnDataChange"})
    {
        SCOPED_TRACE(name);
        // Messages, scripts and notices are emptied in each round, because the comparisons below
        // expect exactly one set of them for each event name.
        UIFW_ask_uifw()->ClearShownErrors();
        browser.ClearScripts();
        cursor.notified.clear();
        // The length 7 is needed: built from the literal alone, the string would end at the NUL
        // and hold only "be". The first line is fine by itself, yet it is not taken either, since
        // the edit is refused as a whole.
        Event(Envelope(name, ClientData({"ok", std::string("be\0fore", 7)}, "ok<br>before<br>")));
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"good ü"});
        EXPECT_EQ(editor->GetHtmlString(), "good ü<br>");
        EXPECT_FALSE(Peer::IsChanged(*editor));
        EXPECT_EQ(ShownErrors(),
                  std::vector<std::string>{"The text holds a NUL character, which annotation text "
                                           "cannot hold; the change was undone."});
        EXPECT_EQ(Scripts(), (std::vector<std::string>{"DropRejectedEdit();", Body("good ü<br>")}));
        EXPECT_TRUE(keystrokes.told.empty());
        // As with a refusal by the validator, the caret's format is reported although the text is
        // not taken.
        EXPECT_EQ(cursor.notified.size(), 1u);
    }
}

TEST_F(DataChangeHandlers, ClickAndKeyNavigationOnlyReportTheCaretFormat)
{
    Start({"text"});
    // An empty payload means different things to the two events: a click with it tells the
    // observer nothing, while a key navigation with it, sent below, reports the default format.
    Event(Envelope("OnClick", ""));
    EXPECT_TRUE(cursor.notified.empty());
    // The lines and the body in this payload differ from the block's, but a click must not take
    // them.
    Event(Envelope("OnClick", ClientData({"other"}, "other", R"({"subscript":true,"fontColor":7})")));
    Event(Envelope("OnKeyNavigation", ""));
    Event(Envelope("OnApplySetting", ClientData({"x"}, "x", R"({"fontSizeScale":2.5})")));
    // Three notices from four events: the second click, the key navigation and the applied
    // setting. The first click had no data to report.
    ASSERT_EQ(cursor.notified.size(), 3u);
    EXPECT_TRUE(cursor.notified[0].subscript);
    EXPECT_EQ(cursor.notified[0].colorId, 7);
    EXPECT_EQ(cursor.notified[1].fontName, "Arial"); // the default format
    EXPECT_EQ(cursor.notified[1].colorId, 216);
    EXPECT_EQ(cursor.notified[1].fontStyle, 0);
    EXPECT_DOUBLE_EQ(cursor.notified[2].fontSizeScale, 2.5);
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"text"});
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_TRUE(keystrokes.told.empty());
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(DataChangeHandlers, HandlersWithoutObserversChangeOnlyTheirTexts)
{
    // SetUp registered the recorders, so they are taken off again to reach the paths without
    // observers.
    editor->SetCursorPositionObserver(nullptr);
    editor->SetKeystrokeObserver(nullptr);
    Start({"a"});
    Event(Envelope("OnClick", ClientData({"b"}, "b")));
    Event(Envelope("OnKeyNavigation", ClientData({"b"}, "b")));
    // The click and the key navigation carried the text "b", yet the block still counts as
    // unchanged; only the keystroke below makes the change.
    EXPECT_FALSE(Peer::IsChanged(*editor));
    Event(Envelope("OnKeystroke", ClientData({"b"}, "b<br>")));
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"b"});
    EXPECT_TRUE(Peer::IsChanged(*editor));
}

TEST_F(DataChangeHandlers, LoadedPageShowingTheCommittedTextGetsFontsAndPresentationOnly)
{
    Peer::SetPresentationStyle(*editor, Editor::Multiline);
    Start({"a", "b"});
    // The page already shows the block's lines, so no body script may be sent; it would only
    // disturb the page.
    Event(Envelope("DOMContentLoaded", ClientData({"a", "b"}, "a<br>b<br>", R"({"italic":true})")));
    // The font faces go out before the presentation, and the comparison fixes that order.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{WYSIWYGHtmlService::GetFontFacesScript().str(),
                                                   "ConfigureMultilinePresentation();"}));
    ASSERT_EQ(cursor.notified.size(), 1u);
    EXPECT_EQ(cursor.notified[0].fontStyle, 2);
    // Playback is paused once for each script sent, here twice.
    EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), static_cast<int>(Scripts().size()));
}

TEST_F(DataChangeHandlers, LoadedPageThatDiffersGetsTheBlocksBody)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pageLines;
        bool selectAllInCreate, inEdit;
        // The argument expected in PostUpdateBodyInnerHTML, which follows from the two settings
        // above it.
        bool selectAll;
    };
    // Everything is selected only if the editor asks for it and its command is not being edited.
    // "Fewer lines" has the setting and no command, so it expects true; "one line differs" has the
    // setting too, but its command is in edit, so it expects false.
    const std::vector<Case> cases = {
        {"one more empty line", {"a", "b", ""}, false, false, false},
        {"fewer lines", {"a"}, true, false, true},
        {"one line differs", {"a", "B"}, true, true, false},
        {"nothing", {}, true, false, true},
    };
    // The editor learns about the edit state through the chain of command, component and state, so
    // all three are needed.
    Vosk::UIFW::EditState editing(true);
    Vosk::UIFW::CommandComponent component;
    component.set_edit_state(&editing);
    Vosk::UIFW::Command command;
    command.set_component(&component);
    Peer::SetPresentationStyle(*editor, Editor::Multiline);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->set_command(c.inEdit ? &command : nullptr);
        editor->SetSelectAllInCreate(c.selectAllInCreate);
        Start({"a", "b"});
        // The body "stale" stands for what the page shows; the block must answer with its own HTML
        // and never take this one.
        Event(Envelope("DOMContentLoaded", ClientData(c.pageLines, "stale")));
        EXPECT_EQ(Scripts(), (std::vector<std::string>{Body("a<br>b<br>", c.selectAll),
                                                       WYSIWYGHtmlService::GetFontFacesScript().str(),
                                                       "ConfigureMultilinePresentation();"}));
        EXPECT_EQ(editor->GetHtmlString(), "a<br>b<br>"); // not rewritten by the handler
    }
    // The command is a local object, so the editor must let go of it before the test ends and the
    // fixture is torn down.
    editor->set_command(nullptr);
}

// A page loaded again (its renderer died, or it reloaded itself) while the block holds the user's
// uncommitted edit gets that edit back, with the caret at its end even where a new object's text is
// selected at first; the edit stays uncommitted and the block changed.
TEST_F(DataChangeHandlers, PageLoadedAgainGetsTheUncommittedEditBack)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> pageLines;
        // Whether the block's body is expected among the scripts.
        bool sent;
    };
    // The page is compared with the uncommitted lines and not with the committed ones. A page
    // showing the committed "a $$ 😀" therefore gets the body, and one that already shows the edit
    // does not.
    const std::vector<Case> cases = {
        {"an empty new page", {""}, true},
        {"a page showing the committed text", {"a $$ 😀"}, true},
        {"a page showing the edit", {"a $$ 😀x", "<b>𝐀</b>"}, false},
    };
    Peer::SetPresentationStyle(*editor, Editor::Multiline);
    // Set on purpose, so that the false in the expected body script shows that an edit brought
    // back overrides it.
    editor->SetSelectAllInCreate(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start({"a $$ 😀"});
        Event(Envelope("OnKeystroke", ClientData({"a $$ 😀x", "<b>𝐀</b>"}, "edit<br>")));
        // Only the scripts of the load event are to be compared, not those of the keystroke before
        // it.
        browser.ClearScripts();
        Event(Envelope("DOMContentLoaded", ClientData(c.pageLines, "<br>")));
        std::vector<std::string> expected;
        if (c.sent)
            expected.push_back(Body("edit<br>", false));
        expected.push_back(WYSIWYGHtmlService::GetFontFacesScript().str());
        expected.push_back("ConfigureMultilinePresentation();");
        EXPECT_EQ(Scripts(), expected);
        EXPECT_EQ(Uncommitted(), (std::vector<std::string>{"a $$ 😀x", "<b>𝐀</b>"}));
        EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"a $$ 😀"});
        EXPECT_TRUE(Peer::IsChanged(*editor));
        // Ends the edit, so that the next round starts from a block without uncommitted text.
        Peer::CommitText(*editor);
    }
}

// A loaded page whose lines cannot be read is not taken to show the committed text: it gets the
// block's body, and the block's texts stay as they are.
TEST_F(DataChangeHandlers, LoadedPageWithUnreadableLinesGetsTheBlocksBody)
{
    Peer::SetPresentationStyle(*editor, Editor::Multiline);
    // Text that is not JSON, a missing list, a list holding something other than texts, and a text
    // in place of the list. The last two contain the block's own line "a", so taking them half
    // read could make the page look up to date.
    for (const std::string& payload :
         {std::string("garbled"), std::string("{}"), std::string(R"({"MbdJsonText":["a",false]})"),
          std::string(R"({"MbdJsonText":"a"})")})
    {
        SCOPED_TRACE(payload);
        Start({"a"});
        Event(Envelope("DOMContentLoaded", payload));
        EXPECT_EQ(Scripts(),
                  (std::vector<std::string>{Body("a<br>"), WYSIWYGHtmlService::GetFontFacesScript().str(),
                                            "ConfigureMultilinePresentation();"}));
        EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"a"});
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"a"});
        EXPECT_FALSE(Peer::IsChanged(*editor));
    }
}

TEST_F(DataChangeHandlers, LoadedSingleLinePageGetsTheSingleLinePresentation)
{
    // Both styles besides Multiline that are tried here lead to the same script.
    for (Editor::PresentationStyle style : {Editor::KeyIn, Editor::Wide})
    {
        Peer::SetPresentationStyle(*editor, style);
        Start({"a"});
        Event(Envelope("DOMContentLoaded", ClientData({"a"}, "a<br>")));
        // Only the last script is compared: the presentation is set after everything else.
        EXPECT_EQ(Scripts().back(), "ConfigureSinglelinePresentation();") << style;
    }
}

TEST_F(DataChangeHandlers, LoadedPageWithoutBrowserIsReportedAndChangesNothing)
{
    Start({"a"});
    // Taken away after Start, so only the event meets a view without a browser.
    view->SetWebBrowser(nullptr);
    // Whatever was reported before the event must not count in the exact comparison below.
    Vosk::Error::ClearReportedAssertions();
    Event(Envelope("DOMContentLoaded", ClientData({"x"}, "x")));
    EXPECT_EQ(Assertions(), std::vector<std::string>{"Always condition false: pWebBrowser != nullptr"});
    // The browser is checked before the caret's format is reported, so even the cursor observer
    // hears nothing.
    EXPECT_TRUE(cursor.notified.empty());
    EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), 0);
}

TEST_F(DataChangeHandlers, AnalyzerPrintsTheCaretFormatAndTheLines)
{
    Start({"a"});
    Vosk::ListingWindow::Clear();
    RDEBUG_set_flag("WYSIWYG Analyzer", true);
    // Any event that reports the caret will do; a click leaves the block's text alone, although
    // its lines are printed.
    Event(Envelope("OnClick",
                   ClientData({"a", "b"}, "a<br>b<br>",
                              R"({"bold":true,"underline":2,"superscript":true,"fontSizeScale":1.5})")));
    RDEBUG_set_flag("WYSIWYG Analyzer", false);
    EXPECT_TRUE(LISTUI_ask_uf_lwin_open());
    // Switches print as 0 or 1 and the size with six decimals, so 1.5 becomes 1.500000. Italic,
    // the font and the colour are not in the payload and show their defaults. Each line of text
    // starts with its own line break, so none follows the last one.
    EXPECT_EQ(
        Vosk::ListingWindow::Text(),
        "\n----------------\n"
        "Bold(1), Italic(0), Underline(2), Strikethrough(0), Overline(0), Subscript(0), Superscript(1), "
        "FontName(Arial), FontSize(1.500000), FontColor(216)"
        "\nMBD Text\na\nb"
        "\n----------------\n");
    Vosk::ListingWindow::Clear();
    // With the flag off, the same kind of event must print nothing.
    Event(Envelope("OnClick", ClientData({"a"}, "a")));
    EXPECT_EQ(Vosk::ListingWindow::Text(), "");
}
