/*
 * Sends page events to an editor and checks what the host side sees of mouse releases, accelerator
 * keys and script errors. Usually a test wraps a JSON payload in an envelope, passes it to Event
 * and then reads a recorder: a mouse-up observer, the list of accelerator requests, the log lines
 * or the reported assertions. The tests that need the answer of ProcessEvent create the event
 * handler themselves instead. The request list, the hooks, the log and the checking level do not
 * belong to the fixture object, so its SetUp and TearDown reset them between tests.
 */
#include "EventHandlerTestSupport.hxx"
#include "vosk/MT.hxx"
#include "vosk/SM.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"

#include <memory>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// Adds the reset of shared state to the browser fixture. A test may leave observers, handlers and
// a changed checking level behind, since TearDown takes them all back.
class PageEvents : public BlockWithBrowserTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the editor exists for as long
        // as this class works with it.
        BlockWithBrowserTest::SetUp();
        Vosk::KWUI::ClearAcceleratorRequests();
        Vosk::Error::ClearLogLines();
        // Saved before a test body runs, because the script error tests overwrite this global.
        savedCheckingLevel = MACH__checking_level;
    }
    void TearDown() override
    {
        // The observers are locals of the test bodies and are already destroyed here, so the
        // editor must drop its pointer before anything else can reach it.
        editor->SetMouseUpEventObserver(nullptr);
        Vosk::KWUI::ClearAcceleratorRequests();
        // The handler and the navigator may be lambdas that captured locals of the test by
        // reference; leaving them installed would let a later event call into dead variables.
        Vosk::KWUI::SetAcceleratorHandler(nullptr);
        Vosk::KWUI::SetFocusNavigator(nullptr);
        Vosk::Error::ClearLogLines();
        Vosk::Error::ClearReportedAssertions();
        MACH__checking_level = savedCheckingLevel;
        BlockWithBrowserTest::TearDown();
    }
    // Builds the event for one key press. The three flags, the key and the code go into a JSON
    // object whose text becomes the payload, so quotes or a tab character in a key are escaped by
    // the JSON library.
    static std::string Accelerator(bool ctrl, bool shift, bool alt, const std::string& key,
                                   const std::string& code)
    {
        return Envelope(
            "OnAccelerator",
            nlohmann::ordered_json{
                {"ctrlKey", ctrl}, {"shiftKey", shift}, {"altKey", alt}, {"key", key}, {"code", code}}
                .dump());
    }
    // Checking level found in SetUp and put back in TearDown.
    int savedCheckingLevel = 0;
};

} // namespace

// Follows one mouse release from the payload to the observer. The window is not in the payload: it
// comes from the dialog item the view is bound to.
TEST_F(PageEvents, MouseUpTellsTheObserverWithTheBlocksWindow)
{
    RecordingMouseUpObserver observer;
    editor->SetMouseUpEventObserver(&observer);
    // Only the address matters; it stands for a native window and is compared as a pointer at the
    // end.
    int window = 0;
    // The view and the items must use the same index, 3, or the lookup would not end at the window
    // set below.
    view->SetBrowserDialogItemIndex(3);
    {
        // The event is sent inside this scope, while the items object that received the window is
        // still alive.
        Vosk::MT::DialogItems items(dialog.GetDialogData());
        items.SetNativeWindow(3, &window);
        Event(ObjectEnvelope(
            "OnMouseUp",
            R"({"isSelectionChanged":true,"isRangeSelected":true,"mouseButton":0,"cursorX":120,"cursorY":-4})"));
    }
    // Asserted rather than expected, because the next line indexes the first entry.
    ASSERT_EQ(observer.seen.size(), 1u);
    const auto& seen = observer.seen[0];
    EXPECT_TRUE(seen.selectionChanged);
    EXPECT_TRUE(seen.rangeSelected);
    EXPECT_EQ(seen.button, WYSIWYGMouseUpEventData::Left);
    EXPECT_EQ(seen.x, 120);
    EXPECT_EQ(seen.y, -4);
    EXPECT_EQ(seen.window, &window);
}

// Checks how the button is read from odd payloads. The value counts as a number and not as text:
// 2.0 gives 2, while 1.5, "1" and true all give 3, which is None.
TEST_F(PageEvents, MouseButtonOutsideTheDomNumbersIsNone)
{
    RecordingMouseUpObserver observer;
    editor->SetMouseUpEventObserver(&observer);
    struct Case
    {
        const char* json;
        int button;
    };
    // Present but no DOM button number: none. Missing: the left button.
    const Case cases[] = {
        {R"({"mouseButton":7})", 3},    {R"({"mouseButton":-1})", 3},
        {R"({"mouseButton":9})", 3},    {R"({"mouseButton":7.5})", 3},
        {R"({"mouseButton":1.5})", 3},  {R"({"mouseButton":"x"})", 3},
        {R"({"mouseButton":"1"})", 3},  {R"({"mouseButton":null})", 3},
        {R"({"mouseButton":true})", 3}, {R"({"mouseButton":[0]})", 3},
        {R"({"mouseButton":1e10})", 3}, {R"({"mouseButton":1})", 1},
        {R"({"mouseButton":2})", 2},    {R"({"mouseButton":2.0})", 2},
        {R"({"mouseButton":0})", 0},    {"{}", 0},
        {R"({"cursorX":3})", 0},
    };
    // All events go to one observer, so entry i of its list belongs to case i; the size check
    // below makes the indexing valid.
    for (const Case& c : cases)
        Event(ObjectEnvelope("OnMouseUp", c.json));
    ASSERT_EQ(observer.seen.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(observer.seen[i].button, cases[i].button) << cases[i].json;
    // Entry 15 is the empty object and entry 16 holds only cursorX, so these lines check the
    // defaults of the other members: false and 0.
    EXPECT_FALSE(observer.seen[15].selectionChanged);
    EXPECT_EQ(observer.seen[15].x, 0);
    EXPECT_EQ(observer.seen[16].x, 3);
}

// Covers two ways for a mouse release to end quietly: a full payload with nobody listening, then a
// listener with an empty payload. The empty script list shows that nothing is sent back to the
// page either.
TEST_F(PageEvents, MouseUpWithoutObserverOrPayloadDoesNothing)
{
    Event(ObjectEnvelope("OnMouseUp", R"({"mouseButton":0})"));
    RecordingMouseUpObserver observer;
    editor->SetMouseUpEventObserver(&observer);
    Event(Envelope("OnMouseUp", ""));
    EXPECT_TRUE(observer.seen.empty());
    EXPECT_TRUE(Scripts().empty());
}

// Checks the event data as a value type. Its operator new takes one block from the SM allocator,
// and a copy stays usable after the source is gone.
TEST_F(PageEvents, MouseUpDataCopiesAndLivesInHostMemory)
{
    int window = 0;
    // Compared as a difference, since other live objects may already hold blocks.
    const std::size_t before = SM_ask_outstanding_blocks();
    auto* data =
        new WYSIWYGMouseUpEventData(R"({"isRangeSelected":true,"mouseButton":2,"cursorX":5})", &window);
    EXPECT_EQ(SM_ask_outstanding_blocks(), before + 1);
    const WYSIWYGMouseUpEventData copy(*data);
    delete data;
    // The copy is still alive here, yet the count is back at its start, so a copy on the stack
    // holds no block of its own.
    EXPECT_EQ(SM_ask_outstanding_blocks(), before);
    EXPECT_TRUE(copy.IsRangeSelected());
    EXPECT_EQ(copy.GetMouseButton(), WYSIWYGMouseUpEventData::Right);
    // The payload has no cursorY, so y takes its default of 0.
    EXPECT_EQ(copy.GetCursorPoint(), Vosk::UITools::Point(5, 0));
    EXPECT_EQ(copy.GetWYSIWYGNativeWindow(), &window);
    WYSIWYGMouseUpEventData assigned(R"({"mouseButton":9})", nullptr);
    EXPECT_EQ(assigned.GetMouseButton(), WYSIWYGMouseUpEventData::None);
    // Starts from None and ends at Right, which shows that assignment replaces the earlier button.
    assigned = copy;
    EXPECT_EQ(assigned.GetMouseButton(), WYSIWYGMouseUpEventData::Right);
}

// Walks the table of special keys. The bits double from row to row, from 0x2 for PageUp to
// 0x2000000 for Tab, and the name sent is the table's and not the code: ArrowUp becomes "Up
// Arrow".
TEST_F(PageEvents, SpecialKeysAreSentByTheirHostNameAndBit)
{
    struct Case
    {
        const char *code, *keyName;
        std::uint32_t specialKey;
    };
    const Case table[] = {
        {"PageUp", "PgUp", 0x2},
        {"PageDown", "PgDown", 0x4},
        {"Enter", "Enter", 0x8},
        {"ArrowUp", "Up Arrow", 0x10},
        {"ArrowDown", "Down Arrow", 0x20},
        {"ArrowLeft", "Left Arrow", 0x40},
        {"ArrowRight", "Right Arrow", 0x80},
        {"Home", "Home", 0x100},
        {"End", "End", 0x200},
        {"Insert", "Insert", 0x400},
        {"Delete", "Delete", 0x800},
        {"Escape", "Escape", 0x1000},
        {"F1", "F1", 0x2000},
        {"F2", "F2", 0x4000},
        {"F3", "F3", 0x8000},
        {"F4", "F4", 0x10000},
        {"F5", "F5", 0x20000},
        {"F6", "F6", 0x40000},
        {"F7", "F7", 0x80000},
        {"F8", "F8", 0x100000},
        {"F9", "F9", 0x200000},
        {"F10", "F10", 0x400000},
        {"F11", "F11", 0x800000},
        {"F12", "F12", 0x1000000},
        {"Tab", "Tab", 0x2000000},
    };
    // The key is "x" in every event, so a correct name can only have come from the code. Ctrl
    // alone gives the modifier value 1 expected below.
    for (const Case& c : table)
        Event(Accelerator(true, false, false, "x", c.code));
    ASSERT_EQ(Vosk::KWUI::AcceleratorRequests().size(), std::size(table));
    for (std::size_t i = 0; i < std::size(table); ++i)
        EXPECT_EQ(Vosk::KWUI::AcceleratorRequests()[i],
                  (Vosk::KWUI::AcceleratorRequest{table[i].keyName, table[i].specialKey, 1}))
            << table[i].code;
}

// Checks the other path: when the code is not in the special table, the page's key is sent with a
// special key of 0. The modifier bits are Ctrl 1, Alt 2 and Shift 4, so Ctrl+Shift gives 5 and all
// three give 7.
TEST_F(PageEvents, OrdinaryKeysAreSentByTheirPageNameWithTheModifierBits)
{
    struct Case
    {
        bool ctrl, shift, alt;
        const char *key, *code;
        Vosk::KWUI::AcceleratorRequest expected;
    };
    const Case cases[] = {
        {true, true, false, "S", "KeyS", {"S", 0, 5}},
        {false, false, true, "Escape", "Escape", {"Escape", 4096, 2}},
        {true, true, true, "=", "Equal", {"=", 0, 7}},
        {false, true, false, "f5", "F5", {"F5", 131072, 4}}, // the code decides, not the key
        {false, false, false, "A", "f5", {"A", 0, 0}},       // codes compare exactly
    };
    for (const Case& c : cases)
        Event(Accelerator(c.ctrl, c.shift, c.alt, c.key, c.code));
    Event(Envelope("OnAccelerator", "garbled")); // the defaults: no key, no modifiers
    // One request more than there are cases, for the garbled payload: it still produces a request,
    // made of defaults.
    ASSERT_EQ(Vosk::KWUI::AcceleratorRequests().size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Vosk::KWUI::AcceleratorRequests()[i], cases[i].expected) << i;
    EXPECT_EQ(Vosk::KWUI::AcceleratorRequests().back(), (Vosk::KWUI::AcceleratorRequest{"", 0, 0}));
}

// Shows that the result of the installed handler becomes the result of ProcessEvent.
TEST_F(PageEvents, AcceleratorHandlerAnswersWhetherTheHostRanACommand)
{
    Vosk::KWUI::SetAcceleratorHandler([](const Vosk::KWUI::AcceleratorRequest& r)
                                      { return r.keyName == "F5"; });
    // Key and code disagree on purpose. The handler compares with "F5", so it answers true only if
    // the name was taken from the code.
    auto f5 = WYSIWYGEventHandlerFactory::CreateEventHandler(
        "OnAccelerator", R"({"ctrlKey":true,"code":"F5","key":"t"})", editor);
    auto s = WYSIWYGEventHandlerFactory::CreateEventHandler("OnAccelerator", R"({"key":"S","code":"KeyS"})",
                                                            editor);
    // Creation can answer a null pointer, so both are checked before they are dereferenced.
    ASSERT_TRUE(f5 && s);
    EXPECT_TRUE(f5->ProcessEvent());
    EXPECT_FALSE(s->ProcessEvent());
}

// Checks the order of the two receivers for Tab. The accelerator handler is asked first; only if
// it declines, and the modifiers are none or Shift alone, is the navigator called, with true for
// forward and false for backward.
TEST_F(PageEvents, TabAndShiftTabThatNoAcceleratorTookMoveTheFocusThroughTheDialogsNavigator)
{
    std::vector<bool> moves; // forward or not, one per call of the navigator
    bool moved = true;       // what the navigator answers
    Vosk::KWUI::SetFocusNavigator(
        [&](bool forward)
        {
            moves.push_back(forward);
            return moved;
        });
    bool tabBound = false; // the host's accelerator table binds Ctrl+Tab, and Tab when this is set
    Vosk::KWUI::SetAcceleratorHandler(
        [&](const Vosk::KWUI::AcceleratorRequest& r)
        {
            // Ctrl+Tab has modifiers 1 and is taken; Ctrl+Shift+Tab has 5 and is declined, as is
            // plain Tab until tabBound is set.
            return r.specialKey == KWUI_SPECIAL_KEY_TAB &&
                   (r.modifiers == KWUI_MODIFIER_CTRL || (tabBound && r.modifiers == 0));
        });
    // Runs one key press and returns whether it was handled. A null handler counts as unhandled,
    // through the short circuit in the return.
    const auto run = [&](bool ctrl, bool shift, bool alt, const char* key, const char* code)
    {
        const std::string payload = nlohmann::ordered_json{
            {"ctrlKey", ctrl},
            {"shiftKey", shift},
            {"altKey", alt},
            {"key", key},
            {"code", code}}.dump();
        auto handler = WYSIWYGEventHandlerFactory::CreateEventHandler("OnAccelerator", payload, editor);
        return handler && handler->ProcessEvent();
    };
    struct Case
    {
        const char* name;
        bool ctrl, shift, alt;
        const char* code;
        bool handled;
        // An empty list means that the navigator must not be called at all, which differs from a
        // call that moves nothing.
        std::vector<bool> moves; // the navigator's calls
    };
    const Case cases[] = {
        {"Tab", false, false, false, "Tab", true, {true}},
        {"Shift+Tab", false, true, false, "Tab", true, {false}},
        {"Ctrl+Tab, the host's accelerator", true, false, false, "Tab", true, {}},
        {"Ctrl+Shift+Tab", true, true, false, "Tab", false, {}},
        {"Alt+Tab", false, false, true, "Tab", false, {}},
        {"Alt+Shift+Tab", false, true, true, "Tab", false, {}},
        // The key decides by its code: a tab character under another key is none.
        {"a tab character with another code", false, false, false, "KeyI", false, {}},
    };
    for (const Case& c : cases)
    {
        // The navigator appends to one shared list, so it is emptied before each run.
        moves.clear();
        EXPECT_EQ(run(c.ctrl, c.shift, c.alt, "\t", c.code), c.handled) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
    // The navigator finds no other control: Tab stays unhandled.
    moves.clear();
    moved = false;
    EXPECT_FALSE(run(false, false, false, "\t", "Tab"));
    // The navigator was asked once and declined, and its answer became the result of the event.
    EXPECT_EQ(moves, std::vector<bool>{true});
    // The host's table takes Tab itself: the focus stays.
    moves.clear();
    moved = true;
    tabBound = true;
    EXPECT_TRUE(run(false, false, false, "\t", "Tab"));
    EXPECT_TRUE(moves.empty());
    // Without a navigator nothing moves and nothing is handled.
    Vosk::KWUI::SetFocusNavigator(nullptr);
    tabBound = false;
    EXPECT_FALSE(run(false, true, false, "\t", "Tab"));
    // The request was recorded although nothing handled it, so recording does not depend on the
    // outcome.
    EXPECT_EQ(Vosk::KWUI::AcceleratorRequests().back(),
              (Vosk::KWUI::AcceleratorRequest{"Tab", KWUI_SPECIAL_KEY_TAB, KWUI_MODIFIER_SHIFT}));
}

// With a checking level of 1, one script error has two effects: an assertion that carries the
// message, and five log lines framed by a start and an end line.
TEST_F(PageEvents, ScriptErrorIsReportedAndLoggedWhenChecking)
{
    MACH__checking_level = 1;
    Event(ObjectEnvelope(
        "OnError", R"({"name":"TypeError","message":"x is undefined","trackBack":"at f (p:1)\nat g"})"));
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "x is undefined");
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].source,
              "src/wysiwygui/no/ind/AnnotUI_WYSIWYGErrorEventHandler.cpp");
    // The line break inside the stack text is kept, so that one log entry spans two lines.
    EXPECT_EQ(Vosk::Error::LogLines(),
              (std::vector<std::string>{"*** WYSIWYG JS Error Log Starts ***\n", "Name : TypeError\n",
                                        "Message : x is undefined\n", "TraceBack : at f (p:1)\nat g\n",
                                        "*** WYSIWYG JS Error Log Ends ***\n"}));
}

// Level 2 logs as level 1 does, so the level is a threshold. The payload has no stack, and the
// line still appears with an empty value, which keeps the log at five entries.
TEST_F(PageEvents, ScriptErrorWithEmptyStackStillLogsTheTraceBackLine)
{
    MACH__checking_level = 2;
    Event(ObjectEnvelope("OnError", R"({"name":"Error","message":"m"})"));
    ASSERT_EQ(Vosk::Error::LogLines().size(), 5u);
    EXPECT_EQ(Vosk::Error::LogLines()[3], "TraceBack : \n");
}

// Each half removes one condition: first a full payload at level 0, then an empty payload at level
// 1. Neither may log or assert.
TEST_F(PageEvents, ScriptErrorIsIgnoredBelowCheckingLevelOneOrWithoutPayload)
{
    MACH__checking_level = 0;
    Event(ObjectEnvelope("OnError", R"({"name":"Error","message":"m","trackBack":"s"})"));
    MACH__checking_level = 1;
    Event(Envelope("OnError", ""));
    EXPECT_TRUE(Vosk::Error::LogLines().empty());
    EXPECT_TRUE(Vosk::Error::ReportedAssertions().empty());
}

// Texts from the page must reach the log and the assertion as data. Read as a printf format, "%s"
// or "%n" would take arguments that were never passed, which is undefined behavior; here they have
// to come out unchanged.
TEST_F(PageEvents, ScriptErrorMessageIsNeverUsedAsAFormat)
{
    MACH__checking_level = 1;
    Event(ObjectEnvelope("OnError", R"({"name":"%s%n","message":"%s %d %n","trackBack":"%x"})"));
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "%s %d %n");
    // Index 0 is the start line of the frame, so the name stands at index 1.
    EXPECT_EQ(Vosk::Error::LogLines()[1], "Name : %s%n\n");
}
