// The block's macro records: what the page's "MacroRecord" events, the host's texts and context menus
// write into the journal, and how each record is replayed (application text, keys through a fake
// keyboard platform, selections and context menus as page commands, pauses of playback).

#include "EventHandlerTestSupport.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/EVT.hxx"
#include "vosk/KeyboardInput.hxx"
#include "vosk/MT.hxx"
#include "vosk/Macro.hxx"
#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_KeystrokeSender.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include <memory>
#include <string>
#include <vector>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using Vosk::UITools::WebInterfaceCustomMacro;
namespace KI = Vosk::KeyboardInput;

namespace
{

// A failed replay is expected to show this text, a line feed and then the record exactly as it was
// passed in; the failure tests build their expected messages that way.
constexpr const char* kReplayMessage = "Unable to replay Text Editor macro";
// A text with what must survive the journal exactly: spaces (leading, trailing, runs), markup
// characters, quotes, brackets, backslashes, accents and characters outside the BMP.
const std::string kTrickyText = "  $$ <b> & \"q\" 'a' [x] \\y\\ é 😀 𝐀  end  ";

// What the fake keyboard platform was asked: one entry per key sent.
struct SentKey
{
    // Compared by address only. The key tests expect the address of the fixture's nativeWindow
    // here.
    void* window;
    std::int32_t keyCode;
    std::vector<KI::KeyModifier> modifiers;
    // Lets EXPECT_EQ compare whole lists of sent keys. The modifiers are compared as a vector, so
    // their order counts: Shift, Ctrl, Alt, CapsLock, NumLock.
    friend bool operator==(const SentKey&, const SentKey&) = default;
};

// The builder and dispatcher are created through the factory, where a test has no hold on them, so
// the keys are collected in one shared list. The list lasts as long as the process, so a test has
// to clear it before it counts keys.
std::vector<SentKey>& Sent()
{
    static std::vector<SentKey> sent;
    return sent;
}

// A builder that notes the key asked for; the dispatcher hands the note to Sent().
class FakeBuilder : public KI::IKeyboardInputBuilder
{
public:
    // The last field holds the flags: 0 for a press, kKeyUp for a release.
    void AddKeyDown(std::uint8_t key) override { m_inputs.push_back({key, 0, 0}); }
    void AddKeyUp(std::uint8_t key) override { m_inputs.push_back({key, 0, KI::kKeyUp}); }
    // Notes the full key code and the modifiers before AddKey narrows the code to a byte. The
    // modifiers are only noted: m_inputs gets the press and release of the key itself and no input
    // for Shift or the others.
    void AddKeyWithModifiers(std::int32_t keyCode, const std::vector<KI::KeyModifier>& modifiers) override
    {
        keyCode_ = keyCode;
        modifiers_ = modifiers;
        AddKey(keyCode);
    }
    // The cast keeps the low eight bits, so 321 would be stored as 65. keyCode_ is not touched
    // here, which is why the tests compare that field and not the inputs.
    void AddKey(std::int32_t keyCode) override
    {
        AddKeyDown(static_cast<std::uint8_t>(keyCode));
        AddKeyUp(static_cast<std::uint8_t>(keyCode));
    }
    const std::vector<KI::KeyInput>& GetInputs() const override { return m_inputs; }
    // Stays -1 until AddKeyWithModifiers is called, so a key sent by another route shows up in
    // Sent() with a code that no test expects.
    std::int32_t keyCode_ = -1;
    std::vector<KI::KeyModifier> modifiers_;

private:
    std::vector<KI::KeyInput> m_inputs;
};

class FakeDispatcher : public KI::IInputDispatcher
{
public:
    // The reference cast throws std::bad_cast for any builder other than FakeBuilder, so the two
    // fakes must be installed together. The entry copies the code and modifiers and does not
    // depend on the builder's lifetime.
    void Dispatch(void* window, const KI::IKeyboardInputBuilder& builder) override
    {
        const auto& fake = dynamic_cast<const FakeBuilder&>(builder);
        Sent().push_back({window, fake.keyCode_, fake.modifiers_});
    }
};

void InstallFakeKeyboard()
{
    // Each call of a lambda makes a new object, so a new builder starts with no inputs and with
    // keyCode_ at -1.
    KI::SetKeyboardInputFactory(
        {[] { return std::make_unique<FakeBuilder>(); }, [] { return std::make_unique<FakeDispatcher>(); }});
}

// A multi-line block with a journal and its macro handler, a native window for its browser item, and the fake
// keyboard platform.
class MacroTest : public BlockWithBrowserTest
{
protected:
    // The order matters: the journal is switched on and the browser item has its window before the
    // macro handler is created, and Forget() comes last because it uses the handler and drops
    // whatever the setup itself left in the logs.
    void SetUp() override
    {
        BlockWithBrowserTest::SetUp();
        // Several lines reach the builder only in the multi-line presentation.
        Peer::SetPresentationStyle(*editor, Editor::Multiline);
        WebInterfaceCustomMacro::SetJournalActive(true);
        items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
        // The address serves as a recognisable window handle; the int behind it is never read.
        // KeysAreSentWithTheirModifiers checks that the same address reaches the dispatcher.
        items->SetNativeWindow(view->GetBrowserDialogItemIndex(), &nativeWindow);
        Peer::InitMacroHandler(*editor);
        handler = editor->GetMacroHandler();
        // A fatal failure here ends SetUp before Forget() dereferences the handler, and GoogleTest
        // then skips the test body.
        ASSERT_NE(handler, nullptr);
        InstallFakeKeyboard();
        Sent().clear();
        WYSIWYGTextMacroHandler::ResetResumeTimer(); // no timer of an earlier test
        Forget();
    }
    // The fake keyboard and the timer go first, so neither reaches a later test. The dialog items
    // and the journal are kept until the base's teardown is over, so code that runs during it
    // still finds them.
    void TearDown() override
    {
        // An empty factory means no keyboard platform, the state that
        // WithoutKeyboardPlatformAKeyFailsAndPlaybackGoesOn sets up on purpose.
        KI::SetKeyboardInputFactory({});
        WYSIWYGTextMacroHandler::ResetResumeTimer();
        BlockWithBrowserTest::TearDown();
        items.reset();
        WebInterfaceCustomMacro::SetJournalActive(false);
    }
    // Starts the journal, messages, scripts and counts afresh.
    void Forget()
    {
        // Completing a replay command resumes playback, so this must come before the counts are
        // reset; otherwise a resume of the previous case would be counted in the next one. It also
        // precedes ClearScripts, so scripts sent by a completion are dropped too.
        browser.CompleteAll();
        browser.ClearScripts();
        WebInterfaceCustomMacro::SetJournalActive(true);
        // GetCustomMacro() is dereferenced here, so the journal must have been switched on just
        // before. The handler is registered under its own identifier again for the journal that
        // starts now.
        WebInterfaceCustomMacro::GetCustomMacro()->SetMacroHandler(handler->GetIdentifier(), handler);
        Vosk::Macro::ResetPlaybackCounts();
        Vosk::Error::ClearReportedAssertions();
    }
    // Copies the journal as pairs of record and description, in the order written. The journal
    // must be active, since the service pointer is used unchecked.
    std::vector<std::pair<std::string, std::string>> Records() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : WebInterfaceCustomMacro::GetCustomMacro()->Journal())
            out.emplace_back(r.record.str(), r.description.str());
        return out;
    }
    // The messages shown to the user, oldest first; like Records(), it needs an active journal.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : WebInterfaceCustomMacro::GetCustomMacro()->Messages())
            out.push_back(m.str());
        return out;
    }
    // Reads the block's application text, not the uncommitted one, which the replay test checks
    // separately.
    std::vector<std::string> Text() const { return Strings(editor->GetApplicationText()); }
    // The fields travel as a text inside the payload object, not as a nested object. Fields that
    // are not JSON therefore leave the payload readable, and the event still records its defaults,
    // while a broken payload records nothing. The cases below cover both.
    static std::string MacroEvent(const std::string& name, const std::string& fields)
    {
        return Envelope("MacroRecord",
                        nlohmann::ordered_json{{"name", name}, {"macroJsonData", fields}}.dump());
    }

    int nativeWindow = 0;
    std::unique_ptr<Vosk::MT::DialogItems> items;
    // Borrowed from the block in SetUp and not deleted here; it must not be used once the block is
    // destroyed.
    WYSIWYGTextMacroHandler* handler = nullptr;
};

// --- recording ---------------------------------------------------------------------------------

TEST_F(MacroTest, PageEventsBecomeKeyboardAndSelectionRecords)
{
    struct Case
    {
        const char* name;
        std::string event;
        std::vector<std::pair<std::string, std::string>> records;
    };
    // The numbers after KEYBOARD are the key code and five flags, of which the first is Shift, the
    // fourth Caps Lock and the fifth Num Lock: 65 with Shift and Num Lock gives "65 1 0 0 0 1".
    // SELECTION holds anchor line, anchor offset, focus line and focus offset. The NUL case passes
    // the length 13 because a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"A with Shift and Num Lock",
         MacroEvent("KEYBOARD", R"({"keyCode":65,"keyName":"A","shiftKey":true,"ctrlKey":false,)"
                                R"("altKey":false,"capsLock":false,"numLock":true})"),
         {{"KEYBOARD 65 1 0 0 0 1", "\"A\" Pressed"}}},
        {"Shift alone",
         MacroEvent("KEYBOARD", R"({"keyCode":16,"keyName":"Shift","shiftKey":true,"ctrlKey":false,)"
                                R"("altKey":false,"capsLock":false,"numLock":false})"),
         {{"KEYBOARD 16 1 0 0 0 0", "\"Shift\" Pressed"}}},
        {"every flag, a key name with a quote and an accent",
         MacroEvent("KEYBOARD", R"({"keyCode":222,"keyName":"\"é","shiftKey":true,"ctrlKey":true,)"
                                R"("altKey":true,"capsLock":true,"numLock":true})"),
         {{"KEYBOARD 222 1 1 1 1 1", "\"\"é\" Pressed"}}},
        {"a mouse selection of characters 0 to 5 on line 2",
         MacroEvent("SELECTION", R"({"selectionType":"Range","anchorLine":2,"offsetInAnchorLine":0,)"
                                 R"("focusLine":2,"offsetInFocusLine":5})"),
         {{"SELECTION 2 0 2 5", "Range"}}},
        {"a backward selection to a caret on line 1",
         MacroEvent("SELECTION", R"({"selectionType":"Caret","anchorLine":1,"offsetInAnchorLine":3,)"
                                 R"("focusLine":1,"offsetInFocusLine":3})"),
         {{"SELECTION 1 3 1 3", "Caret"}}},
        {"a key name holding a NUL character is written whole",
         MacroEvent("KEYBOARD", R"({"keyCode":65,"keyName":"a\u0000b"})"),
         {{"KEYBOARD 65 0 0 0 0 0", std::string("\"a\0b\" Pressed", 13)}}},
        {"missing fields read as 0, false and the empty text",
         MacroEvent("KEYBOARD", "{}"),
         {{"KEYBOARD 0 0 0 0 0 0", "\"\" Pressed"}}},
        {"unreadable fields", MacroEvent("SELECTION", "not json"), {{"SELECTION 0 0 0 0", ""}}},
        {"another name records nothing", MacroEvent("MOUSE", R"({"keyCode":65})"), {}},
        {"a name in lower case records nothing", MacroEvent("keyboard", R"({"keyCode":65})"), {}},
        {"an unreadable payload records nothing", Envelope("MacroRecord", "{not json"), {}},
    };
    for (const Case& c : cases)
    {
        Forget();
        Event(c.event);
        // Compares the full list, so a second record for one event fails as well as a missing one.
        EXPECT_EQ(Records(), c.records) << c.name;
        EXPECT_TRUE(Scripts().empty()) << c.name;
    }
}

TEST_F(MacroTest, ApplicationTextRecordsAndTheirChunks)
{
    const std::string e500 = [] // 500 characters of two bytes each
    {
        std::string s;
        for (int i = 0; i < 500; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    // One character more than a chunk holds, so the second record carries a single emoji.
    const std::string emoji242 = [] // 242 characters of four bytes each
    {
        std::string s;
        for (int i = 0; i < 242; ++i)
            s += "😀";
        return s;
    }();
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> records;
    };
    // A chunk holds 241 characters, whatever their size in bytes: 482 bytes of the two-byte
    // letter, 964 bytes of the emoji. So 500 characters split into 241, 241 and 18. A backslash
    // after the closing bracket announces another chunk, and "+[" opens it; a backslash that
    // belongs to the text stands before the bracket and announces nothing.
    const std::vector<Case> cases = {
        {"one empty line", {""}, {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(1) []"}},
        {"an empty list", {}, {"APP_TEXT NUM_LINES 0"}},
        {"a short line ending with a backslash is no continuation",
         {"ends\\"},
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(1) [ends\\]"}},
        {"text written unchanged",
         {kTrickyText},
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(1) [" + kTrickyText + "]"}},
        {"500 characters: three records",
         {e500},
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(1) [" + e500.substr(0, 482) + "]\\",
          "APP_TEXT LINE(1) +[" + e500.substr(482, 482) + "]\\",
          "APP_TEXT LINE(1) +[" + e500.substr(964) + "]"}},
        {"chunks end between characters outside the BMP",
         {emoji242, "b"},
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(1) [" + emoji242.substr(0, 241 * 4) + "]\\",
          "APP_TEXT LINE(1) +[😀]", "APP_TEXT LINE(2) [b]"}},
    };
    for (const Case& c : cases)
    {
        Forget();
        Lines lines(c.lines.begin(), c.lines.end());
        EXPECT_TRUE(handler->RecordApplicationText(lines)) << c.name;
        std::vector<std::string> records;
        // Only the record texts matter here; the descriptions are left out.
        for (const auto& r : Records())
            records.push_back(r.first);
        EXPECT_EQ(records, c.records) << c.name;
    }
}

TEST_F(MacroTest, ContextMenusAreRecordedOnTheElementOrTheDocument)
{
    struct Case
    {
        const char* name;
        std::string contextId;
        std::pair<std::string, std::string> record;
    };
    // The flag is 1 only when the request names an element class, which then becomes the
    // description. A missing class, a missing element and an unreadable request all fall back to 0
    // and "Document".
    const std::vector<Case> cases = {
        {"a fraction",
         R"({"CutAvailable":true,"CopyAvailable":true,"DeleteAvailable":false,)"
         R"("HtmlElementData":{"ClassName":"Fraction","DataText":"<%stacked:1|2>","InnerHtml":"x"}})",
         {"CONTEXT_MENU 1", "Fraction"}},
        {"plain text",
         R"({"CutAvailable":false,"CopyAvailable":false,"DeleteAvailable":false})",
         {"CONTEXT_MENU 0", "Document"}},
        {"an element record without a class", R"({"HtmlElementData":{}})", {"CONTEXT_MENU 0", "Document"}},
        {"an unreadable request", "{not json", {"CONTEXT_MENU 0", "Document"}},
    };
    for (const Case& c : cases)
    {
        Forget();
        Vosk::Gateway::MFW::Menu menu;
        editor->OnCreateContextMenu(&menu, "", c.contextId);
        EXPECT_EQ(Records(), (std::vector<std::pair<std::string, std::string>>{c.record})) << c.name;
        EXPECT_EQ(Vosk::Macro::PlaybackResumeCount(), 0) << c.name << ": no replay waited for the menu";
        EXPECT_TRUE(Assertions().empty()) << c.name;
    }
}

// Checks the false answers and the absence of assertions. Records() is no help here, as it reads
// the journal through a service that is gone while the journal is off.
TEST_F(MacroTest, WithoutAJournalNothingIsRecorded)
{
    WebInterfaceCustomMacro::SetJournalActive(false);
    EXPECT_FALSE(handler->RecordKeyboard(65, true, false, false, false, false, "A"));
    EXPECT_FALSE(handler->RecordSelection(1, 0, 1, 2, "Range"));
    EXPECT_FALSE(handler->RecordContextMenu(false, "Document"));
    EXPECT_FALSE(handler->RecordApplicationText({"x"}));
    Event(MacroEvent("KEYBOARD", R"({"keyCode":65})"));
    Vosk::Gateway::MFW::Menu menu;
    editor->OnCreateContextMenu(&menu, "", "{}");
    EXPECT_TRUE(Assertions().empty());
}

// --- replay ------------------------------------------------------------------------------------------

TEST_F(MacroTest, ApplicationTextIsAppliedAfterItsLastLine)
{
    // Together 300 characters, cut where the recorder cuts: a full chunk of 241 and the remaining
    // 59.
    const std::string c241(241, 'c'), c59(59, 'd');
    struct Case
    {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> text; // the block's text afterwards
        int appliedAfter;              // the record after which the text changed; -1: never
    };
    // appliedAfter counts records from 0, so a text of two lines changes the block at index 2,
    // after NUM_LINES and both lines. In the out-of-sequence case LINE(2) arrives while LINE(1) is
    // due: it succeeds but is ignored, "a" and "c" are taken, and the text is applied at index 3.
    // White space is trimmed outside the brackets and kept inside them.
    const std::vector<Case> cases = {
        {"two lines, a leading space kept",
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(1) [ a]", "APP_TEXT LINE(2) [b]"},
         {" a", "b"},
         2},
        {"a 300-character line in two records",
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(1) [" + c241 + "]\\", "APP_TEXT LINE(1) +[" + c59 + "]"},
         {c241 + c59},
         2},
        {"a line out of sequence is skipped",
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(2) [b]", "APP_TEXT LINE(1) [a]", "APP_TEXT LINE(2) [c]"},
         {"a", "c"},
         3},
        {"text inside the brackets is taken unchanged",
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(1) [" + kTrickyText + "]", "APP_TEXT LINE(2) [ends\\]"},
         {kTrickyText, "ends\\"},
         2},
        {"white space around the record and its value",
         {"  APP_TEXT   NUM_LINES  1 ", "\tAPP_TEXT LINE(1)   [ x ]  "},
         {" x "},
         1},
        {"a text of no lines is the empty text at once", {"APP_TEXT NUM_LINES 0"}, {""}, 0},
        {"a new text drops the lines of one that stopped early",
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(1) [stale]", "APP_TEXT NUM_LINES 1",
          "APP_TEXT LINE(1) [fresh]"},
         {"fresh"},
         3},
    };
    for (const Case& c : cases)
    {
        // Start gives each case the same known text, and Forget then clears the scripts and
        // messages that this caused.
        Start({"start"});
        Forget();
        // Forget() does not clear the dialog's list of changes, so each case measures its growth
        // from here.
        const std::size_t changesBefore = dialog.Changes().size();
        int appliedAfter = -1;
        for (std::size_t i = 0; i < c.records.size(); ++i)
        {
            EXPECT_TRUE(handler->ReplayRecord(c.records[i])) << c.name << ": " << c.records[i];
            // Keeps only the first record that changed the dialog; a later change is caught by the
            // count after the loop.
            if (appliedAfter < 0 && dialog.Changes().size() > changesBefore)
                appliedAfter = static_cast<int>(i);
        }
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(appliedAfter, c.appliedAfter) << c.name;
        // A text is applied as one change however many lines it has, never line by line.
        EXPECT_EQ(dialog.Changes().size() - changesBefore, c.appliedAfter < 0 ? 0u : 1u) << c.name;
        if (c.appliedAfter >= 0)
        {
            EXPECT_EQ(dialog.Changes().back().code, 2) << c.name;
            // The builder receives all the lines only because SetUp chose the multi-line
            // presentation.
            EXPECT_EQ(BuilderLines(builder, kProperty), c.text) << c.name;
            EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), c.text) << c.name;
            EXPECT_FALSE(Scripts().empty()) << c.name << ": the page gets the text";
        }
        EXPECT_TRUE(Messages().empty()) << c.name;
    }
}

TEST_F(MacroTest, LineRecordsOutsideTheAnnouncedTextFailAndTheTextIsStillRead)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::size_t> failing; // the records that fail, each with the message
        std::vector<std::string> text;
    };
    // A number outside the announced range fails with a message, unlike a number in range that
    // comes out of turn, which is skipped silently. A failed record leaves the reading position
    // alone: after LINE(10) is refused, LINE(1) is still accepted and completes the text. After
    // the last line has been applied, LINE(3) of a two-line text fails and the block keeps "a" and
    // "b".
    const std::vector<Case> cases = {
        {"a line before any NUM_LINES", {"APP_TEXT LINE(1) [x]"}, {0}, {"start"}},
        {"LINE(10) of a text of one line: LINE(1) is not LINE(10)",
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(10) [no]", "APP_TEXT LINE(1) [yes]"},
         {1},
         {"yes"}},
        {"a line beyond the text after it was applied",
         {"APP_TEXT NUM_LINES 2", "APP_TEXT LINE(1) [a]", "APP_TEXT LINE(2) [b]", "APP_TEXT LINE(3) [c]"},
         {3},
         {"a", "b"}},
        {"line 0 and a negative line",
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(0) [z]", "APP_TEXT LINE(-2) [z]",
          "APP_TEXT LINE(1) [y $< 😀]"},
         {1, 2},
         {"y $< 😀"}},
        {"a line number beyond the int range",
         {"APP_TEXT NUM_LINES 1", "APP_TEXT LINE(99999999999) [z]", "APP_TEXT LINE(1) [w]"},
         {1},
         {"w"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start({"start"});
        Forget();
        std::vector<std::string> expectedMessages;
        for (std::size_t i = 0; i < c.records.size(); ++i)
        {
            const bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
            EXPECT_EQ(handler->ReplayRecord(c.records[i]), !fails) << c.records[i];
            // Messages are expected in the order of the failing records, one for each.
            if (fails)
                expectedMessages.push_back(std::string(kReplayMessage) + "\n" + c.records[i]);
        }
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Messages(), expectedMessages);
    }
}

TEST_F(MacroTest, RecordedTextsReplayExactly)
{
    // 250 pairs of a two-byte and a four-byte character. A chunk of 241 is an odd number of
    // characters, so the first cut falls inside a pair, between the letter and the emoji.
    const std::string e500 = []
    {
        std::string s;
        for (int i = 0; i < 250; ++i)
            s += "é😀";
        return s;
    }();
    // The texts put record syntax where chunks are cut. In the second text, 242 closing brackets
    // and a backslash leave "]\\" for the next chunk, whose record thus ends in brackets around a
    // backslash. In the third, the 241 letters fill a chunk and the backslash stands alone in the
    // next. None of these may be mistaken for the end of a line or for a continuation mark.
    const std::vector<std::vector<std::string>> texts = {
        {kTrickyText, "", "second"},
        {e500, std::string(242, ']') + "\\", "[" + std::string(241, '\\')},
        {std::string(241, 'x') + "\\", "  "},
    };
    for (const auto& text : texts)
    {
        Start({"start"});
        Forget();
        ASSERT_TRUE(handler->RecordApplicationText(Lines(text.begin(), text.end())));
        std::vector<std::string> records;
        for (const auto& r : Records())
            records.push_back(r.first);
        // A different text in the block ensures that the final comparison can succeed only through
        // the replay.
        Start({"other"});
        for (const auto& r : records)
            EXPECT_TRUE(handler->ReplayRecord(r)) << r;
        EXPECT_EQ(Text(), text);
    }
}

TEST_F(MacroTest, RecordsThatCannotBeReplayedShowTheMessage)
{
    // The failures are unknown or lower-case names, blank records, too few numbers (KEYBOARD needs
    // six, SELECTION four), words in place of numbers, values beyond int, negative key codes and a
    // negative line count. Negative lines in a SELECTION are accepted, as
    // SelectionsAreReplayedByThePage shows.
    const std::vector<std::string> failing = {
        "FOO 1",
        "",
        "   ",
        "KEYBOARD 65 1 0",
        "KEYBOARD",
        "SELECTION 1 0 1",
        "SELECTION x",
        "CONTEXT_MENU",
        "CONTEXT_MENU x",
        "APP_TEXT NUM_LINES",
        "APP_TEXT NUM_LINES x",
        "keyboard 65 0 0 0 0 0",
        "SELECTION 99999999999 0 0 0",
        "KEYBOARD -65 0 0 0 0 0",
        "KEYBOARD -1 1 0 0 0 0",
        "APP_TEXT NUM_LINES -1",
    };
    for (const std::string& record : failing)
    {
        Start({"start"});
        Forget();
        EXPECT_FALSE(handler->ReplayRecord(record)) << record;
        // The message repeats the record untrimmed, so for the empty record it ends with the line
        // feed.
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kReplayMessage) + "\n" + record})
            << record;
        EXPECT_TRUE(Scripts().empty()) << record << ": nothing of the record is applied";
        EXPECT_TRUE(Sent().empty()) << record;
        // A failing record must leave no pause behind, because nothing would come to resume it and
        // playback would hang.
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << record;
        EXPECT_FALSE(handler->IsContextMenuReplayPending()) << record;
        EXPECT_EQ(Text(), std::vector<std::string>{"start"}) << record;
    }
    // No service: the failure is answered, no message shown.
    WebInterfaceCustomMacro::SetJournalActive(false);
    EXPECT_FALSE(handler->ReplayRecord("FOO 1"));
}

TEST_F(MacroTest, KeysAreSentWithTheirModifiersAndPausePlaybackUntilTheTimer)
{
    using M = KI::KeyModifier;
    struct Case
    {
        const char* record;
        std::int32_t keyCode;
        std::vector<M> modifiers;
    };
    // A flag counts as set only when it is exactly 1. Reading stops after the sixth number, so
    // trailing text does no harm.
    const std::vector<Case> cases = {
        {"KEYBOARD 65 1 0 0 0 0", 65, {M::Shift}},
        {"KEYBOARD 65 1 0 0 1 1", 65, {M::Shift, M::CapsLock, M::NumLock}},
        {"KEYBOARD 13 0 0 0 0 0", 13, {}},
        {"KEYBOARD 86 1 1 1 1 1", 86, {M::Shift, M::Ctrl, M::Alt, M::CapsLock, M::NumLock}},
        {"KEYBOARD 65 2 -1 0 0 0", 65, {}}, // values other than 1 are not set
        {"  KEYBOARD 16 1 0 0 0 0 trailing text  ", 16, {M::Shift}},
    };
    for (const Case& c : cases)
    {
        Forget();
        // Forget() leaves this list alone; without clearing it here, the comparison would also see
        // the previous case's key.
        Sent().clear();
        // Timers are compared with this starting count, so one that was already pending does not
        // disturb the check.
        const std::size_t timers = Vosk::EVT::PendingTimeouts();
        ASSERT_TRUE(handler->ReplayRecord(c.record)) << c.record;
        EXPECT_EQ(Sent(), (std::vector<SentKey>{{&nativeWindow, c.keyCode, c.modifiers}})) << c.record;
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 1) << c.record;
        EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers + 1) << c.record;
        // Stops one step short of the timeout to show that playback is still paused, then takes
        // the last step.
        Vosk::EVT::AdvanceManualClock(WYSIWYGTextMacroHandler::kKeyResumeTimeout - 1);
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 1) << c.record;
        Vosk::EVT::AdvanceManualClock(1);
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << c.record;
        EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers) << c.record;
        EXPECT_TRUE(Messages().empty()) << c.record;
        EXPECT_TRUE(Scripts().empty()) << c.record;
    }
}

TEST_F(MacroTest, KeysInQuickSuccessionShareOneTimerThatResumesEveryPause)
{
    const std::size_t timers = Vosk::EVT::PendingTimeouts();
    ASSERT_TRUE(handler->ReplayRecord("KEYBOARD 72 1 0 0 0 0"));
    Vosk::EVT::AdvanceManualClock(50);
    ASSERT_TRUE(handler->ReplayRecord("KEYBOARD 73 0 0 0 0 0"));
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers + 1) << "one timer for the library";
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 2);
    // Now 110 after the first key but only 60 after the second, so both pauses hold. The next step
    // of 40 reaches 150 and 100, and the timer ends both. The steps fit only a timeout above 60
    // and no greater than 100; a changed kKeyResumeTimeout may need new ones.
    Vosk::EVT::AdvanceManualClock(60);
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 2) << "the second key moved the timer on";
    Vosk::EVT::AdvanceManualClock(40);
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << "no pause is left behind";
    // Equal counts show that the single timer issued one resume for each of the two pauses.
    EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), Vosk::Macro::PlaybackResumeCount());
    EXPECT_TRUE(Assertions().empty());
}

// The timer is the library's, not the block's: a test that leaves a key's timer pending would see
// its resume arrive in the next one, unless the timer is reset.
TEST_F(MacroTest, TheResumeTimerResetDropsAPendingTimerAndItsResumes)
{
    const std::size_t timers = Vosk::EVT::PendingTimeouts();
    ASSERT_TRUE(handler->ReplayRecord("KEYBOARD 72 1 0 0 0 0"));
    ASSERT_EQ(Vosk::EVT::PendingTimeouts(), timers + 1);
    WYSIWYGTextMacroHandler::ResetResumeTimer();
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers);
    // Forgets the first key's pause in the counts, so the numbers checked below belong to what
    // happens after the reset.
    Vosk::Macro::ResetPlaybackCounts();
    Vosk::EVT::AdvanceManualClock(WYSIWYGTextMacroHandler::kKeyResumeTimeout);
    EXPECT_EQ(Vosk::Macro::PlaybackResumeCount(), 0) << "no resume of the forgotten key";
    // The next key arms a timer of its own that resumes its pause alone.
    ASSERT_TRUE(handler->ReplayRecord("KEYBOARD 73 0 0 0 0 0"));
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers + 1);
    Vosk::EVT::AdvanceManualClock(WYSIWYGTextMacroHandler::kKeyResumeTimeout);
    EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), 1);
    EXPECT_EQ(Vosk::Macro::PlaybackResumeCount(), 1);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers);
}

TEST_F(MacroTest, WithoutKeyboardPlatformAKeyFailsAndPlaybackGoesOn)
{
    KI::SetKeyboardInputFactory({});
    const std::size_t timers = Vosk::EVT::PendingTimeouts();
    // The key fails before playback is paused and before a timer is armed, so a missing platform
    // cannot stall the rest of the macro.
    EXPECT_FALSE(handler->ReplayRecord("KEYBOARD 65 0 0 0 0 0"));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kReplayMessage) + "\nKEYBOARD 65 0 0 0 0 0"});
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0);
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers);
    EXPECT_FALSE(KeystrokeSender(nullptr).Send(65, {}));
}

TEST_F(MacroTest, SelectionsAreReplayedByThePage)
{
    struct Case
    {
        const char* record;
        const char* script;
    };
    // The numbers go to the page as parsed: a backward selection keeps its order, -1 is passed on,
    // "+2" becomes 2 and the trailing word is dropped.
    const std::vector<Case> cases = {
        {"SELECTION 1 0 1 3", "WYSIWYG.Macro.ReplaySelectionMacro(1, 0, 1, 3);"},
        {"SELECTION 2 5 1 0", "WYSIWYG.Macro.ReplaySelectionMacro(2, 5, 1, 0);"},
        {"SELECTION -1 0 +2 3 tail", "WYSIWYG.Macro.ReplaySelectionMacro(-1, 0, 2, 3);"},
    };
    for (const Case& c : cases)
    {
        Forget();
        ASSERT_TRUE(handler->ReplayRecord(c.record)) << c.record;
        EXPECT_EQ(Scripts(), std::vector<std::string>{c.script}) << c.record;
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 1) << c.record << ": until the page ran it";
        // Completing the script is what resumes playback; selections use no timer.
        browser.CompleteAll();
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << c.record;
    }
}

TEST_F(MacroTest, ContextMenuReplayWaitsForTheMenu)
{
    struct Case
    {
        const char* record;
        const char* script;
        std::string contextId;
        std::pair<std::string, std::string> recorded;
    };
    // Any number parses here, and 7 acts like 1 in asking for the element's menu. What gets
    // recorded depends on the menu request and not on the replayed record, so 7 with an empty
    // request records "CONTEXT_MENU 0".
    const std::vector<Case> cases = {
        {"CONTEXT_MENU 0",
         "WYSIWYG.Macro.ReplayContextMenuMacro(false);",
         "{}",
         {"CONTEXT_MENU 0", "Document"}},
        {"CONTEXT_MENU 1",
         "WYSIWYG.Macro.ReplayContextMenuMacro(true);",
         R"({"HtmlElementData":{"ClassName":"Symbol"}})",
         {"CONTEXT_MENU 1", "Symbol"}},
        {"CONTEXT_MENU 7",
         "WYSIWYG.Macro.ReplayContextMenuMacro(true);",
         "{}",
         {"CONTEXT_MENU 0", "Document"}},
    };
    // The menu may open before or after the page reports the command as done. Each event ends its
    // own pause, so both orders must lead from depth 2 to 0.
    for (const bool menuBeforeCompletion : {false, true})
        for (const Case& c : cases)
        {
            Forget();
            ASSERT_TRUE(handler->ReplayRecord(c.record)) << c.record;
            EXPECT_EQ(Scripts(), std::vector<std::string>{c.script}) << c.record;
            EXPECT_TRUE(handler->IsContextMenuReplayPending()) << c.record;
            EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 2) << c.record << ": the command and the menu";
            Vosk::Gateway::MFW::Menu menu;
            if (menuBeforeCompletion)
                editor->OnCreateContextMenu(&menu, "", c.contextId);
            browser.CompleteAll();
            // With the menu already open, completion ends the last pause; otherwise the menu's
            // pause remains.
            EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), menuBeforeCompletion ? 0 : 1) << c.record;
            if (!menuBeforeCompletion)
                editor->OnCreateContextMenu(&menu, "", c.contextId);
            EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << c.record;
            EXPECT_FALSE(handler->IsContextMenuReplayPending()) << c.record;
            EXPECT_EQ(Records(), (std::vector<std::pair<std::string, std::string>>{c.recorded})) << c.record;
            // A later menu of the user's resumes nothing.
            editor->OnCreateContextMenu(&menu, "", "{}");
            // Were the pending state not cleared by the first menu, this one would add a resume
            // without a pause and the counts would differ.
            EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), Vosk::Macro::PlaybackResumeCount()) << c.record;
            EXPECT_TRUE(Assertions().empty()) << c.record;
        }
}

TEST_F(MacroTest, ABlockThatGoesWhileItsMenuIsAwaitedResumesPlayback)
{
    ASSERT_TRUE(handler->ReplayRecord("CONTEXT_MENU 0"));
    // Ends the command's pause, so the depth of 1 that remains belongs to the awaited menu alone.
    browser.CompleteAll();
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 1);
    // Destroying the block must give back the menu's pause, since no menu can open for it any
    // more.
    editor->destroy();
    EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0);
}

TEST_F(MacroTest, WithoutABrowserSelectionsAndMenusSucceedWithoutPausing)
{
    // Without a browser the command cannot be sent. The replay reports an assertion yet answers
    // true, and it must not pause or wait for a menu, as no completion would ever arrive.
    view->SetWebBrowser(nullptr);
    for (const char* record : {"SELECTION 1 0 1 3", "CONTEXT_MENU 1"})
    {
        Forget();
        EXPECT_TRUE(handler->ReplayRecord(record)) << record;
        EXPECT_EQ(Assertions(), std::vector<std::string>{"Always condition false: pWebBrowser != nullptr"})
            << record;
        EXPECT_EQ(Vosk::Macro::PlaybackPauseDepth(), 0) << record;
        EXPECT_FALSE(handler->IsContextMenuReplayPending()) << record;
    }
    // Puts the fixture's browser back so that the teardown finds the view as SetUp left it.
    view->SetWebBrowser(&browser);
}

} // namespace
