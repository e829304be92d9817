/*
 * Creates keyboard input builders and dispatchers through a replaceable factory held in one
 * static. Until SetKeyboardInputFactory supplies the matching function, each create call gives
 * null, so callers must test the result.
 */
#include "vosk/KeyboardInput.hxx"

#include <utility>

namespace Vosk::KeyboardInput
{

namespace
{
Factory& Installed()
{
    static Factory factory;
    return factory;
}
} // namespace

void SetKeyboardInputFactory(Factory factory)
{
    Installed() = std::move(factory);
}

std::unique_ptr<IKeyboardInputBuilder> CreateKeyboardInputBuilder()
{
    const Factory& factory = Installed();
    return factory.createBuilder ? factory.createBuilder() : nullptr;
}

std::unique_ptr<IInputDispatcher> CreateInputDispatcher()
{
    const Factory& factory = Installed();
    return factory.createDispatcher ? factory.createDispatcher() : nullptr;
}

} // namespace Vosk::KeyboardInput
