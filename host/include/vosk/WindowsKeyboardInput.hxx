#pragma once
// Synthetic keyboard input the Windows way: the builder and dispatcher of KeyboardInput.hxx over the
// few Windows keyboard calls they need. The calls sit behind IWindowsKeyboardApi, so that the same
// logic runs on the real calls (Windows), on a recording stand-in (tests) and on the Qt host's
// stand-in, which delivers the inputs as Qt key events.

#include "vosk/KeyboardInput.hxx"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vosk::KeyboardInput
{

// The Windows keyboard calls, one operation each.
class IWindowsKeyboardApi
{
public:
    virtual ~IWindowsKeyboardApi() = default;
    // GetKeyState(virtualKey): the high bit is set while the key is down, the low bit while it is
    // toggled on (Caps Lock, Num Lock).
    virtual std::int16_t KeyState(int virtualKey) = 0;
    // VkKeyScanExA(character, GetKeyboardLayout(0)): the key that types the character in the
    // current layout, its virtual key in the low byte and the shift state in the high byte; -1 when
    // no key of the layout types it.
    virtual std::int16_t LayoutKeyForCharacter(char character) = 0;
    // MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC): the key's scan code, 0 when it has none.
    virtual std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) = 0;
    // SendInput: the inputs, in order, as keyboard inputs in one call; answers how many went.
    virtual std::uint32_t Send(const std::vector<KeyInput>& inputs) = 0;
    // SetForegroundWindow(window).
    virtual bool RaiseWindow(void* window) = 0;
};

class WindowsKeyboardInputBuilder : public IKeyboardInputBuilder
{
public:
    explicit WindowsKeyboardInputBuilder(std::shared_ptr<IWindowsKeyboardApi> api);

    void AddKeyDown(std::uint8_t virtualKey) override;
    void AddKeyUp(std::uint8_t virtualKey) override;
    // Presses (Ctrl, Alt, Shift) or toggles (Caps Lock, Num Lock) each modifier key whose state
    // differs from the wanted one, in the order Ctrl, Alt, Shift, Caps Lock, Num Lock; then the key;
    // then releases those modifier keys in the same order.
    void AddKeyWithModifiers(std::int32_t keyCode, const std::vector<KeyModifier>& modifiers) override;
    // Codes 48 to 90 (digits, capital letters and the marks between) are characters: the layout's
    // key for the character, pressed and released by scan code. Other codes are virtual keys,
    // pressed and released.
    void AddKey(std::int32_t keyCode) override;
    const std::vector<KeyInput>& GetInputs() const override { return m_inputs; }

private:
    std::shared_ptr<IWindowsKeyboardApi> m_api;
    std::vector<KeyInput> m_inputs;
};

class WindowsInputDispatcher : public IInputDispatcher
{
public:
    explicit WindowsInputDispatcher(std::shared_ptr<IWindowsKeyboardApi> api);
    void Dispatch(void* nativeWindow, const IKeyboardInputBuilder& builder) override;

private:
    std::shared_ptr<IWindowsKeyboardApi> m_api;
};

// Builders and dispatchers over the api, for SetKeyboardInputFactory.
Factory WindowsKeyboardInputFactory(std::shared_ptr<IWindowsKeyboardApi> api);

#ifdef _WIN32
// The real Windows calls.
std::shared_ptr<IWindowsKeyboardApi> CreateWindowsKeyboardApi();
#endif

} // namespace Vosk::KeyboardInput
