#include "KeyInput.hxx"

#include "vosk/UString.hxx"

#include <QApplication>
#include <QWidget>
#include <map>
#include <string_view>

namespace wysiwyg_host
{

namespace
{

const std::map<std::string, KeyStroke>& NamedKeys()
{
    static const std::map<std::string, KeyStroke> keys = []
    {
        std::map<std::string, KeyStroke> k = {
            {"Enter", {Qt::Key_Return, "\r"}},    {"Backspace", {Qt::Key_Backspace, ""}},
            {"Delete", {Qt::Key_Delete, ""}},     {"Tab", {Qt::Key_Tab, "\t"}},
            {"Escape", {Qt::Key_Escape, ""}},     {"ArrowLeft", {Qt::Key_Left, ""}},
            {"ArrowRight", {Qt::Key_Right, ""}},  {"ArrowUp", {Qt::Key_Up, ""}},
            {"ArrowDown", {Qt::Key_Down, ""}},    {"Home", {Qt::Key_Home, ""}},
            {"End", {Qt::Key_End, ""}},           {"PageUp", {Qt::Key_PageUp, ""}},
            {"PageDown", {Qt::Key_PageDown, ""}}, {"Insert", {Qt::Key_Insert, ""}},
            {"Spacebar", {Qt::Key_Space, " "}},
        };
        for (int i = 1; i <= 12; ++i)
            k["F" + std::to_string(i)] = {Qt::Key_F1 + (i - 1), ""};
        return k;
    }();
    return keys;
}

} // namespace

std::vector<std::string> CharactersOf(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();)
    {
        // A byte that is no part of a UTF-8 character is one of its own.
        const std::size_t take = std::max<std::size_t>(Vosk::UString::DecodeUtf8At(text, i).length, 1);
        out.push_back(text.substr(i, take));
        i += take;
    }
    return out;
}

bool NeedsShift(const std::string& character)
{
    if (character.size() != 1)
        return false;
    const char c = character[0];
    return (c >= 'A' && c <= 'Z') ||
           std::string_view("~!@#$%^&*()_+{}|:\"<>?").find(c) != std::string_view::npos;
}

std::optional<KeyStroke> KeyStrokeFor(const std::string& name)
{
    if (const auto it = NamedKeys().find(name); it != NamedKeys().end())
        return it->second;
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() != 1 || text.toUtf8().toStdString() != name)
        return std::nullopt;
    const uint c = codePoints.front();
    if (c < 0x20 || c == 0x7f)
        return std::nullopt; // control characters are named keys
    // Latin letters and the printable ASCII marks have Qt keys of their upper-case code; other
    // characters arrive through their text alone, as from an input method.
    int key = 0;
    if (c < 0x80)
        key = static_cast<int>(QChar(c).toUpper().unicode());
    return KeyStroke{key, text};
}

void PressKey(QWidget* fallback, const KeyStroke& stroke, const Modifiers& modifiers)
{
    // The focused widget; in a window the system has not activated, the one the window would give
    // the keys to.
    QWidget* target = QApplication::focusWidget();
    if (!target && fallback)
        target = fallback->focusWidget();
    if (!target)
        target = fallback;
    if (!target)
        return;
    Qt::KeyboardModifiers mods;
    if (modifiers.ctrl)
        mods |= Qt::ControlModifier;
    if (modifiers.shift)
        mods |= Qt::ShiftModifier;
    if (modifiers.alt)
        mods |= Qt::AltModifier;
    QString text = stroke.text;
    // A key keeps its text with Alt held, as keyboards deliver it (Alt+O comes with "o", AltGr on
    // Windows as Ctrl+Alt with the layout's character); the page decides that it types nothing. With
    // Ctrl alone a key types nothing. Shift gives the upper case.
    if (modifiers.ctrl && !modifiers.alt)
        text.clear();
    else if (modifiers.shift)
        text = text.toUpper();
    int key = stroke.key;
    // Shift+Tab arrives as Backtab, as Qt's platform plugins deliver it.
    if (key == Qt::Key_Tab && modifiers.shift)
        key = Qt::Key_Backtab;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

} // namespace wysiwyg_host
