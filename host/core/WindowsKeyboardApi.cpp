// The real Windows keyboard calls behind IWindowsKeyboardApi; other systems compile nothing here.
#ifdef _WIN32

#include "vosk/WindowsKeyboardInput.hxx"

#ifndef NOMINMAX // the C++ library may have defined it
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace Vosk::KeyboardInput
{

namespace
{

class WindowsKeyboardApi final : public IWindowsKeyboardApi
{
public:
    // The high bit says that the key is down, the low bit that a lock key is on; the input builder
    // tests both.
    std::int16_t KeyState(int virtualKey) override { return ::GetKeyState(virtualKey); }
    std::int16_t LayoutKeyForCharacter(char character) override
    {
        // The low byte is the virtual key and the high byte the shift state; -1 means the layout
        // has no key for the character. Layout 0 is that of the calling thread.
        return ::VkKeyScanExA(character, ::GetKeyboardLayout(0));
    }
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override
    {
        return ::MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    }
    std::uint32_t Send(const std::vector<KeyInput>& inputs) override
    {
        std::vector<INPUT> records(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i)
        {
            records[i].type = INPUT_KEYBOARD;
            records[i].ki.wVk = inputs[i].virtualKey;
            records[i].ki.wScan = inputs[i].scanCode;
            // Passed on unchanged, so the flags must be the Win32 KEYEVENTF bits.
            records[i].ki.dwFlags = inputs[i].flags;
            // Zero lets the system supply the time stamp.
            records[i].ki.time = 0;
            records[i].ki.dwExtraInfo = 0;
        }
        // Returns how many events were inserted, which may be fewer than asked for.
        return ::SendInput(static_cast<UINT>(records.size()), records.data(), sizeof(INPUT));
    }
    bool RaiseWindow(void* window) override
    {
        return ::SetForegroundWindow(static_cast<HWND>(window)) != FALSE;
    }
};

} // namespace

std::shared_ptr<IWindowsKeyboardApi> CreateWindowsKeyboardApi()
{
    return std::make_shared<WindowsKeyboardApi>();
}

} // namespace Vosk::KeyboardInput

#endif
