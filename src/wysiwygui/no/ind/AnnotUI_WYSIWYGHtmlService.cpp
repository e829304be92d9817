#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include "vosk/Macro.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService_Internal.hxx"

#include <string>

// The class's sources: this one (escaping, the executor and what the others share),
// AnnotUI_WYSIWYGHtmlService_PageAssembly.cpp (the page, its font faces and context-menu scripts, the
// debug page), AnnotUI_WYSIWYGHtmlService_PlainTextBody.cpp (the body without a generator) and
// AnnotUI_WYSIWYGHtmlService_Commands.cpp (the script commands).

namespace Vosk::AnnotUI
{

namespace HtmlServiceParts
{

// Written into a new string in one pass: replacing in place moves the rest of the text at every
// match, which made a body of many lines take time growing with the square of its length.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    for (; at != std::string::npos; at = text.find(from, start))
    {
        out.append(text, start, at - start);
        out += to;
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

std::string Escaped(std::string_view text)
{
    UString escaped{text};
    WYSIWYGHtmlService::EscapeScriptString(escaped);
    return escaped.str();
}

std::string Call(WYSIWYGPageContract::EntryPoint entryPoint)
{
    return WYSIWYGPageContract::Name(entryPoint).str();
}

bool HasBrowser(UITools::IWebBrowser* browser)
{
    return WYSIWYG_ALWAYS_TEXT(browser != nullptr, "pWebBrowser != nullptr");
}

bool Always(bool condition, const char* text)
{
    return WYSIWYG_ALWAYS_TEXT(condition, text);
}

} // namespace HtmlServiceParts

// --- escaping ------------------------------------------------------------------------------

void WYSIWYGHtmlService::EscapeScriptString(UString& text)
{
    // One pass over the text, each character escaped on its own (so a backslash added for a quote is
    // never escaped again).
    const std::string_view in = text.view();
    std::string s;
    s.reserve(in.size() + in.size() / 8);
    for (const char c : in)
    {
        switch (c)
        {
        case '\\':
            s += "\\\\";
            break;
        case '\'':
            s += "\\'";
            break;
        case '"':
            s += "\\\"";
            break;
        case '\n':
            s += "\\n";
            break;
        case '\r':
            s += "\\r";
            break;
        case '\0':
            // "\x00" rather than "\0": a digit after "\0" would make it an octal escape.
            s += "\\x00";
            break;
        default:
            s += c;
        }
    }
    text = UString(std::move(s));
}

// --- the executor --------------------------------------------------------------------------

IWYSIWYGSandBoxService* WYSIWYGHtmlService::m_sandboxService = nullptr;

bool WYSIWYGHtmlService::ExecuteScript(UITools::IWebBrowser* browser, const UString& script,
                                       std::function<void()> done)
{
    if (!HtmlServiceParts::HasBrowser(browser))
        return false;
    if (m_sandboxService)
        m_sandboxService->OnScriptCommand(script);
    MACRO_pause_playback();
    browser->ExecuteScriptAsync(script,
                                [done = std::move(done)](const UString&)
                                {
                                    MACRO_resume_playback();
                                    if (done)
                                        done();
                                });
    return true;
}

} // namespace Vosk::AnnotUI
