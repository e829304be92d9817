#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include "vosk/Debug.hxx"
#include "vosk/Error.hxx"
#include "vosk/Macro.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"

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

IWYSIWYGSandBoxService* WYSIWYGHtmlService::m_sandboxService = nullptr;

namespace
{

bool HasBrowser(UITools::IWebBrowser* browser)
{
    if (browser)
        return true;
    ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s", "pWebBrowser != nullptr");
    return false;
}

// The text escaped for a script string literal.
UString Escaped(const UString& text)
{
    UString escaped = text;
    WYSIWYGHtmlService::EscapeScriptString(escaped);
    return escaped;
}

// A command whose only argument is a text placed into it: nothing is sent for an empty text.
void SendWithText(UITools::IWebBrowser* browser, const char* before, const UString& text, const char* after)
{
    if (!HasBrowser(browser) || text.empty())
        return;
    WYSIWYGHtmlService::ExecuteScript(browser, UString(before) + text + UString(after));
}

void Send(UITools::IWebBrowser* browser, const char* command)
{
    if (HasBrowser(browser))
        WYSIWYGHtmlService::ExecuteScript(browser, UString(command));
}

} // namespace

bool WYSIWYGHtmlService::ExecuteScript(UITools::IWebBrowser* browser, const UString& script)
{
    if (!HasBrowser(browser))
        return false;
    if (m_sandboxService)
        m_sandboxService->OnScriptCommand(script);
    MACRO_pause_playback();
    browser->ExecuteScriptAsync(script, [](const UString&) { MACRO_resume_playback(); });
    return true;
}

void WYSIWYGHtmlService::ApplyFraction(UITools::IWebBrowser* browser, Annot::FractionType type)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, UString::Format("WYSIWYG.Fractions.FractionProcessor.ApplyFraction(%d);",
                                               static_cast<int>(type)));
}

void WYSIWYGHtmlService::ConfigurePresentation(UITools::IWebBrowser* browser,
                                               UICompWYSIWYGTextEditor::PresentationStyle style)
{
    Send(browser, style == UICompWYSIWYGTextEditor::Multiline ? "ConfigureMultilinePresentation();"
                                                              : "ConfigureSinglelinePresentation();");
}

void WYSIWYGHtmlService::Copy(UITools::IWebBrowser* browser)
{
    Send(browser, "Copy();");
}

void WYSIWYGHtmlService::Cut(UITools::IWebBrowser* browser)
{
    Send(browser, "Cut();");
}

void WYSIWYGHtmlService::Delete(UITools::IWebBrowser* browser)
{
    Send(browser, "Delete();");
}

void WYSIWYGHtmlService::Paste(UITools::IWebBrowser* browser)
{
    Send(browser, "Paste();");
}

void WYSIWYGHtmlService::PasteHtml(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, "PasteHtml(\"", Escaped(html), "\");");
}

void WYSIWYGHtmlService::InsertAtCursorPosition(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, "InsertHtml(\"", Escaped(html), "\");");
}

void WYSIWYGHtmlService::InsertAroundCursorPosition(UITools::IWebBrowser* browser, const UString& json)
{
    SendWithText(browser, "InsertElementAroundText(", json, ");");
}

void WYSIWYGHtmlService::PrintCustomValidation(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.CustomValidation.PrintCustomValidation();");
}

void WYSIWYGHtmlService::ReplayContextMenuMacro(UITools::IWebBrowser* browser, bool onSelection)
{
    SendWithText(browser, "WYSIWYG.Macro.ReplayContextMenuMacro(", Escaped(onSelection ? "true" : "false"),
                 ");");
}

void WYSIWYGHtmlService::ReplaySelectionMacro(UITools::IWebBrowser* browser, int anchorLine, int anchorOffset,
                                              int focusLine, int focusOffset)
{
    const UString numbers =
        UString::Format("%d, %d, %d, %d", anchorLine, anchorOffset, focusLine, focusOffset);
    SendWithText(browser, "WYSIWYG.Macro.ReplaySelectionMacro(", Escaped(numbers), ");");
}

void WYSIWYGHtmlService::SelectAll(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.SelectionUtils.SelectAll();");
}

void WYSIWYGHtmlService::SetFocus(UITools::IWebBrowser* browser, bool focus)
{
    Send(browser, focus ? "SetFocus();OnWindowFocus();" : "RemoveFocus();OnWindowBlur();");
}

void WYSIWYGHtmlService::SetTextFormatOptions(UITools::IWebBrowser* browser, const TextFormatOptions& options)
{
    if (!HasBrowser(browser))
        return;
    const UString json(TextFormatOptionsJsonConvertor(options).ToJsonString());
    ExecuteScript(browser, UString("ApplySetting('") + Escaped(json) + UString("')"));
}

void WYSIWYGHtmlService::SetBodyInnerHtml(UITools::IWebBrowser* browser, const UString& html, bool selectAll)
{
    if (!HasBrowser(browser) || html.empty())
        return;
    UString command = UString("document.body.innerHTML=\"") + Escaped(html) + UString("\";");
    command += selectAll ? "PostUpdateBodyInnerHTML(true);" : "PostUpdateBodyInnerHTML(false);";
    if (RDEBUG__enabled() && RDEBUG_ask_flag("WYSIWYG Console Log", true) == 1)
        command += "WYSIWYG.WYSIWYGConsole.EnablePrint(true);";
    ExecuteScript(browser, command);
}

void WYSIWYGHtmlService::UpdateDisplay(UITools::IWebBrowser* browser)
{
    Send(browser, "UpdateDisplayText();");
}

// --- end of script commands ----------------------------------------------------------------

} // namespace Vosk::AnnotUI
