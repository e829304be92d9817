#pragma once
// The dialog framework's user messages.

#include "vosk/UString.hxx"

#include <vector>

namespace Vosk
{

class UICOMP;

class UIFW
{
public:
    struct ShownError
    {
        const UICOMP* component; // the block the message is about; only compared, never used
        int code;
        UString message;
        bool modal;
    };

    // Shows an error message for the component (a message box in an interactive host).
    void error(const UICOMP* component, int code, const UString& message, bool modal);

    // Every message shown since the last clear, in order.
    const std::vector<ShownError>& ShownErrors() const { return m_shown; }
    void ClearShownErrors() { m_shown.clear(); }

private:
    std::vector<ShownError> m_shown;
};

// Where the window layer shows messages (none: they are only kept).
using UIFWErrorPresenter = void (*)(const UIFW::ShownError& error);
void UIFW_set_error_presenter(UIFWErrorPresenter presenter);
// Tests and batch hosts run without a dialog framework.
void UIFW_set_available(bool available);

} // namespace Vosk

// The dialog framework, or null when the host runs without one.
Vosk::UIFW* UIFW_ask_uifw();
