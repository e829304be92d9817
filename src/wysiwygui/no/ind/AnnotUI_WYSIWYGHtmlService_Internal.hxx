#pragma once
// What the sources of WYSIWYGHtmlService share: AnnotUI_WYSIWYGHtmlService.cpp (escaping and the
// executor), _PageAssembly.cpp (the page and the debug page), _PlainTextBody.cpp (the body without
// a generator) and _Commands.cpp (the script commands). Not for use outside the class.

#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"

#include <string>
#include <string_view>

namespace Vosk::UITools
{
class IWebBrowser;
}

namespace Vosk::AnnotUI::HtmlServiceParts
{

// Replaces every occurrence of from in text, in one pass.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The text escaped for a script string literal (WYSIWYGHtmlService::EscapeScriptString).
std::string Escaped(std::string_view text);
// The name a command calls the page's entry point by, as the page contract declares it.
std::string Call(WYSIWYGPageContract::EntryPoint entryPoint);
// The class's checks of broken assumptions: each reports as the class's other assertions do, naming
// AnnotUI_WYSIWYGHtmlService.cpp, and answers whether the code may go on.
bool HasBrowser(UITools::IWebBrowser* browser); // "pWebBrowser != nullptr"
bool Always(bool condition, const char* text);

} // namespace Vosk::AnnotUI::HtmlServiceParts
