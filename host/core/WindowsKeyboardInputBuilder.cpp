#include "vosk/WindowsKeyboardInput.hxx"

#include <algorithm>
#include <utility>

namespace Vosk::KeyboardInput
{

namespace
{

constexpr std::int32_t kFirstCharacterCode = 48; // '0'
constexpr std::int32_t kLastCharacterCode = 90;  // 'Z'

struct ModifierKey
{
    KeyModifier modifier;
    std::uint8_t virtualKey;
    bool isLock; // toggled on or off, rather than held
};

// The order in which modifier keys are brought into their wanted state.
constexpr ModifierKey kModifierKeys[] = {
    {KeyModifier::Ctrl, kVkControl, false},   {KeyModifier::Alt, kVkMenu, false},
    {KeyModifier::Shift, kVkShift, false},    {KeyModifier::CapsLock, kVkCapital, true},
    {KeyModifier::NumLock, kVkNumLock, true},
};

} // namespace

WindowsKeyboardInputBuilder::WindowsKeyboardInputBuilder(std::shared_ptr<IWindowsKeyboardApi> api)
    : m_api(std::move(api))
{
}

void WindowsKeyboardInputBuilder::AddKeyDown(std::uint8_t virtualKey)
{
    m_inputs.push_back({virtualKey, 0, 0});
}

void WindowsKeyboardInputBuilder::AddKeyUp(std::uint8_t virtualKey)
{
    m_inputs.push_back({virtualKey, 0, kKeyUp});
}

void WindowsKeyboardInputBuilder::AddKeyWithModifiers(std::int32_t keyCode,
                                                      const std::vector<KeyModifier>& modifiers)
{
    struct Toggle
    {
        std::uint8_t virtualKey;
        bool release; // a held modifier that is not wanted: let go for the key, held again after
    };
    std::vector<Toggle> toggles;
    for (const ModifierKey& key : kModifierKeys)
    {
        const bool wanted = std::find(modifiers.begin(), modifiers.end(), key.modifier) != modifiers.end();
        const std::int16_t state = m_api ? m_api->KeyState(key.virtualKey) : 0;
        const bool current =
            key.isLock ? (state & 1) != 0 : (static_cast<std::uint16_t>(state) & 0x8000) != 0;
        if (wanted != current)
            toggles.push_back({key.virtualKey, !key.isLock && current});
    }
    for (const Toggle& toggle : toggles)
        toggle.release ? AddKeyUp(toggle.virtualKey) : AddKeyDown(toggle.virtualKey);
    AddKey(keyCode);
    // Back in the order changed: a lock key's press has flipped its lock already, and a modifier the
    // user holds is held again.
    for (const Toggle& toggle : toggles)
        toggle.release ? AddKeyDown(toggle.virtualKey) : AddKeyUp(toggle.virtualKey);
}

void WindowsKeyboardInputBuilder::AddKey(std::int32_t keyCode)
{
    if (keyCode >= kFirstCharacterCode && keyCode <= kLastCharacterCode && m_api)
    {
        const std::int16_t layoutKey = m_api->LayoutKeyForCharacter(static_cast<char>(keyCode));
        if (layoutKey != -1)
        {
            const std::uint8_t virtualKey = static_cast<std::uint8_t>(layoutKey & 0xFF);
            const auto scanCode = static_cast<std::uint16_t>(m_api->ScanCodeOfVirtualKey(virtualKey));
            // The key goes down and up again: a key left down is still held for the system, and the
            // page reports what a key typed only when it is released.
            m_inputs.push_back({0, scanCode, kScanCode});
            m_inputs.push_back({0, scanCode, kScanCode | kKeyUp});
            return;
        }
        // No key of the layout types the character: digits and capital letters are their own
        // virtual keys.
    }
    const auto virtualKey = static_cast<std::uint8_t>(keyCode & 0xFF);
    AddKeyDown(virtualKey);
    AddKeyUp(virtualKey);
}

} // namespace Vosk::KeyboardInput
