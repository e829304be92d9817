#pragma once
// Types one replayed key into the block's window through the platform's synthetic keyboard input:
// a fresh builder collects the key with its modifier changes, a fresh dispatcher raises the window
// and sends them in one go. Builder and dispatcher live for that one key.

#include "vosk/KeyboardInput.hxx"

#include <cstdint>
#include <vector>

namespace Vosk::AnnotUI
{

class KeystrokeSender
{
public:
    // The window is borrowed; null sends to whatever has the keyboard.
    explicit KeystrokeSender(void* nativeWindow) : m_nativeWindow(nativeWindow) {}

    // True when the key was handed to the platform; false, sending nothing, when no synthetic
    // keyboard input is installed.
    bool Send(std::int32_t keyCode, const std::vector<KeyboardInput::KeyModifier>& modifiers) const;

private:
    void* m_nativeWindow;
};

} // namespace Vosk::AnnotUI
