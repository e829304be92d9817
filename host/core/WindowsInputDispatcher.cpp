#include "vosk/WindowsKeyboardInput.hxx"

#include <utility>

namespace Vosk::KeyboardInput
{

WindowsInputDispatcher::WindowsInputDispatcher(std::shared_ptr<IWindowsKeyboardApi> api)
    : m_api(std::move(api))
{
}

void WindowsInputDispatcher::Dispatch(void* nativeWindow, const IKeyboardInputBuilder& builder)
{
    if (!m_api)
        return;
    if (nativeWindow)
        m_api->RaiseWindow(nativeWindow);
    const std::vector<KeyInput>& inputs = builder.GetInputs();
    // All of a key's inputs in one call, so that no other input comes between them.
    if (!inputs.empty())
        m_api->Send(inputs);
}

Factory WindowsKeyboardInputFactory(std::shared_ptr<IWindowsKeyboardApi> api)
{
    Factory factory;
    factory.createBuilder = [api] { return std::make_unique<WindowsKeyboardInputBuilder>(api); };
    factory.createDispatcher = [api] { return std::make_unique<WindowsInputDispatcher>(api); };
    return factory;
}

} // namespace Vosk::KeyboardInput
