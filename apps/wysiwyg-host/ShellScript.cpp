/*
 * Turns one line of the shell's script into a ShellCommand, or into the reason it cannot be read.
 * ParseScriptLine drops blank and comment lines, parses the JSON and hands the object to
 * ParseObject, which picks the command by the first key it knows and reads the fields through
 * small checking readers. Those readers throw Unreadable, which ParseScriptLine catches and turns
 * into the error text. Key names and operations are checked here, so that a bad line is refused
 * before any part of it runs. The name lists serve both for these checks and for the error
 * messages.
 */
#include "ShellScript.hxx"

#include "KeyInput.hxx"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace wysiwyg_host
{

// A name added here also needs an entry in the table of ShellSession::Impl::RunCall; without one
// the line parses but fails as an unknown operation when it runs.
const std::vector<std::string>& PlainCalls()
{
    static const std::vector<std::string> calls = {
        "SelectAll", "Copy", "Cut", "Paste", "Delete", "UpdateDisplay", "PrintCustomValidation",
        "Undo",      "Redo"};
    return calls;
}

// For these names ParseCall demands "lines", though the list may be empty: {"call": "PasteHtml",
// "lines": []} is read, {"call": "PasteHtml"} is not.
const std::vector<std::string>& LineCalls()
{
    static const std::vector<std::string> calls = {"SetApplicationText", "InsertAtCursorPosition",
                                                   "InsertAroundCursorPosition", "PasteHtml"};
    return calls;
}

// Keep in step with the table in ShellSession::Impl::Print: a name that is only here is accepted
// and then prints null.
const std::vector<std::string>& PrintTargets()
{
    static const std::vector<std::string> targets = {
        "applicationText", "uncommittedText", "html",    "changed",  "builder", "clipboard",
        "journal",         "assertions",      "events",  "messages", "dialog",  "zoom",
        "tooltip",         "renderer",        "history", "focus"};
    return targets;
}

namespace
{

using nlohmann::json;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The separator goes before every name but the first, so "Undo" and "Redo" give "Undo, Redo" and
// an empty list gives an empty text.
std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// A line is unreadable for the first reason found.
struct Unreadable
{
    std::string why;
};

// Refuses a misspelt key rather than ignoring it: {"key": "Enter", "crtl": true} is an error, not
// a plain Enter.
void OnlyKeys(const json& object, const std::set<std::string>& allowed)
{
    for (const auto& [key, value] : object.items())
        if (!allowed.count(key))
            throw Unreadable{"unexpected key \"" + key + "\""};
}

std::string Text(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw Unreadable{std::string("\"") + key + "\" must be a text"};
    return it->get<std::string>();
}

// Only a missing key gives the fallback. A present one must be a JSON boolean, so "shift": 1 is
// refused and not taken as true.
bool Flag(const json& object, const char* key, bool fallback)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_boolean())
        throw Unreadable{std::string("\"") + key + "\" must be true or false"};
    return it->get<bool>();
}

// Both bounds are allowed values. A number written with a fraction, such as 5.0, is not an integer
// to the JSON library and is refused.
int Integer(const json& object, const char* key, int lowest, int highest)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        throw Unreadable{std::string("\"") + key + "\" must be a whole number"};
    // The range is tested on the wide value, before the cast to int, so 5000000000 is refused
    // rather than cut down to some other number.
    const auto value = it->get<long long>();
    if (value < lowest || value > highest)
        throw Unreadable{std::string("\"") + key + "\" is out of range"};
    return static_cast<int>(value);
}

double Number(const json& value, const char* what)
{
    if (!value.is_number())
        throw Unreadable{std::string("\"") + what + "\" must be a number"};
    return value.get<double>();
}

// A point [x, y] of a drag.
void Point(const json& object, const char* key, double& x, double& y)
{
    // Exactly two elements: [10, 20] sets x to 10 and y to 20, while [10] and [10, 20, 0] are
    // refused.
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array() || it->size() != 2)
        throw Unreadable{std::string("\"") + key + "\" must be a point [x, y]"};
    x = Number((*it)[0], key);
    y = Number((*it)[1], key);
}

// The operation's name decides which arguments may stand beside it, so each branch makes its own
// OnlyKeys check: {"call": "Copy", "lines": []} is refused although "lines" is right for other
// operations.
ShellCommand ParseCall(const json& object)
{
    ShellCommand c;
    c.kind = ShellCommand::Kind::Call;
    c.text = Text(object, "call");
    if (Contains(PlainCalls(), c.text))
    {
        OnlyKeys(object, {"call"});
        return c;
    }
    if (Contains(LineCalls(), c.text))
    {
        OnlyKeys(object, {"call", "lines"});
        const auto it = object.find("lines");
        if (it == object.end() || !it->is_array())
            throw Unreadable{"\"lines\" must be a list of texts"};
        for (const json& line : *it)
        {
            if (!line.is_string())
                throw Unreadable{"\"lines\" must be a list of texts"};
            c.lines.push_back(line.get<std::string>());
        }
        return c;
    }
    if (c.text == "ApplyFraction")
    {
        OnlyKeys(object, {"call", "type"});
        c.number = Integer(object, "type", -1000000, 1000000);
        return c;
    }
    throw Unreadable{"unknown operation \"" + c.text + "\" (known: " + Join(PlainCalls()) + ", " +
                     Join(LineCalls()) + ", ApplyFraction)"};
}

// {"x": n, "y": n}: a point of the page.
std::pair<double, double> PagePoint(const json& value, const char* key)
{
    const std::string why = std::string("\"") + key + "\" needs {\"x\": number, \"y\": number}";
    if (!value.is_object() || !value.contains("x") || !value.contains("y"))
        throw Unreadable{why};
    OnlyKeys(value, {"x", "y"});
    if (!value["x"].is_number() || !value["y"].is_number())
        throw Unreadable{why};
    return {value["x"].get<double>(), value["y"].get<double>()};
}

// Right clicks, the menu and the pointer; nothing when the object is none of them.
std::optional<ShellCommand> ParsePointerCommand(const json& object)
{
    ShellCommand c;
    if (object.contains("contextmenu"))
    {
        OnlyKeys(object, {"contextmenu"});
        c.kind = ShellCommand::Kind::ContextMenu;
        const json& at = object["contextmenu"];
        // With true the point stays empty, which OpenContextMenu takes as the caret. False is no
        // way to ask for nothing: it falls through to the object test and is refused.
        if (at.is_boolean() && at.get<bool>())
            return c;
        if (!at.is_object())
            throw Unreadable{"\"contextmenu\" needs true (at the caret) or {\"x\": number, \"y\": number}"};
        c.point = PagePoint(at, "contextmenu");
        return c;
    }
    if (object.contains("menu"))
    {
        OnlyKeys(object, {"menu", "answer"});
        c.kind = ShellCommand::Kind::Menu;
        c.text = Text(object, "menu");
        // A missing answer and an empty one differ: without the key the prompt is cancelled, while
        // "answer": "" answers it with an empty text.
        if (object.contains("answer"))
            c.answer = Text(object, "answer");
        return c;
    }
    if (object.contains("hover"))
    {
        OnlyKeys(object, {"hover"});
        c.kind = ShellCommand::Kind::Hover;
        c.point = PagePoint(object["hover"], "hover");
        return c;
    }
    // Not an error yet: ParseObject goes on to try the other commands.
    return std::nullopt;
}

// The order of the tests here decides, not the order of keys in the line. A line with two commands
// is refused, because the OnlyKeys check of the first one matched does not allow the other's key:
// {"type": "a", "wait": 5} fails on "wait".
ShellCommand ParseObject(const json& object)
{
    if (auto pointer = ParsePointerCommand(object))
        return *pointer;
    // "call" first: ApplyFraction's argument is named "type" as well.
    if (object.contains("call"))
        return ParseCall(object);
    ShellCommand c;
    if (object.contains("type"))
    {
        OnlyKeys(object, {"type"});
        c.kind = ShellCommand::Kind::Type;
        c.text = Text(object, "type");
        // The whole text is checked before its first key is pressed. ShellSession::Impl::Type
        // presses nothing for a name without a key, so an unchecked character would silently be
        // missing from what was typed.
        for (const std::string& ch : CharactersOf(c.text))
            if (!KeyStrokeFor(ch))
                throw Unreadable{"\"type\" holds a character no key types"};
        return c;
    }
    if (object.contains("key"))
    {
        OnlyKeys(object, {"key", "ctrl", "shift", "alt"});
        c.kind = ShellCommand::Kind::Key;
        c.text = Text(object, "key");
        if (!KeyStrokeFor(c.text))
            throw Unreadable{"unknown key \"" + c.text + "\""};
        c.ctrl = Flag(object, "ctrl", false);
        c.shift = Flag(object, "shift", false);
        c.alt = Flag(object, "alt", false);
        return c;
    }
    if (object.contains("focus"))
    {
        OnlyKeys(object, {"focus"});
        c.kind = ShellCommand::Kind::Focus;
        // The fallback is never used, as this branch runs only when the key is present.
        c.focus = Flag(object, "focus", false);
        return c;
    }
    if (object.contains("js"))
    {
        OnlyKeys(object, {"js"});
        c.kind = ShellCommand::Kind::Js;
        c.text = Text(object, "js");
        return c;
    }
    if (object.contains("clipboard"))
    {
        OnlyKeys(object, {"clipboard"});
        c.kind = ShellCommand::Kind::Clipboard;
        c.text = Text(object, "clipboard");
        // The host clipboard takes C text, which would end at the NUL.
        if (c.text.find('\0') != std::string::npos)
            throw Unreadable{"\"clipboard\" holds a NUL character, which the host clipboard cannot carry"};
        return c;
    }
    if (object.contains("wait"))
    {
        OnlyKeys(object, {"wait"});
        c.kind = ShellCommand::Kind::Wait;
        // At most ten minutes (600000 ms); zero is allowed.
        c.number = Integer(object, "wait", 0, 600000);
        return c;
    }
    if (object.contains("ime"))
    {
        OnlyKeys(object, {"ime"});
        c.kind = ShellCommand::Kind::Ime;
        // No test against end() is needed, since contains has just found the key.
        const auto it = object.find("ime");
        if (!it->is_object())
            throw Unreadable{"\"ime\" must be an object with \"preedit\", \"commit\" or \"release\""};
        OnlyKeys(*it, {"preedit", "commit", "release"});
        if (it->contains("preedit"))
            c.preedit = Text(*it, "preedit");
        if (it->contains("commit"))
            c.commit = Text(*it, "commit");
        if (it->contains("release"))
        {
            c.release = Text(*it, "release");
            if (!KeyStrokeFor(c.release))
                throw Unreadable{"unknown key \"" + c.release + "\""};
        }
        // The test is for presence, not for text: "preedit": "" is enough, as it ends a
        // composition, but "release" alone is refused.
        if (!c.preedit && !c.commit)
            throw Unreadable{"\"ime\" needs \"preedit\" or \"commit\""};
        return c;
    }
    if (object.contains("mouse"))
    {
        OnlyKeys(object, {"mouse", "x", "y", "button"});
        c.kind = ShellCommand::Kind::Mouse;
        c.mouse = Text(object, "mouse");
        if (c.mouse != "down" && c.mouse != "up" && c.mouse != "move" && c.mouse != "click")
            throw Unreadable{"\"mouse\" must be down, up, move or click"};
        // Both must be known to exist before the reads below: the object is const, and operator[]
        // on a const JSON object does not insert a missing key but has undefined behaviour.
        for (const char* key : {"x", "y"})
            if (!object.contains(key))
                throw Unreadable{std::string("\"") + key + "\" must be a number"};
        c.x = Number(object["x"], "x");
        c.y = Number(object["y"], "y");
        // A move may name a button too, but SendMouse does not use it there.
        c.button = object.contains("button") ? Text(object, "button") : "left";
        if (c.button != "left" && c.button != "right")
            throw Unreadable{"\"button\" must be left or right"};
        return c;
    }
    if (object.contains("drag"))
    {
        OnlyKeys(object, {"drag"});
        c.kind = ShellCommand::Kind::Drag;
        const json& drag = object["drag"];
        if (!drag.is_object())
            throw Unreadable{"\"drag\" must be an object with \"from\" and \"to\""};
        OnlyKeys(drag, {"from", "to"});
        // A drag shares x and y with the mouse commands for its start; only its end has fields of
        // its own.
        Point(drag, "from", c.x, c.y);
        Point(drag, "to", c.toX, c.toY);
        return c;
    }
    if (object.contains("block"))
    {
        OnlyKeys(object, {"block"});
        c.kind = ShellCommand::Kind::Block;
        // The upper bound is just a limit on the number. Whether the dialog has such a block is
        // checked in ShellSession::Run, as the parser does not know the dialog.
        c.number = Integer(object, "block", 0, 1000);
        return c;
    }
    if (object.contains("replay"))
    {
        OnlyKeys(object, {"replay"});
        c.kind = ShellCommand::Kind::Replay;
        // Only the type is checked here; the file is first read when the command runs, so a wrong
        // path is reported then.
        c.text = Text(object, "replay");
        return c;
    }
    if (object.contains("screenshot"))
    {
        OnlyKeys(object, {"screenshot"});
        c.kind = ShellCommand::Kind::Screenshot;
        c.text = Text(object, "screenshot");
        return c;
    }
    if (object.contains("print"))
    {
        OnlyKeys(object, {"print"});
        c.kind = ShellCommand::Kind::Print;
        c.text = Text(object, "print");
        if (!Contains(PrintTargets(), c.text))
            throw Unreadable{"unknown print \"" + c.text + "\" (known: " + Join(PrintTargets()) + ")"};
        return c;
    }
    // This list is written by hand, unlike those made with Join, so a new command must be added
    // here as well as above.
    throw Unreadable{"no command (expected one of type, key, ime, call, focus, js, clipboard, wait, mouse, "
                     "drag, block, replay, print, contextmenu, menu, hover, screenshot)"};
}

} // namespace

// Each line ends in one of three ways: skip is set, command is filled, or error holds the reason.
ParsedLine ParseScriptLine(const std::string& line)
{
    ParsedLine parsed;
    // Leading blanks are passed over, so an indented # also starts a comment. A # after a command
    // does not: it makes the line invalid JSON.
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || line[first] == '#')
    {
        parsed.skip = true;
        return parsed;
    }
    // The false turns the parser's exceptions off, so malformed text comes back as a discarded
    // value and the catch below need only handle Unreadable.
    const json object = json::parse(line, nullptr, false);
    if (object.is_discarded())
    {
        parsed.error = "not a JSON text";
        return parsed;
    }
    if (!object.is_object())
    {
        parsed.error = "not a JSON object";
        return parsed;
    }
    try
    {
        // The assignment happens only if ParseObject returns, so a throw halfway through leaves
        // command empty and no partly read command gets out.
        parsed.command = ParseObject(object);
    }
    catch (const Unreadable& u)
    {
        parsed.error = u.why;
    }
    return parsed;
}

} // namespace wysiwyg_host
