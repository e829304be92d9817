#include "vosk/KWUI.hxx"

namespace
{

struct AcceleratorState
{
    std::vector<Vosk::KWUI::AcceleratorRequest> requests;
    std::function<bool(const Vosk::KWUI::AcceleratorRequest&)> handler;
    std::function<bool(bool)> navigator;
};

AcceleratorState& State()
{
    static AcceleratorState state;
    return state;
}

} // namespace

bool KWUI_process_accelerator(const char* keyName, std::uint32_t specialKey, std::uint32_t modifiers)
{
    const Vosk::KWUI::AcceleratorRequest request{keyName ? keyName : "", specialKey, modifiers};
    AcceleratorState& state = State();
    // Only the latest are kept (for diagnostics and tests), not every key of the session.
    if (state.requests.size() >= Vosk::KWUI::kAcceleratorRequestsKept)
        state.requests.erase(state.requests.begin(),
                             state.requests.end() - (Vosk::KWUI::kAcceleratorRequestsKept - 1));
    state.requests.push_back(request);
    if (state.handler && state.handler(request))
        return true;
    // The dialog's own keys: Tab and Shift+Tab move between its controls.
    constexpr std::uint32_t held = KWUI_MODIFIER_CTRL | KWUI_MODIFIER_ALT;
    if (specialKey != KWUI_SPECIAL_KEY_TAB || (modifiers & held) != 0 || !state.navigator)
        return false;
    return state.navigator((modifiers & KWUI_MODIFIER_SHIFT) == 0);
}

namespace Vosk::KWUI
{

const std::vector<AcceleratorRequest>& AcceleratorRequests()
{
    return State().requests;
}

void ClearAcceleratorRequests()
{
    State().requests.clear();
}

void SetAcceleratorHandler(std::function<bool(const AcceleratorRequest&)> handler)
{
    State().handler = std::move(handler);
}

void SetFocusNavigator(std::function<bool(bool forward)> navigator)
{
    State().navigator = std::move(navigator);
}

} // namespace Vosk::KWUI
