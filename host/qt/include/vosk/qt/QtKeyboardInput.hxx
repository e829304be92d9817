#pragma once
// Synthetic keyboard input on the Qt host: the Windows keyboard calls that the builder and
// dispatcher of vosk/WindowsKeyboardInput.hxx use, answered by Qt.
//
// - Key states are those of the keys this object has sent: Qt cannot read the system's keys (and
//   a headless platform has none), so it keeps which keys it left down and which locks it toggled.
// - The layout is the US keyboard: its virtual keys, PC scan codes and characters.
// - Raising a window activates the top-level window of the widget whose native window it is and
//   moves the keyboard focus into that widget, unless the focus is there already: a key replayed
//   for a block reaches that block, as the key typed into it did.
// - Sending delivers each input as a QKeyEvent (Qt key, text, modifiers, XKB key code as native
//   scan code and key symbol as native virtual key) to the focused widget, so that the page sees
//   the key down, its character and the key up as for a typed key.

#include "vosk/WindowsKeyboardInput.hxx"

#include <QPointer>
#include <QWidget>
#include <bitset>
#include <memory>

namespace Vosk::QtHost
{

class QtKeyboardApi : public KeyboardInput::IWindowsKeyboardApi
{
public:
    std::int16_t KeyState(int virtualKey) override;
    std::int16_t LayoutKeyForCharacter(char character) override;
    std::uint32_t ScanCodeOfVirtualKey(std::uint32_t virtualKey) override;
    std::uint32_t Send(const std::vector<KeyboardInput::KeyInput>& inputs) override;
    bool RaiseWindow(void* window) override;

    // Every key released and every lock off.
    void Reset();

private:
    bool IsDown(std::uint8_t virtualKey) const;
    bool SendOne(const KeyboardInput::KeyInput& input);

    std::bitset<256> m_down;
    bool m_capsLock = false;
    bool m_numLock = false;
    QPointer<QWidget> m_window; // the widget last raised; keys go to the focus inside it
};

// Builders and dispatchers over one QtKeyboardApi shared by all of them (the key states are the
// host's, not one key's).
KeyboardInput::Factory QtKeyboardInputFactory();

} // namespace Vosk::QtHost
