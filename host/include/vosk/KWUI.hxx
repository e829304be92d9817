#pragma once
// Host keyboard accelerators (shortcut keys bound to host commands).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Modifier bits of an accelerator.
constexpr std::uint32_t KWUI_MODIFIER_CTRL = 1;
constexpr std::uint32_t KWUI_MODIFIER_ALT = 2;
constexpr std::uint32_t KWUI_MODIFIER_SHIFT = 4;

// The special key's bit of Tab (the bits of PgUp to F12 are 0x2 to 0x1000000).
constexpr std::uint32_t KWUI_SPECIAL_KEY_TAB = 0x2000000;

// Runs the host command bound to the key; true when one ran. keyName is the host's key name
// ("F5", "PgUp", "S"); specialKey is the special key's bit, 0 for an ordinary key. Tab and Shift+Tab
// (KWUI_SPECIAL_KEY_TAB without Ctrl or Alt) that no command took are the dialog's keyboard
// navigation: the focus navigator moves the keyboard focus to the next or previous control, and
// true is answered when it did.
bool KWUI_process_accelerator(const char* keyName, std::uint32_t specialKey, std::uint32_t modifiers);

namespace Vosk::KWUI
{

struct AcceleratorRequest
{
    std::string keyName;
    std::uint32_t specialKey = 0;
    std::uint32_t modifiers = 0;
    friend bool operator==(const AcceleratorRequest&, const AcceleratorRequest&) = default;
};

// How many of the latest requests are kept: a host that runs for days presses keys without end.
constexpr std::size_t kAcceleratorRequestsKept = 256;
// The latest requests since the last clear (at most kAcceleratorRequestsKept), oldest first.
const std::vector<AcceleratorRequest>& AcceleratorRequests();
void ClearAcceleratorRequests();
// The host's accelerator table; without one no accelerator runs.
void SetAcceleratorHandler(std::function<bool(const AcceleratorRequest&)> handler);
// The window layer's keyboard navigation between a dialog's controls: moves the keyboard focus from
// the control that has it to the next (forward) or previous one and answers whether it moved.
// Without one Tab moves nothing (vosk/qt/QtHostServices.hxx installs Qt's).
void SetFocusNavigator(std::function<bool(bool forward)> navigator);

} // namespace Vosk::KWUI
