// The Windows keyboard input builder and dispatcher over a recording stand-in for the Windows calls:
// which inputs a replayed key becomes for each state of the modifier keys, and how they are sent.

#include "vosk/WindowsKeyboardInput.hxx"

#include "vosk/KeyboardInput.hxx"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vosk::KeyboardInput;

// Keys down and locks on as the test says; a layout with a few keys; every call recorded.
class FakeWindowsKeyboard : public IWindowsKeyboardApi
{
public:
    std::map<int, std::int16_t> states;          // virtual key -> GetKeyState answer
    std::map<char, std::int16_t> layout;         // character -> VkKeyScanExA answer
    std::map<std::uint32_t, std::uint32_t> scan; // virtual key -> scan code
    // One entry for each Send call, so its size tells how many calls were made and not how many
    // key events they held.
    std::vector<std::vector<KeyInput>> sent;
    // The pointers are only stored and compared, never dereferenced, so a test can pass the
    // address of any local variable as a window.
    std::vector<void*> raised;
    std::vector<std::string> calls; // in order: "raise", "send"

    // A key missing from the map reads as 0, neither down nor toggled, so a test lists only the
    // keys that are held or switched on.
    std::int16_t KeyState(int virtualKey) override
    {
        const auto it = states.find(virtualKey);
        return it == states.end() ? 0 : it->second;
    }
    // -1 is the VkKeyScanEx answer for a character that no key of the layout types. The capital Z
    // case (code 90) depends on it to reach the fallback by virtual key.
    std::int16_t LayoutKeyForCharacter(char character) override
    {
        const auto it = layout.find(character);
        return it == layout.end() ? -1 : it->second;
    }
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override
    {
        const auto it = scan.find(virtualKey);
        return it == scan.end() ? 0 : it->second;
    }
    // Reports the whole list as inserted, as SendInput does on success, so the tests here never
    // exercise a partial send.
    std::uint32_t Send(const std::vector<KeyInput>& inputs) override
    {
        sent.push_back(inputs);
        calls.push_back("send");
        return static_cast<std::uint32_t>(inputs.size());
    }
    bool RaiseWindow(void* window) override
    {
        raised.push_back(window);
        calls.push_back("raise");
        return true;
    }
};

// GetKeyState reports a held key in the top bit of its 16-bit answer, which makes the value
// negative, and the toggle state of a lock key in the lowest bit. The two are independent, so a
// case can combine them or set just one.
constexpr std::int16_t kDown = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kToggled = 1;

// The initializers give virtual key, scan code and flags in that order. An event with no flags is
// a press by virtual key.
KeyInput Down(std::uint16_t vk)
{
    return {vk, 0, 0};
}
KeyInput Up(std::uint16_t vk)
{
    return {vk, 0, kKeyUp};
}
// With the scan code flag set, the key is identified by its scan code and the virtual key stays 0.
// Comparisons with the builder's output therefore also check that it leaves the virtual key empty.
KeyInput ScanDown(std::uint16_t sc)
{
    return {0, sc, kScanCode};
}
KeyInput ScanUp(std::uint16_t sc)
{
    return {0, sc, kScanCode | kKeyUp};
}

// The low byte of a layout answer is the virtual key and the high byte the shift state. For '@',
// 0x0132 splits into shift state 1 and virtual key 0x32, and the scan map then turns 0x32 into
// scan code 0x03. The scan map is keyed by virtual key, not by character.
std::shared_ptr<FakeWindowsKeyboard> UsKeyboard()
{
    auto keyboard = std::make_shared<FakeWindowsKeyboard>();
    // 'A' is the A key (scan code 0x1E), '1' the 1 key (0x02); '@' needs Shift on the 2 key.
    keyboard->layout = {{'A', 0x41}, {'1', 0x31}, {'@', 0x0132}};
    keyboard->scan = {{0x41, 0x1E}, {0x31, 0x02}, {0x32, 0x03}};
    return keyboard;
}

struct BuilderCase
{
    const char* name;
    std::map<int, std::int16_t> states;
    std::int32_t keyCode;
    std::vector<KeyModifier> modifiers;
    std::vector<KeyInput> expected;
};

TEST(WindowsKeyboardInputBuilder, ModifiersAroundTheKeyFollowTheCurrentStateOfEachModifierKey)
{
    const std::vector<BuilderCase> cases = {
        {"Shift wanted, everything released and off",
         {},
         65,
         {KeyModifier::Shift},
         {Down(16), ScanDown(0x1E), ScanUp(0x1E), Up(16)}},
        {"Shift wanted while Caps Lock and Num Lock are on: both locks are switched off",
         {{20, kToggled}, {144, kToggled}},
         65,
         {KeyModifier::Shift},
         {Down(16), Down(20), Down(144), ScanDown(0x1E), ScanUp(0x1E), Up(16), Up(20), Up(144)}},
        {"Shift wanted and already held: nothing changes around the key",
         {{16, kDown}},
         65,
         {KeyModifier::Shift},
         {ScanDown(0x1E), ScanUp(0x1E)}},
        {"Shift held but not wanted: released for the key and pressed again after",
         {{16, kDown}},
         65,
         {},
         {Up(16), ScanDown(0x1E), ScanUp(0x1E), Down(16)}},
        {"Ctrl and Alt held, Shift wanted: Ctrl and Alt let go around the key, Shift held around it",
         {{17, kDown}, {18, kDown}},
         65,
         {KeyModifier::Shift},
         {Up(17), Up(18), Down(16), ScanDown(0x1E), ScanUp(0x1E), Down(17), Down(18), Up(16)}},
        {"Ctrl held but not wanted for Backspace: the key is no Ctrl+Backspace",
         {{17, kDown}},
         8,
         {},
         {Up(17), Down(8), Up(8), Down(17)}},
        {"every modifier wanted from nothing: Ctrl, Alt, Shift, Caps Lock, Num Lock",
         {},
         49,
         {KeyModifier::NumLock, KeyModifier::CapsLock, KeyModifier::Shift, KeyModifier::Alt,
          KeyModifier::Ctrl},
         {Down(17), Down(18), Down(16), Down(20), Down(144), ScanDown(0x02), ScanUp(0x02), Up(17), Up(18),
          Up(16), Up(20), Up(144)}},
        {"Caps Lock wanted and on, Num Lock on but not wanted",
         {{20, static_cast<std::int16_t>(kToggled | kDown)}, {144, kToggled}},
         65,
         {KeyModifier::CapsLock},
         {Down(144), ScanDown(0x1E), ScanUp(0x1E), Up(144)}},
        {"a lock key held down but toggled off counts as off",
         {{20, kDown}},
         65,
         {KeyModifier::CapsLock},
         {Down(20), ScanDown(0x1E), ScanUp(0x1E), Up(20)}},
        {"Enter: down and up by virtual key", {}, 13, {}, {Down(13), Up(13)}},
        {"Backspace with Ctrl", {}, 8, {KeyModifier::Ctrl}, {Down(17), Down(8), Up(8), Up(17)}},
        {"a key code above 255 keeps its low byte as virtual key", {}, 0x100 + 46, {}, {Down(46), Up(46)}},
        {"Shift pressed alone, as the page records it",
         {},
         16,
         {KeyModifier::Shift},
         {Down(16), Down(16), Up(16), Up(16)}},
        {"'@' (code 64) takes the layout key's virtual key, not its shift state",
         {},
         64,
         {},
         {ScanDown(0x03), ScanUp(0x03)}},
        {"a capital letter no key of the layout types: its own virtual key", {}, 90, {}, {Down(90), Up(90)}},
    };
    for (const BuilderCase& c : cases)
    {
        auto keyboard = UsKeyboard();
        keyboard->states = c.states;
        WindowsKeyboardInputBuilder builder(keyboard);
        builder.AddKeyWithModifiers(c.keyCode, c.modifiers);
        EXPECT_EQ(builder.GetInputs(), c.expected) << c.name;
        EXPECT_TRUE(keyboard->sent.empty()) << c.name << ": building sends nothing";
    }
}

// Codes 47 and 91 lie just outside the range 48 to 90 and are expected by virtual key. Inside it,
// code 49 is looked up as the character '1', giving virtual key 0x31 and from that scan code 0x02.
TEST(WindowsKeyboardInputBuilder, CharacterKeysGoDownAndUpByScanCodeAndOtherKeysByVirtualKey)
{
    struct Case
    {
        std::int32_t keyCode;
        std::vector<KeyInput> expected;
    };
    const std::vector<Case> cases = {
        {48 - 1, {Down(47), Up(47)}},         // below the character codes
        {49, {ScanDown(0x02), ScanUp(0x02)}}, // '1'
        {65, {ScanDown(0x1E), ScanUp(0x1E)}}, // 'A'
        {91, {Down(91), Up(91)}},             // above them
        {188, {Down(188), Up(188)}},          // the comma key ("<" with Shift)
    };
    for (const Case& c : cases)
    {
        WindowsKeyboardInputBuilder builder(UsKeyboard());
        builder.AddKey(c.keyCode);
        EXPECT_EQ(builder.GetInputs(), c.expected) << c.keyCode;
    }
    // Adding the two halves separately gives one event each, here by virtual key, and the builder
    // keeps them in the order they were added.
    WindowsKeyboardInputBuilder builder(UsKeyboard());
    builder.AddKeyDown(16);
    builder.AddKeyUp(16);
    EXPECT_EQ(builder.GetInputs(), (std::vector<KeyInput>{Down(16), Up(16)}));
}

// The window has to be raised before the send, because SendInput takes no target window and its
// events go to whichever window has the keyboard focus. Passing the list in one call also keeps
// other input from being interleaved with it.
TEST(WindowsInputDispatcher, RaisesTheWindowAndSendsAllInputsInOneCall)
{
    auto keyboard = UsKeyboard();
    WindowsKeyboardInputBuilder builder(keyboard);
    builder.AddKeyWithModifiers(65, {KeyModifier::Shift});
    int window = 0;
    WindowsInputDispatcher(keyboard).Dispatch(&window, builder);
    EXPECT_EQ(keyboard->calls, (std::vector<std::string>{"raise", "send"}));
    EXPECT_EQ(keyboard->raised, std::vector<void*>{&window});
    ASSERT_EQ(keyboard->sent.size(), 1u);
    // The builder still returns its full list after the dispatch, so dispatching does not consume
    // the inputs.
    EXPECT_EQ(keyboard->sent[0], builder.GetInputs());
}

// The two conditions are independent: an empty list still raises the window, and a null window
// still lets the inputs be sent.
TEST(WindowsInputDispatcher, EmptyListSendsNothingAndNullWindowIsNotRaised)
{
    auto keyboard = UsKeyboard();
    WindowsKeyboardInputBuilder empty(keyboard);
    int window = 0;
    WindowsInputDispatcher(keyboard).Dispatch(&window, empty);
    EXPECT_EQ(keyboard->calls, std::vector<std::string>{"raise"});

    // Clearing the records lets the checks below see only what the second dispatch does.
    keyboard->calls.clear();
    keyboard->raised.clear();
    WindowsKeyboardInputBuilder enter(keyboard);
    enter.AddKey(13);
    WindowsInputDispatcher(keyboard).Dispatch(nullptr, enter);
    EXPECT_EQ(keyboard->calls, std::vector<std::string>{"send"});
    EXPECT_TRUE(keyboard->raised.empty());
}

// The installed factory is state shared by the whole process, so it has to be set before the two
// create functions are called and is reset at the end.
TEST(WindowsKeyboardInputFactory, InstalledFactoryMakesBuildersAndDispatchersOverTheApi)
{
    auto keyboard = UsKeyboard();
    SetKeyboardInputFactory(WindowsKeyboardInputFactory(keyboard));
    auto builder = CreateKeyboardInputBuilder();
    auto dispatcher = CreateInputDispatcher();
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(dispatcher, nullptr);
    // No modifier is wanted and none is on in this keyboard, so Enter becomes just its own down
    // and up.
    builder->AddKeyWithModifiers(13, {});
    dispatcher->Dispatch(nullptr, *builder);
    ASSERT_EQ(keyboard->sent.size(), 1u);
    EXPECT_EQ(keyboard->sent[0], (std::vector<KeyInput>{Down(13), Up(13)}));
    // An empty factory uninstalls the current one, after which both create functions return null.
    // Callers therefore need a null check whenever no factory may be installed.
    SetKeyboardInputFactory({});
    EXPECT_EQ(CreateKeyboardInputBuilder(), nullptr);
    EXPECT_EQ(CreateInputDispatcher(), nullptr);
}

} // namespace
