#include "vosk/UIFW.hxx"

#include <iostream>

namespace
{

struct FrameworkState
{
    Vosk::UIFW framework;
    bool available = true;
    Vosk::UIFWErrorPresenter presenter = nullptr;
};

FrameworkState& State()
{
    static FrameworkState state;
    return state;
}

} // namespace

namespace Vosk
{

void UIFW::error(const UICOMP* component, int code, const UString& message, bool modal)
{
    m_shown.push_back({component, code, message, modal});
    if (State().presenter)
        State().presenter(m_shown.back());
}

void UIFW_set_error_presenter(UIFWErrorPresenter presenter)
{
    State().presenter = presenter;
}

void UIFW_set_available(bool available)
{
    State().available = available;
}

} // namespace Vosk

Vosk::UIFW* UIFW_ask_uifw()
{
    return State().available ? &State().framework : nullptr;
}
