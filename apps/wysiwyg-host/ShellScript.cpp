#include "ShellScript.hxx"

#include "KeyInput.hxx"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

namespace wysiwyg_host
{

const std::vector<std::string>& PlainCalls()
{
    static const std::vector<std::string> calls = {
        "SelectAll", "Copy", "Cut", "Paste", "Delete", "UpdateDisplay", "PrintCustomValidation"};
    return calls;
}

const std::vector<std::string>& LineCalls()
{
    static const std::vector<std::string> calls = {"SetApplicationText", "InsertAtCursorPosition",
                                                   "InsertAroundCursorPosition", "PasteHtml"};
    return calls;
}

const std::vector<std::string>& PrintTargets()
{
    static const std::vector<std::string> targets = {
        "applicationText", "uncommittedText", "html",     "changed", "builder", "clipboard", "journal",
        "assertions",      "events",          "messages", "dialog",  "zoom",    "renderer"};
    return targets;
}

namespace
{

using nlohmann::json;

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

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

bool Flag(const json& object, const char* key, bool fallback)
{
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (!it->is_boolean())
        throw Unreadable{std::string("\"") + key + "\" must be true or false"};
    return it->get<bool>();
}

int Integer(const json& object, const char* key, int lowest, int highest)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        throw Unreadable{std::string("\"") + key + "\" must be a whole number"};
    const auto value = it->get<long long>();
    if (value < lowest || value > highest)
        throw Unreadable{std::string("\"") + key + "\" is out of range"};
    return static_cast<int>(value);
}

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

ShellCommand ParseObject(const json& object)
{
    // "call" first: ApplyFraction's argument is named "type" as well.
    if (object.contains("call"))
        return ParseCall(object);
    ShellCommand c;
    if (object.contains("type"))
    {
        OnlyKeys(object, {"type"});
        c.kind = ShellCommand::Kind::Type;
        c.text = Text(object, "type");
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
        c.number = Integer(object, "wait", 0, 600000);
        return c;
    }
    if (object.contains("ime"))
    {
        OnlyKeys(object, {"ime"});
        c.kind = ShellCommand::Kind::Ime;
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
        if (!c.preedit && !c.commit)
            throw Unreadable{"\"ime\" needs \"preedit\" or \"commit\""};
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
    throw Unreadable{"no command (expected one of type, key, ime, call, focus, js, clipboard, wait, print)"};
}

} // namespace

ParsedLine ParseScriptLine(const std::string& line)
{
    ParsedLine parsed;
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || line[first] == '#')
    {
        parsed.skip = true;
        return parsed;
    }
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
        parsed.command = ParseObject(object);
    }
    catch (const Unreadable& u)
    {
        parsed.error = u.why;
    }
    return parsed;
}

} // namespace wysiwyg_host
