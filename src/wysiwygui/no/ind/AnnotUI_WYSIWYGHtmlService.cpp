#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// --- escaping ------------------------------------------------------------------------------

void WYSIWYGHtmlService::EscapeScriptString(UString& text)
{
    // Backslashes are doubled first: the later passes add backslashes of their own.
    std::string s = text.str();
    ReplaceAll(s, "\\", "\\\\");
    ReplaceAll(s, "'", "\\'");
    ReplaceAll(s, "\"", "\\\"");
    ReplaceAll(s, "\n", "\\n");
    ReplaceAll(s, "\r", "\\r");
    text = UString(std::move(s));
}

// --- page assembly -------------------------------------------------------------------------

// --- end of page assembly ------------------------------------------------------------------

// --- debug aids ----------------------------------------------------------------------------

// --- end of debug aids ---------------------------------------------------------------------

// --- script commands -----------------------------------------------------------------------

// --- end of script commands ----------------------------------------------------------------

} // namespace Vosk::AnnotUI
