#pragma once
// Synthetic keyboard input: the platform's way of typing a key into a window as if the user had
// pressed it. Macro playback uses it to replay recorded keys.
//
// A builder collects the inputs of one key stroke (modifier changes around the key), a dispatcher
// raises the target window and sends them in one go. Each platform installs its own pair with
// SetKeyboardInputFactory; without one, no synthetic input can be made.
//
// Inputs are described as on the operating system this interface came from: a virtual key code,
// or a hardware scan code, and whether the key goes down or up. Platforms without such codes
// translate them when dispatching.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vosk::KeyboardInput
{

// Modifier keys of a replayed key, by the numbers macro journals carry.
enum class KeyModifier : int
{
    Ctrl = 0,
    Alt = 1,
    Shift = 2,
    CapsLock = 3,
    NumLock = 4,
};

// Virtual key codes used by the builders.
inline constexpr std::uint8_t kVkShift = 16;
inline constexpr std::uint8_t kVkControl = 17;
inline constexpr std::uint8_t kVkMenu = 18; // Alt
inline constexpr std::uint8_t kVkCapital = 20;
inline constexpr std::uint8_t kVkNumLock = 144;

// Flags of one input.
inline constexpr std::uint32_t kKeyUp = 2;    // the key goes up (else down)
inline constexpr std::uint32_t kScanCode = 8; // scanCode names the key; virtualKey is 0

// One key going down or up.
struct KeyInput
{
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    std::uint32_t flags = 0;
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

class IKeyboardInputBuilder
{
public:
    virtual ~IKeyboardInputBuilder() = default;
    virtual void AddKeyDown(std::uint8_t virtualKey) = 0;
    virtual void AddKeyUp(std::uint8_t virtualKey) = 0;
    // Brings the modifier keys into the wanted state around the key: the modifiers in the list
    // are held (Ctrl, Alt, Shift) or switched on (Caps Lock, Num Lock), the others released or off.
    virtual void AddKeyWithModifiers(std::int32_t keyCode, const std::vector<KeyModifier>& modifiers) = 0;
    virtual void AddKey(std::int32_t keyCode) = 0;
    // The inputs collected so far, in order.
    virtual const std::vector<KeyInput>& GetInputs() const = 0;
};

class IInputDispatcher
{
public:
    virtual ~IInputDispatcher() = default;
    // Raises the window (when not null) and sends the builder's inputs in order, in one go.
    // Nothing is sent for an empty list.
    virtual void Dispatch(void* nativeWindow, const IKeyboardInputBuilder& builder) = 0;
};

struct Factory
{
    std::function<std::unique_ptr<IKeyboardInputBuilder>()> createBuilder;
    std::function<std::unique_ptr<IInputDispatcher>()> createDispatcher;
};

// Installs the platform's builder and dispatcher (an empty factory removes them).
void SetKeyboardInputFactory(Factory factory);
// A fresh builder or dispatcher of the installed platform; null when none is installed.
std::unique_ptr<IKeyboardInputBuilder> CreateKeyboardInputBuilder();
std::unique_ptr<IInputDispatcher> CreateInputDispatcher();

} // namespace Vosk::KeyboardInput
