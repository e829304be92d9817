/*
 * Fills a builder with one key and its modifiers, then has a dispatcher send it to the window.
 */
#include "wysiwygui/no/ind/AnnotUI_KeystrokeSender.hxx"

namespace Vosk::AnnotUI
{

bool KeystrokeSender::Send(std::int32_t keyCode,
                           const std::vector<KeyboardInput::KeyModifier>& modifiers) const
{
    const std::unique_ptr<KeyboardInput::IKeyboardInputBuilder> builder =
        KeyboardInput::CreateKeyboardInputBuilder();
    const std::unique_ptr<KeyboardInput::IInputDispatcher> dispatcher =
        KeyboardInput::CreateInputDispatcher();
    if (!builder || !dispatcher)
        return false;
    builder->AddKeyWithModifiers(keyCode, modifiers);
    // Nothing is read back here, so the true below does not say that the key arrived.
    dispatcher->Dispatch(m_nativeWindow, *builder);
    return true;
}

} // namespace Vosk::AnnotUI
