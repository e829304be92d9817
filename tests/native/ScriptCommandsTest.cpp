/*
 * Runs the script commands of WYSIWYGHtmlService against a browser that records scripts instead of
 * running them, and checks the exact text each command sends. A command pauses macro playback when
 * it is sent, and playback resumes when the browser reports the script as completed, so the tests
 * read the pause counters on both sides of CompleteNext. One table of commands feeds two tests,
 * once with a browser and once with a null pointer. The counters, the reported assertions, the
 * console log flag and the sandbox pointer are global state, which the fixture puts back around
 * each test.
 */
#include "vosk/Debug.hxx"
#include "vosk/Error.hxx"
#include "vosk/Macro.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosk;
using Vosk::AnnotUI::WYSIWYGHtmlService;
using Vosk::UITools::IWebBrowser;
using Vosk::UITools::RecordingWebBrowser;

namespace
{

// Shared by all tests below. It gives them playback counters at zero and an empty assertion list,
// so they can compare with absolute numbers.
class ScriptCommands : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        // The flag and the sandbox pointer outlive a test. The sandbox is a local variable of the
        // test that sets it, so the pointer has to be nulled here before a later command could
        // call through it.
        RDEBUG_set_flag("WYSIWYG Console Log", false);
        WYSIWYGHtmlService::m_sandboxService = nullptr;
        Reset();
    }
    // Table-driven tests also call this once per row. Without that the counts would add up over
    // the rows, and an expected pause count of 1 would hold only for the first.
    static void Reset()
    {
        Macro::ResetPlaybackCounts();
        Error::ClearReportedAssertions();
    }
};

// One row of the command table: a call and the script it must produce.
struct CommandCase
{
    const char* name;
    // The browser is a parameter and not captured, so the same row can be run with a recorder and
    // with nullptr.
    std::function<void(IWebBrowser*)> send;
    std::string expected;
};

// Built on the first call and then shared by both table tests. The rows for LoadFontFaces and
// PerformContextMenuAction take their expected text from the service's own script getters, so they
// prove that the command sends that script but not what the script contains.
const std::vector<CommandCase>& Commands()
{
    using S = WYSIWYGHtmlService;
    // Text arguments are sent as double-quoted script literals with escapes, as in PasteHtml,
    // where it's becomes it\'s. InsertAroundCursorPosition differs: its argument is already JSON
    // and goes into the call as it stands, so the apostrophe there stays bare.
    static const std::vector<CommandCase> cases = {
        {"ApplyFraction", [](IWebBrowser* b) { S::ApplyFraction(b, Annot::FractionTypeTwoThird); },
         "WYSIWYG.Fractions.FractionProcessor.ApplyFraction(3);"},
        {"ApplyFraction none", [](IWebBrowser* b) { S::ApplyFraction(b, Annot::FractionTypeNone); },
         "WYSIWYG.Fractions.FractionProcessor.ApplyFraction(-1);"},
        {"ConfigurePresentation Multiline",
         [](IWebBrowser* b) { S::ConfigurePresentation(b, AnnotUI::UICompWYSIWYGTextEditor::Multiline); },
         "ConfigureMultilinePresentation();"},
        {"ConfigurePresentation KeyIn",
         [](IWebBrowser* b) { S::ConfigurePresentation(b, AnnotUI::UICompWYSIWYGTextEditor::KeyIn); },
         "ConfigureSinglelinePresentation();"},
        {"ConfigurePresentation Wide",
         [](IWebBrowser* b) { S::ConfigurePresentation(b, AnnotUI::UICompWYSIWYGTextEditor::Wide); },
         "ConfigureSinglelinePresentation();"},
        {"ConfigurePresentation other value",
         [](IWebBrowser* b) {
             // A number cast to the enum shows the fallback: only Multiline selects the multi-line
             // script, and any other style tried here gets the single-line one.
             S::ConfigurePresentation(b, static_cast<AnnotUI::UICompWYSIWYGTextEditor::PresentationStyle>(7));
         },
         "ConfigureSinglelinePresentation();"},
        {"LoadFontFaces", [](IWebBrowser* b) { S::LoadFontFaces(b); }, S::GetFontFacesScript().str()},
        {"PerformContextMenuAction",
         [](IWebBrowser* b) { S::PerformContextMenuAction(b, AnnotUI::WYSIWYGHtmlElementData()); },
         S::GetContextMenuActionScript(AnnotUI::WYSIWYGHtmlElementData()).str()},
        {"Copy", [](IWebBrowser* b) { S::Copy(b); }, "Copy();"},
        {"Cut", [](IWebBrowser* b) { S::Cut(b); }, "Cut();"},
        {"Delete", [](IWebBrowser* b) { S::Delete(b); }, "Delete();"},
        {"Paste", [](IWebBrowser* b) { S::Paste(b); }, "Paste();"},
        {"PasteHtml", [](IWebBrowser* b) { S::PasteHtml(b, "<b>it's \"x\"</b>"); },
         R"(PasteHtml("<b>it\'s \"x\"</b>");)"},
        {"InsertAtCursorPosition", [](IWebBrowser* b) { S::InsertAtCursorPosition(b, "a\nb\\c"); },
         R"(InsertHtml("a\nb\\c");)"},
        {"InsertAroundCursorPosition",
         [](IWebBrowser* b) { S::InsertAroundCursorPosition(b, R"([{"tag":"b","q":"it's"}])"); },
         R"(InsertElementAroundText([{"tag":"b","q":"it's"}]);)"},
        {"PrintCustomValidation", [](IWebBrowser* b) { S::PrintCustomValidation(b); },
         "WYSIWYG.CustomValidation.PrintCustomValidation();"},
        {"ReplayContextMenuMacro true", [](IWebBrowser* b) { S::ReplayContextMenuMacro(b, true); },
         "WYSIWYG.Macro.ReplayContextMenuMacro(true);"},
        {"ReplayContextMenuMacro false", [](IWebBrowser* b) { S::ReplayContextMenuMacro(b, false); },
         "WYSIWYG.Macro.ReplayContextMenuMacro(false);"},
        {"ReplaySelectionMacro", [](IWebBrowser* b) { S::ReplaySelectionMacro(b, 0, 3, 1, 0); },
         "WYSIWYG.Macro.ReplaySelectionMacro(0, 3, 1, 0);"},
        {"ReplaySelectionMacro negative", [](IWebBrowser* b) { S::ReplaySelectionMacro(b, -1, 2, -30, 4); },
         "WYSIWYG.Macro.ReplaySelectionMacro(-1, 2, -30, 4);"},
        {"SelectAll", [](IWebBrowser* b) { S::SelectAll(b); }, "WYSIWYG.SelectionUtils.SelectAll();"},
        {"SetFocus true", [](IWebBrowser* b) { S::SetFocus(b, true); }, "SetFocus();OnWindowFocus();"},
        {"SetFocus false", [](IWebBrowser* b) { S::SetFocus(b, false); }, "RemoveFocus();OnWindowBlur();"},
        {"SetBodyInnerHtml", [](IWebBrowser* b) { S::SetBodyInnerHtml(b, "a\"b", false); },
         R"(document.body.innerHTML="a\"b";PostUpdateBodyInnerHTML(false);)"},
        {"SetBodyInnerHtml select all", [](IWebBrowser* b) { S::SetBodyInnerHtml(b, "x<br>", true); },
         R"(document.body.innerHTML="x<br>";PostUpdateBodyInnerHTML(true);)"},
        {"SetTextFormatOptions defaults",
         [](IWebBrowser* b) { S::SetTextFormatOptions(b, AnnotUI::TextFormatOptions()); },
         R"(ApplySetting('{\"fontName\":\"Arial\",\"fontScale\":1.0,\"charHeight\":\"13.5px\",)"
         R"(\"underlineThicknessFactor\":\"0.000000px\",\"underlinePosFactor\":\"0.000000px\",)"
         R"(\"fontStyle\":\"normal\",\"fontWeight\":\"normal\",\"supportedfontformatValue\":15,)"
         R"(\"color\":\"#000000\",\"colorId\":216,\"letterSpacing\":\"initial\",\"textAlign\":\"left\",)"
         R"(\"strokeStyle\":\"\",\"strokeWidth\":\"\"}'))"},
        {"UpdateDisplay", [](IWebBrowser* b) { S::UpdateDisplay(b); }, "UpdateDisplayText();"},
        {"ExecuteScript", [](IWebBrowser* b) { S::ExecuteScript(b, "anything();"); }, "anything();"},
    };
    return cases;
}

} // namespace

// Follows one command through its life: sent, playback paused, script completed, playback resumed.
TEST_F(ScriptCommands, EachCommandSendsItsTextAndPausesPlaybackUntilThePageRanIt)
{
    for (const CommandCase& c : Commands())
    {
        SCOPED_TRACE(c.name);
        Reset();
        // A new browser for each row, so the script under test is at index 0 and no uncompleted
        // script of an earlier row remains.
        RecordingWebBrowser browser;
        c.send(&browser);
        // ASSERT rather than EXPECT, because the next line indexes the list and must not run when
        // it is empty.
        ASSERT_EQ(browser.Scripts().size(), 1u);
        EXPECT_EQ(browser.Scripts()[0].str(), c.expected);
        EXPECT_EQ(Macro::PlaybackPauseCount(), 1);
        // The count is the number of pauses made so far, the depth the number not yet resumed.
        // Here both are 1; after completion the depth returns to 0.
        EXPECT_EQ(Macro::PlaybackPauseDepth(), 1);
        EXPECT_EQ(Macro::PlaybackResumeCount(), 0);
        // The result handed back is arbitrary text. Playback must resume whatever the script
        // returned, and no assertion may be reported because of it.
        ASSERT_TRUE(browser.CompleteNext("ignored result"));
        EXPECT_EQ(Macro::PlaybackResumeCount(), 1);
        EXPECT_EQ(Macro::PlaybackPauseDepth(), 0);
        EXPECT_TRUE(Error::ReportedAssertions().empty());
    }
}

// A null browser is a tolerated caller error: the command reports one assertion and returns. The
// pause count must stay 0, since no script would ever complete to resume playback.
TEST_F(ScriptCommands, WithoutABrowserNothingIsSentPlaybackIsUntouchedAndTheAssumptionIsReported)
{
    for (const CommandCase& c : Commands())
    {
        SCOPED_TRACE(c.name);
        Reset();
        c.send(nullptr);
        EXPECT_EQ(Macro::PlaybackPauseCount(), 0);
        ASSERT_EQ(Error::ReportedAssertions().size(), 1u);
        EXPECT_EQ(Error::ReportedAssertions()[0].message, "Always condition false: pWebBrowser != nullptr");
        EXPECT_EQ(Error::ReportedAssertions()[0].source,
                  "src/wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.cpp");
    }
    // The table's send functions drop return values, so the false that ExecuteScript gives for a
    // null browser is checked separately.
    EXPECT_FALSE(WYSIWYGHtmlService::ExecuteScript(nullptr, "x();"));
}

// Empty text is a quiet no-op and, unlike a null browser, reports no assertion. This also holds
// for SetBodyInnerHtml with selection requested, so that call cannot be used to empty the body.
TEST_F(ScriptCommands, EmptyTextArgumentsSendNothing)
{
    RecordingWebBrowser browser;
    WYSIWYGHtmlService::PasteHtml(&browser, "");
    WYSIWYGHtmlService::InsertAtCursorPosition(&browser, "");
    WYSIWYGHtmlService::InsertAroundCursorPosition(&browser, "");
    WYSIWYGHtmlService::SetBodyInnerHtml(&browser, "", true);
    EXPECT_TRUE(browser.Scripts().empty());
    EXPECT_EQ(Macro::PlaybackPauseCount(), 0);
    EXPECT_TRUE(Error::ReportedAssertions().empty());
}

// Compares the escaped form with a literal. The pair of backslash and quote is the case that
// depends on order: its two characters must become four. Escaping the quote first and doubling
// backslashes afterwards would also double the new backslash and give five.
TEST_F(ScriptCommands, EscapingTurnsBackIntoTheOriginalText)
{
    struct Case
    {
        std::string text, escaped;
    };
    for (const Case& c :
         {Case{"a\"b", "a\\\"b"}, Case{"\\\"", "\\\\\\\""}, Case{"it's", "it\\'s"},
          Case{"l1\nl2\r", "l1\\nl2\\r"}, Case{"\\n", "\\\\n"}, Case{"plain <b>é</b>", "plain <b>é</b>"}})
    {
        UString text(c.text);
        // Works in place: the argument is both input and result.
        WYSIWYGHtmlService::EscapeScriptString(text);
        EXPECT_EQ(text.str(), c.escaped) << c.text;
    }
}

// The settings JSON travels inside a single-quoted script argument, so a bare apostrophe in a font
// name would end that argument early and break the command.
TEST_F(ScriptCommands, ApostropheInAFontNameIsEscapedInsideTheSettingsCommand)
{
    RecordingWebBrowser browser;
    AnnotUI::TextFormatOptions options;
    options.fontName = "Bob's Font";
    WYSIWYGHtmlService::SetTextFormatOptions(&browser, options);
    ASSERT_EQ(browser.Scripts().size(), 1u);
    // Searches for a fragment instead of comparing the whole command, so this test does not depend
    // on the other settings.
    EXPECT_NE(browser.Scripts()[0].str().find(R"(\"fontName\":\"Bob\'s Font\")"), std::string::npos)
        << browser.Scripts()[0];
}

// The flag is read each time a command is built: the body sent while it is on carries the extra
// statement, and the one sent after switching it off does not.
TEST_F(ScriptCommands, ConsoleLogFlagAppendsThePrintStatementToBodyCommands)
{
    RecordingWebBrowser browser;
    RDEBUG_set_flag("WYSIWYG Console Log", true);
    WYSIWYGHtmlService::SetBodyInnerHtml(&browser, "x", false);
    RDEBUG_set_flag("WYSIWYG Console Log", false);
    WYSIWYGHtmlService::SetBodyInnerHtml(&browser, "y", false);
    ASSERT_EQ(browser.Scripts().size(), 2u);
    EXPECT_EQ(
        browser.Scripts()[0].str(),
        R"(document.body.innerHTML="x";PostUpdateBodyInnerHTML(false);WYSIWYG.WYSIWYGConsole.EnablePrint(true);)");
    EXPECT_EQ(browser.Scripts()[1].str(), R"(document.body.innerHTML="y";PostUpdateBodyInnerHTML(false);)");
}

// Pauses nest. Two commands that are both waiting give depth 2, and completing one leaves 1, so
// playback stays paused until the last outstanding script has finished.
TEST_F(ScriptCommands, OutstandingCommandsEachHoldOnePause)
{
    RecordingWebBrowser browser;
    WYSIWYGHtmlService::Copy(&browser);
    WYSIWYGHtmlService::SelectAll(&browser);
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 2);
    browser.CompleteNext();
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 1);
    browser.CompleteNext();
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 0);
    EXPECT_EQ(Macro::PlaybackResumeCount(), 2);
}
namespace
{

// Notes each script together with the browser and playback state at the moment of the call, which
// turns the order of events into text that can be compared.
class RecordingSandbox : public AnnotUI::IWYSIWYGSandBoxService
{
public:
    // Not owned. It must be set before the first command is sent, because OnScriptCommand reads
    // through it without a check.
    RecordingWebBrowser* browser = nullptr;
    std::vector<std::string> seen;
    void OnScriptCommand(const UString& script) override
    {
        // Seen before the browser receives it and before playback pauses.
        seen.push_back(script.str() + " scripts=" + std::to_string(browser->Scripts().size()) +
                       " depth=" + std::to_string(Macro::PlaybackPauseDepth()));
    }
    std::unique_ptr<AnnotUI::WYSIWYGEventHandler>
    CreateEventHandler(const UString&, AnnotUI::UICompWYSIWYGTextEditor*) override
    {
        return nullptr;
    }
};

} // namespace

// Cut is seen with 0 scripts and depth 0, so the service is told first. Cut is never completed
// here, which is why UpdateDisplay then sees 1 script and depth 1.
TEST_F(ScriptCommands, SandboxServiceSeesEveryCommandBeforeItRuns)
{
    RecordingWebBrowser browser;
    RecordingSandbox sandbox;
    sandbox.browser = &browser;
    WYSIWYGHtmlService::m_sandboxService = &sandbox;
    WYSIWYGHtmlService::Cut(&browser);
    WYSIWYGHtmlService::PasteHtml(&browser, ""); // not sent, not seen
    WYSIWYGHtmlService::UpdateDisplay(&browser);
    EXPECT_EQ(sandbox.seen, (std::vector<std::string>{"Cut(); scripts=0 depth=0",
                                                      "UpdateDisplayText(); scripts=1 depth=1"}));
}
