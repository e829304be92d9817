/*
 * Records each accelerator request and offers it to an optional handler, whose answer becomes the
 * result; without a handler the result is false. The request list grows until it is cleared.
 */
#include "vosk/KWUI.hxx"

namespace
{

struct AcceleratorState
{
    std::vector<Vosk::KWUI::AcceleratorRequest> requests;
    std::function<bool(const Vosk::KWUI::AcceleratorRequest&)> handler;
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
    // Recorded before the handler runs, so the handler already finds its own request in the list.
    State().requests.push_back(request);
    return State().handler ? State().handler(request) : false;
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

} // namespace Vosk::KWUI
