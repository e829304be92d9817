#include "vosk/DataContract.hxx"
#include "vosk/Debug.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService_Internal.hxx"

#include <optional>
#include <string>

namespace Vosk::AnnotUI
{

using HtmlServiceParts::Escaped;
using HtmlServiceParts::HasBrowser;

// --- script commands -----------------------------------------------------------------------

namespace
{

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

void WYSIWYGHtmlService::SetAccessibleName(UITools::IWebBrowser* browser, const UString& name)
{
    SendWithText(browser, "SetAccessibleName(\"", UString(Escaped(name.view())), "\");");
}

void WYSIWYGHtmlService::Copy(UITools::IWebBrowser* browser)
{
    Send(browser, "Copy();");
}

void WYSIWYGHtmlService::Cut(UITools::IWebBrowser* browser)
{
    Send(browser, "Cut();");
}

void WYSIWYGHtmlService::Undo(UITools::IWebBrowser* browser)
{
    Send(browser, "UndoEdit();");
}

void WYSIWYGHtmlService::Redo(UITools::IWebBrowser* browser)
{
    Send(browser, "RedoEdit();");
}

void WYSIWYGHtmlService::DropRejectedEdit(UITools::IWebBrowser* browser)
{
    Send(browser, "DropRejectedEdit();");
}

void WYSIWYGHtmlService::KeepEditHistory(UITools::IWebBrowser* browser)
{
    Send(browser, "KeepEditHistory();");
}

void WYSIWYGHtmlService::ConfigureEditingKeys(UITools::IWebBrowser* browser, bool inEditor)
{
    Send(browser, inEditor ? "ConfigureEditingKeys(true);" : "ConfigureEditingKeys(false);");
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
    SendWithText(browser, "PasteHtml(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAtCursorPosition(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, "InsertHtml(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAroundCursorPosition(UITools::IWebBrowser* browser, const UString& json)
{
    // Placed into the script as an expression: the generator's text is parsed and written anew, so
    // that what runs is a JSON array or object and nothing more, whatever the text held.
    if (json.empty())
        return;
    const std::optional<std::string> specifications =
        BrowserInterop::Infrastructure::Interop::DataContract::RewrittenObjectOrArray(json.view());
    if (!HtmlServiceParts::Always(
            specifications.has_value(),
            "the format specifications to insert around the text are a JSON array or object"))
        return;
    SendWithText(browser, "InsertElementAroundText(", UString(*specifications), ");");
}

void WYSIWYGHtmlService::LoadFontFaces(UITools::IWebBrowser* browser)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, GetFontFacesScript());
}

void WYSIWYGHtmlService::PerformContextMenuAction(UITools::IWebBrowser* browser,
                                                  const WYSIWYGHtmlElementData& data)
{
    if (HasBrowser(browser))
        ExecuteScript(browser, GetContextMenuActionScript(data));
}

void WYSIWYGHtmlService::PrintCustomValidation(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.CustomValidation.PrintCustomValidation();");
}

void WYSIWYGHtmlService::ReplayContextMenuMacro(UITools::IWebBrowser* browser, bool onSelection)
{
    SendWithText(browser, "WYSIWYG.Macro.ReplayContextMenuMacro(",
                 UString(Escaped(onSelection ? "true" : "false")), ");");
}

void WYSIWYGHtmlService::ReplaySelectionMacro(UITools::IWebBrowser* browser, int anchorLine, int anchorOffset,
                                              int focusLine, int focusOffset)
{
    const UString numbers =
        UString::Format("%d, %d, %d, %d", anchorLine, anchorOffset, focusLine, focusOffset);
    SendWithText(browser, "WYSIWYG.Macro.ReplaySelectionMacro(", UString(Escaped(numbers.view())), ");");
}

void WYSIWYGHtmlService::SelectAll(UITools::IWebBrowser* browser)
{
    Send(browser, "WYSIWYG.SelectionUtils.SelectAll();");
}

void WYSIWYGHtmlService::SetFocus(UITools::IWebBrowser* browser, bool focus, std::function<void()> done)
{
    if (HasBrowser(browser))
        ExecuteScript(browser,
                      UString(focus ? "SetFocus();OnWindowFocus();" : "RemoveFocus();OnWindowBlur();"),
                      std::move(done));
}

void WYSIWYGHtmlService::SetTextFormatOptions(UITools::IWebBrowser* browser, const TextFormatOptions& options)
{
    if (!HasBrowser(browser))
        return;
    const UString json(TextFormatOptionsJsonConvertor(options).ToJsonString());
    ExecuteScript(browser, UString("ApplySetting('") + UString(Escaped(json.view())) + UString("')"));
}

void WYSIWYGHtmlService::SetBodyInnerHtml(UITools::IWebBrowser* browser, const UString& html, bool selectAll)
{
    if (!HasBrowser(browser) || html.empty())
        return;
    UString command = UString("document.body.innerHTML=\"") + UString(Escaped(html.view())) + UString("\";");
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
