// The page tests' source of native command texts: every script command of WYSIWYGHtmlService, built by
// the library itself for arguments the test chooses, so that the page's contract test runs exactly what
// the native side sends.
//
// Usage: wysiwyg-page-commands --list   the names of the commands it builds, as a JSON array
//        wysiwyg-page-commands          reads a JSON array of requests on standard input and writes a
//                                       JSON array of answers, one per request, in order
//
// A request is {"command": NAME, ...arguments}:
//   ApplyFraction {"type": n}; ConfigurePresentation {"style": "KeyIn"|"Wide"|"Multiline"};
//   PasteHtml, InsertAtCursorPosition {"html": text}; InsertAroundCursorPosition {"json": text};
//   PerformContextMenuAction {"element": the page's element JSON text, "additional": [element JSON
//   texts], "styles": [[name, value], ...]}; ReplayContextMenuMacro {"onSelection": b};
//   ReplaySelectionMacro {"selection": [anchor line, offset, focus line, offset]}; SetFocus {"focus": b};
//   SetTextFormatOptions {"options": {fontName, charHeight, fontStyle, colorId, textAlign, ...}};
//   SetBodyInnerHtml {"html": text, "selectAll": b}; SetAccessibleName {"name": text};
//   ConfigureSpellCheck {"check": b}; ReplaceSpellingWord {"word": text, "replacement": text}; the
//   others take nothing.
// An answer is {"command": NAME, "scripts": [the command texts sent, in order], "assertions": [the
// messages of the broken assumptions the library reported]}. A request the tool cannot read makes it
// exit 2 with a message naming the request.

#include "vosk/Annot.hxx"
#include "vosk/Error.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace
{

using nlohmann::json;
using Vosk::UString;
using Vosk::AnnotUI::UICompWYSIWYGTextEditor;
using Service = Vosk::AnnotUI::WYSIWYGHtmlService;
using Browser = Vosk::UITools::IWebBrowser;

std::string Text(const json& request, const char* key)
{
    return request.at(key).get<std::string>();
}

UICompWYSIWYGTextEditor::PresentationStyle Style(const std::string& name)
{
    if (name == "KeyIn")
        return UICompWYSIWYGTextEditor::KeyIn;
    if (name == "Wide")
        return UICompWYSIWYGTextEditor::Wide;
    if (name == "Multiline")
        return UICompWYSIWYGTextEditor::Multiline;
    throw std::invalid_argument("unknown presentation style " + name);
}

Vosk::AnnotUI::TextFormatOptions Options(const json& given)
{
    Vosk::AnnotUI::TextFormatOptions options;
    options.fontName = UString(given.value("fontName", std::string()));
    options.fontScale = given.value("fontScale", options.fontScale);
    options.charHeight = given.value("charHeight", options.charHeight);
    options.underlineThickness = given.value("underlineThickness", options.underlineThickness);
    options.underlinePosition = given.value("underlinePosition", options.underlinePosition);
    options.fontStyle = given.value("fontStyle", options.fontStyle);
    options.colorId = given.value("colorId", options.colorId);
    options.letteringReal1 = given.value("letteringReal1", options.letteringReal1);
    options.letteringReal2 = given.value("letteringReal2", options.letteringReal2);
    options.textAlign = given.value("textAlign", options.textAlign);
    options.overline = given.value("overline", options.overline);
    options.underline = given.value("underline", options.underline);
    options.strikethrough = given.value("strikethrough", options.strikethrough);
    options.lineFont = given.value("lineFont", options.lineFont);
    options.lineWidth = given.value("lineWidth", options.lineWidth);
    return options;
}

Vosk::AnnotUI::WYSIWYGHtmlElementData Element(const json& request)
{
    Vosk::AnnotUI::WYSIWYGHtmlElementData data(UString(Text(request, "element")));
    for (const json& additional : request.value("additional", json::array()))
        data.AddAdditionalHtmlElement(
            Vosk::AnnotUI::WYSIWYGHtmlElementData(UString(additional.get<std::string>())));
    for (const json& style : request.value("styles", json::array()))
        data.AddHtmlElementStyle(Vosk::AnnotUI::WYSIWYGHtmlElementStyle(
            UString(style.at(0).get<std::string>()), UString(style.at(1).get<std::string>())));
    return data;
}

// Every script command of the service, by name. The page's contract test compares these names with the
// commands the service declares, so a command added there and not here fails that test.
const std::map<std::string, std::function<void(Browser*, const json&)>>& Commands()
{
    static const std::map<std::string, std::function<void(Browser*, const json&)>> commands = {
        {"ApplyFraction", [](Browser* b, const json& r)
         { Service::ApplyFraction(b, static_cast<Vosk::Annot::FractionType>(r.at("type").get<int>())); }},
        {"ConfigurePresentation",
         [](Browser* b, const json& r) { Service::ConfigurePresentation(b, Style(Text(r, "style"))); }},
        {"Copy", [](Browser* b, const json&) { Service::Copy(b); }},
        {"SetAccessibleName",
         [](Browser* b, const json& r) { Service::SetAccessibleName(b, UString(Text(r, "name"))); }},
        {"Cut", [](Browser* b, const json&) { Service::Cut(b); }},
        {"Delete", [](Browser* b, const json&) { Service::Delete(b); }},
        {"Paste", [](Browser* b, const json&) { Service::Paste(b); }},
        {"PasteHtml", [](Browser* b, const json& r) { Service::PasteHtml(b, UString(Text(r, "html"))); }},
        {"InsertAtCursorPosition",
         [](Browser* b, const json& r) { Service::InsertAtCursorPosition(b, UString(Text(r, "html"))); }},
        {"InsertAroundCursorPosition",
         [](Browser* b, const json& r) { Service::InsertAroundCursorPosition(b, UString(Text(r, "json"))); }},
        {"LoadFontFaces", [](Browser* b, const json&) { Service::LoadFontFaces(b); }},
        {"PerformContextMenuAction",
         [](Browser* b, const json& r) { Service::PerformContextMenuAction(b, Element(r)); }},
        {"PrintCustomValidation", [](Browser* b, const json&) { Service::PrintCustomValidation(b); }},
        {"ReplayContextMenuMacro", [](Browser* b, const json& r)
         { Service::ReplayContextMenuMacro(b, r.at("onSelection").get<bool>()); }},
        {"ReplaySelectionMacro",
         [](Browser* b, const json& r)
         {
             const json& s = r.at("selection");
             Service::ReplaySelectionMacro(b, s.at(0).get<int>(), s.at(1).get<int>(), s.at(2).get<int>(),
                                           s.at(3).get<int>());
         }},
        {"SelectAll", [](Browser* b, const json&) { Service::SelectAll(b); }},
        {"SetFocus", [](Browser* b, const json& r) { Service::SetFocus(b, r.at("focus").get<bool>()); }},
        {"SetTextFormatOptions",
         [](Browser* b, const json& r) { Service::SetTextFormatOptions(b, Options(r.at("options"))); }},
        {"SetBodyInnerHtml", [](Browser* b, const json& r)
         { Service::SetBodyInnerHtml(b, UString(Text(r, "html")), r.value("selectAll", false)); }},
        {"UpdateDisplay", [](Browser* b, const json&) { Service::UpdateDisplay(b); }},
        {"Undo", [](Browser* b, const json&) { Service::Undo(b); }},
        {"Redo", [](Browser* b, const json&) { Service::Redo(b); }},
        {"DropRejectedEdit", [](Browser* b, const json&) { Service::DropRejectedEdit(b); }},
        {"KeepEditHistory", [](Browser* b, const json&) { Service::KeepEditHistory(b); }},
        {"ConfigureEditingKeys",
         [](Browser* b, const json& r) { Service::ConfigureEditingKeys(b, r.at("inEditor").get<bool>()); }},
        {"ConfigureSpellCheck",
         [](Browser* b, const json& r) { Service::ConfigureSpellCheck(b, r.at("check").get<bool>()); }},
        {"ReplaceSpellingWord", [](Browser* b, const json& r)
         { Service::ReplaceSpellingWord(b, UString(Text(r, "word")), UString(Text(r, "replacement"))); }},
    };
    return commands;
}

json Answer(const json& request)
{
    const std::string name = Text(request, "command");
    const auto command = Commands().find(name);
    if (command == Commands().end())
        throw std::invalid_argument("unknown command " + name);
    Vosk::UITools::RecordingWebBrowser browser;
    Vosk::Error::ClearReportedAssertions();
    command->second(&browser, request);
    browser.CompleteAll();
    json scripts = json::array();
    for (const UString& script : browser.Scripts())
        scripts.push_back(script.str());
    json assertions = json::array();
    for (const Vosk::Error::ReportedAssertion& assertion : Vosk::Error::ReportedAssertions())
        assertions.push_back(assertion.message);
    return {{"command", name}, {"scripts", scripts}, {"assertions", assertions}};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
    {
        json names = json::array();
        for (const auto& [name, command] : Commands())
            names.push_back(name);
        std::cout << names.dump() << '\n';
        return 0;
    }
    if (argc != 1)
    {
        std::cerr << "usage: wysiwyg-page-commands [--list]\n";
        return 2;
    }
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const json requests = json::parse(input, nullptr, false);
    if (!requests.is_array())
    {
        std::cerr << "wysiwyg-page-commands: standard input is not a JSON array of requests\n";
        return 2;
    }
    json answers = json::array();
    for (const json& request : requests)
    {
        try
        {
            answers.push_back(Answer(request));
        }
        catch (const std::exception& error)
        {
            std::cerr << "wysiwyg-page-commands: request " << request.dump() << ": " << error.what() << '\n';
            return 2;
        }
    }
    std::cout << answers.dump() << '\n';
    return std::cout.good() ? 0 : 1;
}
