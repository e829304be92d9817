#pragma once
// The shell's script: one JSON object per line, each one command. Blank lines and lines starting
// with # are skipped.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wysiwyg_host
{

struct ShellCommand
{
    enum class Kind
    {
        Type,      // {"type": text}: a real key press for each character
        Key,       // {"key": name, "ctrl": b, "shift": b, "alt": b}: one real key press
        Call,      // {"call": operation, ...}: one of the block's operations
        Focus,     // {"focus": b}: the web-app child gains or loses keyboard focus
        Js,        // {"js": expression or statements}: prints {"js": value}
        Clipboard, // {"clipboard": text}: sets the system clipboard
        Wait,      // {"wait": milliseconds}
        Print,     // {"print": what}: prints {"print": what, "value": ...}
        Ime,       // {"ime": {"preedit": text, "commit": text, "release": key}}: an input method's event
        Mouse,     // {"mouse": "down"|"up"|"move"|"click", "x": n, "y": n, "button": "left"|"right"}
        Drag,      // {"drag": {"from": [x, y], "to": [x, y]}}: a left-button drag
        Block,     // {"block": n}: later commands act on block n (from 0) of the dialog
        Replay,    // {"replay": file}: plays a macro journal into the dialog
        // Context menus and tooltips, as the pointer gives them:
        ContextMenu, // {"contextmenu": true} at the caret, {"contextmenu": {"x": n, "y": n}} at a page
                     // point: a right click; prints the menu's items with their enabled state
        Menu,        // {"menu": label, "answer": text}: picks the open menu's item; answer is what a
                     // prompt the item asks gets (none: the prompt is cancelled)
        Hover,       // {"hover": {"x": n, "y": n}}: moves the pointer to a page point and rests there
        Screenshot   // {"screenshot": file}: writes a picture of the block's view (PNG); prints its size
    };
    Kind kind = Kind::Wait;
    std::string text; // the text, key name, operation, expression, what to print or the journal file
    bool ctrl = false, shift = false, alt = false, focus = false;
    std::vector<std::string> lines; // the lines of SetApplicationText and the insert operations
    int number = 0;                 // ApplyFraction's type, the wait's milliseconds
    // The input method's event: the text it commits and the composition it shows afterwards (an
    // empty preedit ends the composition); the key whose release follows, as engines send it.
    std::optional<std::string> commit, preedit;
    std::string release;
    // Mouse commands: the action ("down", "up", "move", "click"), the button ("left", "right") and
    // the points in the page's CSS pixels (a drag's start and end).
    std::string mouse, button;
    double x = 0, y = 0, toX = 0, toY = 0;
    // The page point of a right click or of the pointer (CSS pixels from the view's top left);
    // none: the caret.
    std::optional<std::pair<double, double>> point;
    std::optional<std::string> answer; // the menu item's prompt's answer
};

// The block's operations a script may call: without arguments, with "lines", with "type".
const std::vector<std::string>& PlainCalls();
const std::vector<std::string>& LineCalls();
// What {"print": ...} knows.
const std::vector<std::string>& PrintTargets();

struct ParsedLine
{
    bool skip = false; // blank or comment
    std::optional<ShellCommand> command;
    std::string error; // why the line is unreadable (command is empty then)
};

ParsedLine ParseScriptLine(const std::string& line);

} // namespace wysiwyg_host
