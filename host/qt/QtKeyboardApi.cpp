#include "vosk/qt/QtKeyboardInput.hxx"

#include <QApplication>
#include <QKeyEvent>
#include <vector>

namespace Vosk::QtHost
{

namespace
{

using KeyboardInput::KeyInput;

// One key of the US keyboard.
struct UsKey
{
    std::uint8_t virtualKey = 0;
    std::uint8_t scanCode = 0;    // PC scan code (set 1), what Windows maps the virtual key to
    std::uint16_t xkbKeycode = 0; // the Linux key code plus 8, as Qt reports a key's native scan code
    int qtKey = 0;                // keys without a character; keypad keys with Num Lock off
    char text = 0, shifted = 0;   // the characters typed without and with Shift
    std::uint32_t keysym = 0;     // X key symbol of keys without a character; keypad: with Num Lock on
    bool letter = false;          // Caps Lock swaps its case
    bool keypad = false;          // Num Lock on types text, off it is qtKey
};

const std::vector<UsKey>& UsKeys()
{
    static const std::vector<UsKey> keys = []
    {
        std::vector<UsKey> k;
        auto text = [&k](std::uint8_t vk, std::uint8_t scan, char plain, char shifted) {
            k.push_back({vk, scan, static_cast<std::uint16_t>(scan + 8), 0, plain, shifted, 0, false, false});
        };
        const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
        const std::uint8_t rowStarts[] = {0x10, 0x1E, 0x2C};
        for (int r = 0; r < 3; ++r)
            for (int i = 0; rows[r][i]; ++i)
            {
                const char c = rows[r][i];
                text(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(rowStarts[r] + i),
                     static_cast<char>(c - 'A' + 'a'), c);
                k.back().letter = true;
            }
        const char* shiftedDigits = ")!@#$%^&*(";
        for (int d = 0; d <= 9; ++d)
            text(static_cast<std::uint8_t>('0' + d), static_cast<std::uint8_t>(d == 0 ? 0x0B : 0x01 + d),
                 static_cast<char>('0' + d), shiftedDigits[d]);
        text(189, 0x0C, '-', '_');
        text(187, 0x0D, '=', '+');
        text(219, 0x1A, '[', '{');
        text(221, 0x1B, ']', '}');
        text(186, 0x27, ';', ':');
        text(222, 0x28, '\'', '"');
        text(192, 0x29, '`', '~');
        text(220, 0x2B, '\\', '|');
        text(188, 0x33, ',', '<');
        text(190, 0x34, '.', '>');
        text(191, 0x35, '/', '?');
        text(32, 0x39, ' ', ' ');
        // Keypad digits (before the navigation keys that share their scan codes): a digit with Num
        // Lock on, the navigation key printed on it with Num Lock off.
        const std::uint8_t padScan[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
        const int padOff[] = {Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
                              Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
        for (int d = 0; d <= 9; ++d)
            k.push_back({static_cast<std::uint8_t>(96 + d), padScan[d],
                         static_cast<std::uint16_t>(padScan[d] + 8), padOff[d], static_cast<char>('0' + d),
                         static_cast<char>('0' + d), static_cast<std::uint32_t>(0xffb0 + d), false, true});
        auto named = [&k](std::uint8_t vk, std::uint8_t scan, std::uint16_t xkb, int qtKey,
                          std::uint32_t keysym, char typed = 0) {
            k.push_back({vk, scan, xkb, qtKey, typed, typed, keysym, false, false});
        };
        named(8, 0x0E, 22, Qt::Key_Backspace, 0xff08);
        named(9, 0x0F, 23, Qt::Key_Tab, 0xff09, '\t');
        named(13, 0x1C, 36, Qt::Key_Return, 0xff0d, '\r');
        named(27, 0x01, 9, Qt::Key_Escape, 0xff1b);
        named(16, 0x2A, 50, Qt::Key_Shift, 0xffe1);
        named(160, 0x2A, 50, Qt::Key_Shift, 0xffe1);
        named(161, 0x36, 62, Qt::Key_Shift, 0xffe2);
        named(17, 0x1D, 37, Qt::Key_Control, 0xffe3);
        named(162, 0x1D, 37, Qt::Key_Control, 0xffe3);
        named(163, 0x1D, 105, Qt::Key_Control, 0xffe4);
        named(18, 0x38, 64, Qt::Key_Alt, 0xffe9);
        named(164, 0x38, 64, Qt::Key_Alt, 0xffe9);
        named(165, 0x38, 108, Qt::Key_Alt, 0xffea);
        named(20, 0x3A, 66, Qt::Key_CapsLock, 0xffe5);
        named(144, 0x45, 77, Qt::Key_NumLock, 0xff7f);
        named(33, 0x49, 112, Qt::Key_PageUp, 0xff55);
        named(34, 0x51, 117, Qt::Key_PageDown, 0xff56);
        named(35, 0x4F, 115, Qt::Key_End, 0xff57);
        named(36, 0x47, 110, Qt::Key_Home, 0xff50);
        named(37, 0x4B, 113, Qt::Key_Left, 0xff51);
        named(38, 0x48, 111, Qt::Key_Up, 0xff52);
        named(39, 0x4D, 114, Qt::Key_Right, 0xff53);
        named(40, 0x50, 116, Qt::Key_Down, 0xff54);
        named(45, 0x52, 118, Qt::Key_Insert, 0xff63);
        named(46, 0x53, 119, Qt::Key_Delete, 0xffff);
        for (int f = 0; f < 12; ++f)
            named(static_cast<std::uint8_t>(112 + f),
                  static_cast<std::uint8_t>(f < 10 ? 0x3B + f : 0x57 + f - 10),
                  static_cast<std::uint16_t>(f < 10 ? 67 + f : 95 + f - 10), Qt::Key_F1 + f,
                  static_cast<std::uint32_t>(0xffbe + f));
        return k;
    }();
    return keys;
}

const UsKey* KeyOfVirtualKey(std::uint16_t virtualKey)
{
    for (const UsKey& key : UsKeys())
        if (key.virtualKey == virtualKey)
            return &key;
    return nullptr;
}

// The first key with the scan code: a main-block or keypad key (the navigation keys that share a
// keypad key's scan code are told apart by an extended flag that the builders never set).
const UsKey* KeyOfScanCode(std::uint16_t scanCode)
{
    for (const UsKey& key : UsKeys())
        if (key.scanCode == scanCode)
            return &key;
    return nullptr;
}

bool Contains(const QWidget* outer, const QWidget* inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

} // namespace

bool QtKeyboardApi::IsDown(std::uint8_t virtualKey) const
{
    // The generic modifier keys are down while either of their sides is.
    switch (virtualKey)
    {
    case KeyboardInput::kVkShift:
        return m_down[16] || m_down[160] || m_down[161];
    case KeyboardInput::kVkControl:
        return m_down[17] || m_down[162] || m_down[163];
    case KeyboardInput::kVkMenu:
        return m_down[18] || m_down[164] || m_down[165];
    default:
        return m_down[virtualKey];
    }
}

std::int16_t QtKeyboardApi::KeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    std::uint16_t state = IsDown(static_cast<std::uint8_t>(virtualKey)) ? 0x8000 : 0;
    if ((virtualKey == KeyboardInput::kVkCapital && m_capsLock) ||
        (virtualKey == KeyboardInput::kVkNumLock && m_numLock))
        state |= 1;
    return static_cast<std::int16_t>(state);
}

std::int16_t QtKeyboardApi::LayoutKeyForCharacter(char character)
{
    if (character == 0)
        return -1;
    for (const UsKey& key : UsKeys())
    {
        if (key.keypad || key.qtKey)
            continue;
        if (key.text == character)
            return key.virtualKey;
        if (key.shifted == character)
            return static_cast<std::int16_t>(0x0100 | key.virtualKey); // with Shift
    }
    return -1;
}

std::uint32_t QtKeyboardApi::ScanCodeOfVirtualKey(std::uint32_t virtualKey)
{
    const UsKey* key = virtualKey <= 255 ? KeyOfVirtualKey(static_cast<std::uint16_t>(virtualKey)) : nullptr;
    return key ? key->scanCode : 0;
}

bool QtKeyboardApi::RaiseWindow(void* window)
{
    QWidget* widget = QWidget::find(reinterpret_cast<WId>(window));
    if (!widget)
        return false;
    m_window = widget;
    QWidget* top = widget->window();
    top->raise();
    top->activateWindow();
    if (!Contains(widget, QApplication::focusWidget()))
        widget->setFocus(Qt::OtherFocusReason);
    return true;
}

std::uint32_t QtKeyboardApi::Send(const std::vector<KeyInput>& inputs)
{
    std::uint32_t sent = 0;
    for (const KeyInput& input : inputs)
        sent += SendOne(input) ? 1 : 0;
    return sent;
}

bool QtKeyboardApi::SendOne(const KeyInput& input)
{
    const UsKey* key = (input.flags & KeyboardInput::kScanCode) ? KeyOfScanCode(input.scanCode)
                                                                : KeyOfVirtualKey(input.virtualKey);
    if (!key)
        return false;
    // The focused widget inside the raised one; the raised one's focus proxy (the engine's widget
    // inside a view) when the window has not taken the focus yet; with nothing raised, the focus.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus;
    if (m_window && !Contains(m_window, focus))
        target = m_window->focusProxy() ? m_window->focusProxy() : m_window.data();
    if (!target)
        return false;

    const bool up = input.flags & KeyboardInput::kKeyUp;
    // The key's state changes first: a lock flips as its key goes down, and a modifier key's own
    // event carries its new state.
    if (!up && key->virtualKey == KeyboardInput::kVkCapital)
        m_capsLock = !m_capsLock;
    if (!up && key->virtualKey == KeyboardInput::kVkNumLock)
        m_numLock = !m_numLock;
    m_down[key->virtualKey] = !up;

    const bool shift = IsDown(KeyboardInput::kVkShift), ctrl = IsDown(KeyboardInput::kVkControl),
               alt = IsDown(KeyboardInput::kVkMenu);
    Qt::KeyboardModifiers modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (ctrl)
        modifiers |= Qt::ControlModifier;
    if (alt)
        modifiers |= Qt::AltModifier;
    int qtKey = key->qtKey;
    char character = 0;
    std::uint32_t keysym = key->keysym;
    if (key->keypad)
    {
        modifiers |= Qt::KeypadModifier;
        if (m_numLock)
            character = key->text;
        else
            keysym = 0; // the navigation key's symbol is not kept; Qt's key names it
    }
    else if (key->text)
    {
        const bool upper = key->letter ? shift != m_capsLock : shift;
        character = upper ? key->shifted : key->text;
    }
    if (character && (!key->qtKey || key->keypad))
    {
        // Keys with a character are named by its upper case, as Qt names them; their symbol is the
        // character (Latin-1 symbols are their codes).
        qtKey = QChar(character).toUpper().unicode();
        if (!key->keypad)
            keysym = static_cast<unsigned char>(character);
    }
    // With Ctrl or Alt held a key is a shortcut and types nothing.
    QString text = character && !ctrl && !alt ? QString(QChar(character)) : QString();
    QKeyEvent event(up ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, modifiers, key->xkbKeycode, keysym, 0,
                    text);
    QApplication::sendEvent(target, &event);
    return true;
}

void QtKeyboardApi::Reset()
{
    m_down.reset();
    m_capsLock = m_numLock = false;
}

KeyboardInput::Factory QtKeyboardInputFactory()
{
    return KeyboardInput::WindowsKeyboardInputFactory(std::make_shared<QtKeyboardApi>());
}

} // namespace Vosk::QtHost
