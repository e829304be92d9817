#pragma once
// Real key presses for the shell: keys named as the DOM names them ("Enter", "ArrowLeft", "F5", or
// one character), turned into the Qt key events a user's keyboard would produce.

#include <QKeyEvent>
#include <optional>
#include <string>

namespace wysiwyg_host
{

struct KeyStroke
{
    int key = 0;  // Qt::Key
    QString text; // what the key types (empty for keys that type nothing)
};

// The key for a DOM key name or a single character (a UTF-8 text of one code point); none for
// anything else.
std::optional<KeyStroke> KeyStrokeFor(const std::string& name);
// Every code point of text as a key name (for {"type": ...}).
std::vector<std::string> CharactersOf(const std::string& text);
// Whether a person types the character (one code point as UTF-8) with Shift held on the shell's US
// layout: the capital letters and ~ ! @ # $ % ^ & * ( ) _ + { } | : " < > ?.
bool NeedsShift(const std::string& character);

struct Modifiers
{
    bool ctrl = false, shift = false, alt = false;
};

// Presses and releases the key on the widget that has keyboard focus (else the window's focus widget,
// else the window).
void PressKey(QWidget* fallback, const KeyStroke& stroke, const Modifiers& modifiers);

} // namespace wysiwyg_host
