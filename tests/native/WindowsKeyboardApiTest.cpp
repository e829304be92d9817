// The real Windows keyboard calls (CreateWindowsKeyboardApi) under the builder and dispatcher: the
// layout's keys for characters, the lock states, and keys sent into a window of the test and read
// back from its messages. Windows only; the other systems test the same logic over a stand-in
// (WindowsKeyboardInputTest.cpp).
#ifdef _WIN32

#include "vosk/KeyboardInput.hxx"
#include "vosk/WindowsKeyboardInput.hxx"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#ifndef NOMINMAX // the C++ library may have defined it
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace
{

using namespace Vosk::KeyboardInput;

// Whether the program runs under wine, whose input differs from Windows' where the docs say so.
bool UnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// One keyboard message the window received.
struct KeyMessage
{
    UINT message;      // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP or WM_CHAR
    WPARAM value;      // the virtual key, or the character
    unsigned scanCode; // bits 16 to 23 of the message's lParam
    bool operator==(const KeyMessage&) const = default;
};

// A visible top-level window of the test that records the keyboard messages it receives.
class KeyWindow
{
public:
    KeyWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &KeyWindow::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"WysiwygKeyboardApiTest";
        ::RegisterClassW(&windowClass); // fails harmlessly when a former test registered it
        m_window = ::CreateWindowExW(0, windowClass.lpszClassName, L"keyboard test",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr,
                                     windowClass.hInstance, this);
        if (m_window)
        {
            ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            ::ShowWindow(m_window, SW_SHOW);
            ::UpdateWindow(m_window);
        }
    }
    ~KeyWindow()
    {
        if (m_window)
            ::DestroyWindow(m_window);
        Pump(0);
    }
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;

    HWND handle() const { return m_window; }
    void Clear() { m_messages.clear(); }
    // The key messages received so far, and the characters TranslateMessage made of them.
    std::vector<KeyMessage> Keys() const
    {
        std::vector<KeyMessage> keys;
        for (const KeyMessage& m : m_messages)
            if (m.message != WM_CHAR)
                keys.push_back(m);
        return keys;
    }
    std::vector<WPARAM> Characters() const
    {
        std::vector<WPARAM> characters;
        for (const KeyMessage& m : m_messages)
            if (m.message == WM_CHAR)
                characters.push_back(m.value);
        return characters;
    }

    // Handles the thread's messages until the window has count key messages (WM_CHAR not counted) or
    // the time (a bound, in case a message never comes) is up. Waits on the queue, never spins.
    void PumpUntil(std::size_t count, DWORD milliseconds = 5000)
    {
        const ULONGLONG end = ::GetTickCount64() + milliseconds;
        while (Keys().size() < count)
        {
            const ULONGLONG now = ::GetTickCount64();
            if (now >= end)
                break;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
            Pump(0);
        }
        // The characters TranslateMessage makes of the last key come right after it.
        Pump(0);
    }

    static void Pump(int)
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<KeyWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message)
        {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
            if (self)
                self->m_messages.push_back({message, wParam, static_cast<unsigned>((lParam >> 16) & 0xFF)});
            return 0;
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
    }

    HWND m_window = nullptr;
    std::vector<KeyMessage> m_messages;
};

class WindowsKeyboardApi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_api = CreateWindowsKeyboardApi();
        ASSERT_NE(m_api, nullptr);
    }

    // Sends one replayed key the way macro playback does: a fresh builder and dispatcher each.
    std::vector<KeyInput> Replay(HWND window, std::int32_t keyCode, const std::vector<KeyModifier>& modifiers)
    {
        const Factory factory = WindowsKeyboardInputFactory(m_api);
        const std::unique_ptr<IKeyboardInputBuilder> builder = factory.createBuilder();
        builder->AddKeyWithModifiers(keyCode, modifiers);
        factory.createDispatcher()->Dispatch(window, *builder);
        return builder->GetInputs();
    }

    bool Toggled(int virtualKey) { return (m_api->KeyState(virtualKey) & 1) != 0; }
    bool Down(int virtualKey)
    {
        return (static_cast<std::uint16_t>(m_api->KeyState(virtualKey)) & 0x8000) != 0;
    }

    std::shared_ptr<IWindowsKeyboardApi> m_api;
};

TEST_F(WindowsKeyboardApi, LayoutKeysOfCharactersLeadToScanCodesAndBack)
{
    // Every character code the builder looks up (48 to 90): letters and digits are their own virtual
    // keys in the layouts Windows has for Latin scripts, capitals with Shift; each key's scan code
    // leads back to the key.
    for (int code = 48; code <= 90; ++code)
    {
        SCOPED_TRACE(code);
        const std::int16_t key = m_api->LayoutKeyForCharacter(static_cast<char>(code));
        ASSERT_NE(key, -1);
        const auto virtualKey = static_cast<std::uint32_t>(key & 0xFF);
        const int shiftState = (key >> 8) & 0xFF;
        if (code >= 'A' && code <= 'Z')
        {
            EXPECT_EQ(virtualKey, static_cast<std::uint32_t>(code));
            EXPECT_EQ(shiftState & 1, 1) << "a capital letter is typed with Shift";
        }
        if (code >= '0' && code <= '9')
        {
            EXPECT_EQ(virtualKey, static_cast<std::uint32_t>(code));
        }
        const std::uint32_t scanCode = m_api->ScanCodeOfVirtualKey(virtualKey);
        EXPECT_NE(scanCode, 0u);
        EXPECT_EQ(::MapVirtualKeyA(scanCode, MAPVK_VSC_TO_VK), virtualKey);
    }
    // The keys of the US layout, the one wine gives the test's display, by their documented codes.
    if (LOWORD(reinterpret_cast<UINT_PTR>(::GetKeyboardLayout(0))) == 0x0409)
    {
        EXPECT_EQ(m_api->LayoutKeyForCharacter('A'), 0x0141);
        EXPECT_EQ(m_api->LayoutKeyForCharacter('1'), 0x0031);
        EXPECT_EQ(m_api->LayoutKeyForCharacter(';'), VK_OEM_1);
        EXPECT_EQ(m_api->LayoutKeyForCharacter(':'), 0x0100 | VK_OEM_1);
        EXPECT_EQ(m_api->LayoutKeyForCharacter('@'), 0x0100 | '2');
        EXPECT_EQ(m_api->ScanCodeOfVirtualKey('A'), 0x1Eu);
        EXPECT_EQ(m_api->ScanCodeOfVirtualKey(VK_RETURN), 0x1Cu);
        EXPECT_EQ(m_api->ScanCodeOfVirtualKey(VK_SHIFT), 0x2Au);
    }
    // A virtual key that no key of the keyboard has.
    EXPECT_EQ(m_api->ScanCodeOfVirtualKey(0xFF), 0u);
}

TEST_F(WindowsKeyboardApi, AKeyWithShiftArrivesInTheRaisedWindowInOrder)
{
    KeyWindow window;
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(m_api->RaiseWindow(window.handle()));
    EXPECT_EQ(::GetForegroundWindow(), window.handle());
    ::SetFocus(window.handle());
    KeyWindow::Pump(0);
    ASSERT_FALSE(Down(VK_SHIFT));

    // "KEYBOARD 65 1 0 0 0 0": Shift held around the layout's key for "A", sent by scan code.
    const std::vector<KeyInput> inputs = Replay(window.handle(), 65, {KeyModifier::Shift});
    ASSERT_EQ(inputs.size(), 4u);
    window.PumpUntil(4);

    const std::vector<KeyMessage> keys = window.Keys();
    const std::vector<WPARAM> characters = window.Characters();
    const unsigned scanA = m_api->ScanCodeOfVirtualKey('A');
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].value, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[1].scanCode, scanA);
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[2].scanCode, scanA);
    EXPECT_EQ(keys[3].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[3].value, static_cast<WPARAM>(VK_SHIFT));
    if (UnderWine())
    {
        // wine does not derive the virtual key of an input sent by scan code alone: the window
        // receives virtual key 0 and no character (docs/architecture.md).
        EXPECT_EQ(keys[1].value, 0u);
        EXPECT_TRUE(characters.empty());
    }
    else
    {
        EXPECT_EQ(keys[1].value, static_cast<WPARAM>('A'));
        EXPECT_EQ(keys[2].value, static_cast<WPARAM>('A'));
        EXPECT_EQ(characters, std::vector<WPARAM>{'A'});
    }
    // Nothing stays held.
    EXPECT_FALSE(Down(VK_SHIFT));
}

TEST_F(WindowsKeyboardApi, LockStatesAreReadAndSwitchedAroundTheKey)
{
    KeyWindow window;
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(m_api->RaiseWindow(window.handle()));
    ::SetFocus(window.handle());
    KeyWindow::Pump(0);

    for (const auto& [modifier, lockKey] :
         {std::pair{KeyModifier::CapsLock, VK_CAPITAL}, std::pair{KeyModifier::NumLock, VK_NUMLOCK}})
    {
        SCOPED_TRACE(lockKey);
        const bool before = Toggled(lockKey);
        // Enter with the lock in the other state: the lock key goes down and up before Enter's up.
        window.Clear();
        std::vector<KeyModifier> wanted;
        if (!before)
            wanted.push_back(modifier);
        const std::vector<KeyInput> first = Replay(window.handle(), VK_RETURN, wanted);
        const std::vector<KeyInput> expected = {
            {static_cast<std::uint16_t>(lockKey), 0, 0},
            {VK_RETURN, 0, 0},
            {VK_RETURN, 0, kKeyUp},
            {static_cast<std::uint16_t>(lockKey), 0, kKeyUp},
        };
        EXPECT_EQ(first, expected);
        window.PumpUntil(4);
        // The keys by message and virtual key (what scan code an input by virtual key carries is the
        // system's own).
        std::vector<std::pair<UINT, WPARAM>> keys;
        for (const KeyMessage& m : window.Keys())
            keys.emplace_back(m.message, m.value);
        const std::vector<std::pair<UINT, WPARAM>> sent = {{WM_KEYDOWN, static_cast<WPARAM>(lockKey)},
                                                           {WM_KEYDOWN, VK_RETURN},
                                                           {WM_KEYUP, VK_RETURN},
                                                           {WM_KEYUP, static_cast<WPARAM>(lockKey)}};
        EXPECT_EQ(keys, sent);
        EXPECT_EQ(Toggled(lockKey), !before);

        // The same state asked again: the builder reads the new state and leaves the lock alone.
        window.Clear();
        const std::vector<KeyInput> second = Replay(window.handle(), VK_RETURN, wanted);
        EXPECT_EQ(second, (std::vector<KeyInput>{{VK_RETURN, 0, 0}, {VK_RETURN, 0, kKeyUp}}));
        window.PumpUntil(2);
        EXPECT_EQ(Toggled(lockKey), !before);

        // Back as it was: the lock's state then differs from the wanted one again.
        window.Clear();
        std::vector<KeyModifier> original;
        if (before)
            original.push_back(modifier);
        EXPECT_EQ(Replay(window.handle(), VK_RETURN, original).size(), 4u);
        window.PumpUntil(4);
        EXPECT_EQ(Toggled(lockKey), before);
    }
}

TEST_F(WindowsKeyboardApi, SendAnswersHowManyInputsWentAndAHeldKeyIsSeen)
{
    KeyWindow window;
    ASSERT_NE(window.handle(), nullptr);
    ASSERT_TRUE(m_api->RaiseWindow(window.handle()));
    ::SetFocus(window.handle());
    KeyWindow::Pump(0);

    ASSERT_EQ(m_api->Send({{VK_CONTROL, 0, 0}}), 1u);
    window.PumpUntil(1);
    EXPECT_TRUE(Down(VK_CONTROL));
    // Ctrl is held already: a key with Ctrl adds no Ctrl of its own.
    auto held = WindowsKeyboardInputFactory(m_api).createBuilder();
    held->AddKeyWithModifiers(VK_F5, {KeyModifier::Ctrl});
    EXPECT_EQ(held->GetInputs(), (std::vector<KeyInput>{{VK_F5, 0, 0}, {VK_F5, 0, kKeyUp}}));

    ASSERT_EQ(m_api->Send({{VK_CONTROL, 0, kKeyUp}}), 1u);
    window.PumpUntil(2);
    EXPECT_FALSE(Down(VK_CONTROL));
    // Nothing to send is no input.
    EXPECT_EQ(m_api->Send({}), 0u);
}

} // namespace

#endif
