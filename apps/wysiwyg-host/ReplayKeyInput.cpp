/*
 * Replays recorded virtual-key input as Qt key events. The builder gathers an ordered list of
 * key-downs and key-ups, and the dispatcher walks that list, translates each code through a US
 * layout table and sends the event synchronously to the focused widget. Modifier state is not
 * stored in the list but rebuilt from its Ctrl, Alt and Shift entries during dispatch, so their
 * order decides what each key types. InstallReplayKeyInput registers both classes as the keyboard
 * input factory, unless one already yields them.
 */
#include "ReplayKeyInput.hxx"

#include "vosk/KeyboardInput.hxx"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <optional>

namespace wysiwyg_host
{

namespace
{

namespace KI = Vosk::KeyboardInput;

class Builder : public KI::IKeyboardInputBuilder
{
public:
    void AddKeyDown(std::uint8_t virtualKey) override { m_inputs.push_back({virtualKey, 0, 0}); }
    void AddKeyUp(std::uint8_t virtualKey) override { m_inputs.push_back({virtualKey, 0, KI::kKeyUp}); }
    // Wraps the key in its modifiers, pressed in the fixed order Ctrl, Alt, Shift whatever order
    // the caller gave. Shift and Ctrl with A gives Ctrl down, Shift down, A down, A up, Ctrl up,
    // Shift up.
    void AddKeyWithModifiers(std::int32_t keyCode, const std::vector<KI::KeyModifier>& modifiers) override
    {
        std::vector<std::uint8_t> held;
        for (const auto& [modifier, key] :
             {std::pair{KI::KeyModifier::Ctrl, KI::kVkControl}, std::pair{KI::KeyModifier::Alt, KI::kVkMenu},
              std::pair{KI::KeyModifier::Shift, KI::kVkShift}})
            for (KI::KeyModifier wanted : modifiers)
                if (wanted == modifier)
                {
                    held.push_back(key);
                    // Stops at the first match, so a modifier listed twice is pressed and released
                    // once.
                    break;
                }
        for (std::uint8_t key : held)
            AddKeyDown(key);
        AddKey(keyCode);
        for (std::uint8_t key : held)
            AddKeyUp(key);
    }
    void AddKey(std::int32_t keyCode) override
    {
        // Only the low byte is the virtual key: 0x141 becomes 0x41, the A key.
        AddKeyDown(static_cast<std::uint8_t>(keyCode & 0xFF));
        AddKeyUp(static_cast<std::uint8_t>(keyCode & 0xFF));
    }
    const std::vector<KI::KeyInput>& GetInputs() const override { return m_inputs; }

private:
    std::vector<KI::KeyInput> m_inputs;
};

struct QtKey
{
    int key = 0;
    QString text, shiftedText;
    int shiftedKey = 0; // the key of the shifted character, when it has a key of its own
};

// The US layout's keys by virtual key.
std::optional<QtKey> KeyFor(int vk)
{
    // Letter codes equal upper-case ASCII, so 65 gives "A" when shifted and 65 + 32 = 97, "a",
    // otherwise. The Qt key is the same in both cases, hence no shifted key.
    if (vk >= 'A' && vk <= 'Z')
        return QtKey{Qt::Key_A + (vk - 'A'), QString(QChar(vk + 32)), QString(QChar(vk)), 0};
    if (vk >= '0' && vk <= '9')
    {
        static const char shifted[] = ")!@#$%^&*(";
        const QChar c(shifted[vk - '0']);
        // Indexing by digit pairs each key with its shifted mark: '1' picks "!", whose character
        // code is also its Qt key.
        return QtKey{Qt::Key_0 + (vk - '0'), QString(QChar(vk)), QString(c), c.unicode()};
    }
    if (vk >= 112 && vk <= 123)
        return QtKey{Qt::Key_F1 + (vk - 112), {}, {}, 0};
    static const std::map<int, QtKey> keys = {
        {8, {Qt::Key_Backspace, {}, {}, 0}},
        {9, {Qt::Key_Tab, "\t", "\t", 0}},
        {13, {Qt::Key_Return, "\r", "\r", 0}},
        {16, {Qt::Key_Shift, {}, {}, 0}},
        {17, {Qt::Key_Control, {}, {}, 0}},
        {18, {Qt::Key_Alt, {}, {}, 0}},
        {27, {Qt::Key_Escape, {}, {}, 0}},
        {32, {Qt::Key_Space, " ", " ", 0}},
        {33, {Qt::Key_PageUp, {}, {}, 0}},
        {34, {Qt::Key_PageDown, {}, {}, 0}},
        {35, {Qt::Key_End, {}, {}, 0}},
        {36, {Qt::Key_Home, {}, {}, 0}},
        {37, {Qt::Key_Left, {}, {}, 0}},
        {38, {Qt::Key_Up, {}, {}, 0}},
        {39, {Qt::Key_Right, {}, {}, 0}},
        {40, {Qt::Key_Down, {}, {}, 0}},
        {45, {Qt::Key_Insert, {}, {}, 0}},
        {46, {Qt::Key_Delete, {}, {}, 0}},
        {186, {Qt::Key_Semicolon, ";", ":", Qt::Key_Colon}},
        {187, {Qt::Key_Equal, "=", "+", Qt::Key_Plus}},
        {188, {Qt::Key_Comma, ",", "<", Qt::Key_Less}},
        {189, {Qt::Key_Minus, "-", "_", Qt::Key_Underscore}},
        {190, {Qt::Key_Period, ".", ">", Qt::Key_Greater}},
        {191, {Qt::Key_Slash, "/", "?", Qt::Key_Question}},
        {192, {Qt::Key_QuoteLeft, "`", "~", Qt::Key_AsciiTilde}},
        {219, {Qt::Key_BracketLeft, "[", "{", Qt::Key_BraceLeft}},
        {220, {Qt::Key_Backslash, "\\", "|", Qt::Key_Bar}},
        {221, {Qt::Key_BracketRight, "]", "}", Qt::Key_BraceRight}},
        {222, {Qt::Key_Apostrophe, "'", "\"", Qt::Key_QuoteDbl}},
    };
    const auto it = keys.find(vk);
    return it == keys.end() ? std::nullopt : std::optional<QtKey>(it->second);
}

// Keeps no state between calls: each dispatch starts with no modifier held, so a list must contain
// the presses of the modifiers it relies on.
class Dispatcher : public KI::IInputDispatcher
{
public:
    void Dispatch(void* nativeWindow, const KI::IKeyboardInputBuilder& builder) override
    {
        // QWidget::find knows only this process's widgets; for another handle it returns null, and
        // events then go to whatever has focus.
        QWidget* window = nativeWindow ? QWidget::find(reinterpret_cast<WId>(nativeWindow)) : nullptr;
        if (window)
            window->activateWindow();
        Qt::KeyboardModifiers held;
        for (const KI::KeyInput& input : builder.GetInputs())
        {
            const std::optional<QtKey> key = KeyFor(input.virtualKey);
            if (!key)
                continue;
            const bool up = (input.flags & KI::kKeyUp) != 0;
            const Qt::KeyboardModifier modifier = input.virtualKey == KI::kVkShift     ? Qt::ShiftModifier
                                                  : input.virtualKey == KI::kVkControl ? Qt::ControlModifier
                                                  : input.virtualKey == KI::kVkMenu    ? Qt::AltModifier
                                                                                       : Qt::NoModifier;
            // A modifier joins the set before its own press is sent and leaves it after its own
            // release, so both events carry its flag.
            if (modifier != Qt::NoModifier && !up)
                held |= modifier;
            const bool shift = held.testFlag(Qt::ShiftModifier);
            QString text = shift ? key->shiftedText : key->text;
            // With Ctrl or Alt held a key is a shortcut and types nothing.
            if (held.testFlag(Qt::ControlModifier) || held.testFlag(Qt::AltModifier))
                text.clear();
            // Shift with 1 sends the key of "!", while Shift with A keeps Key_A because its
            // shifted key is 0.
            const int qtKey = shift && key->shiftedKey ? key->shiftedKey : key->key;
            // Looked up again for every event, because handling the previous one may have moved
            // the focus.
            QWidget* target = QApplication::focusWidget();
            if (!target && window)
                target = window->focusWidget() ? window->focusWidget() : window;
            if (target)
            {
                QKeyEvent event(up ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, held, text);
                QApplication::sendEvent(target, &event);
            }
            if (modifier != Qt::NoModifier && up)
                held &= ~modifier;
        }
    }
};

} // namespace

void InstallReplayKeyInput()
{
    // Probes by creating one of each and discarding them; if both exist, the factory in place is
    // kept, so repeated calls are harmless.
    if (KI::CreateKeyboardInputBuilder() && KI::CreateInputDispatcher())
        return;
    KI::SetKeyboardInputFactory(
        {[] { return std::make_unique<Builder>(); }, [] { return std::make_unique<Dispatcher>(); }});
}

} // namespace wysiwyg_host
