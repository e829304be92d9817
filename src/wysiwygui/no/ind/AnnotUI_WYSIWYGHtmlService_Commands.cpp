/*
 * Turns calls from the native side into script text that names the page's entry points, and hands
 * each finished text to ExecuteScript. Most commands go through Send, for fixed arguments, or
 * SendWithText, for one text argument; the rest test HasBrowser themselves and join their own
 * script. Text bound for a quoted script literal is escaped by the command before it is joined,
 * because the two helpers add what they are given unchanged. Nothing is remembered between calls
 * here, so the order in which commands reach the page is the order in which the caller makes them.
 */
#include "vosk/DataContract.hxx"
#include "vosk/Debug.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService_Internal.hxx"

#include <optional>
#include <string>

namespace Vosk::AnnotUI
{

using EntryPoint = WYSIWYGPageContract::EntryPoint;
using HtmlServiceParts::Call;
using HtmlServiceParts::Escaped;
using HtmlServiceParts::HasBrowser;

// --- script commands -----------------------------------------------------------------------

namespace
{

// A command whose only argument is a text placed into it: nothing is sent for an empty text.
// The command is a call of the page's entry point with the text between before and after.
void SendWithText(UITools::IWebBrowser* browser, EntryPoint entryPoint, const char* before,
                  const UString& text, const char* after)
{
    // The browser is tested first, so a missing one is reported even when the text is empty as
    // well.
    if (!HasBrowser(browser) || text.empty())
        return;
    // The text goes in verbatim: the caller has escaped it for the quotes in before and after, or
    // passes a valid script expression when there are none.
    WYSIWYGHtmlService::ExecuteScript(browser, UString(Call(entryPoint) + before) + text + UString(after));
}

// The command is a call of the page's entry point with the arguments given ("();" for none).
void Send(UITools::IWebBrowser* browser, EntryPoint entryPoint, const char* arguments = "();")
{
    if (HasBrowser(browser))
        WYSIWYGHtmlService::ExecuteScript(browser, UString(Call(entryPoint) + arguments));
}

} // namespace

void WYSIWYGHtmlService::ApplyFraction(UITools::IWebBrowser* browser, Annot::FractionType type)
{
    // The page receives the enumerator's number, not its name: a value of 2 is sent as "(2);".
    // Renumbering FractionType therefore changes what the page is told.
    if (HasBrowser(browser))
        ExecuteScript(browser, UString(Call(EntryPoint::ApplyFraction) + "(" +
                                       std::to_string(static_cast<int>(type)) + ");"));
}

void WYSIWYGHtmlService::ConfigurePresentation(UITools::IWebBrowser* browser,
                                               UICompWYSIWYGTextEditor::PresentationStyle style)
{
    // Only Multiline is compared, so a style added later gets the single-line presentation until
    // it is handled here.
    Send(browser, style == UICompWYSIWYGTextEditor::Multiline ? EntryPoint::ConfigureMultilinePresentation
                                                              : EntryPoint::ConfigureSinglelinePresentation);
}

void WYSIWYGHtmlService::SetAccessibleName(UITools::IWebBrowser* browser, const UString& name)
{
    SendWithText(browser, EntryPoint::SetAccessibleName, "(\"", UString(Escaped(name.view())), "\");");
}

void WYSIWYGHtmlService::Copy(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::Copy);
}

void WYSIWYGHtmlService::Cut(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::Cut);
}

void WYSIWYGHtmlService::Undo(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::UndoEdit);
}

void WYSIWYGHtmlService::Redo(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::RedoEdit);
}

void WYSIWYGHtmlService::DropRejectedEdit(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::DropRejectedEdit);
}

void WYSIWYGHtmlService::KeepEditHistory(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::KeepEditHistory);
}

void WYSIWYGHtmlService::ConfigureEditingKeys(UITools::IWebBrowser* browser, bool inEditor)
{
    Send(browser, EntryPoint::ConfigureEditingKeys, inEditor ? "(true);" : "(false);");
}

void WYSIWYGHtmlService::ConfigureSpellCheck(UITools::IWebBrowser* browser, bool check)
{
    Send(browser, EntryPoint::ConfigureSpellCheck, check ? "(true);" : "(false);");
}

void WYSIWYGHtmlService::ReplaceSpellingWord(UITools::IWebBrowser* browser, const UString& word,
                                             const UString& replacement)
{
    // An empty replacement sends nothing, so this command cannot be used to delete a word.
    if (!HasBrowser(browser) || word.empty() || replacement.empty())
        return;
    // Each word is escaped on its own and stands between apostrophes; "teh" and "the" give ('teh',
    // 'the'); as arguments. Without the escaping, the apostrophe in a word such as "don't" would
    // end the literal early.
    ExecuteScript(browser, UString(Call(EntryPoint::ReplaceSpellingWord) + "('" + Escaped(word.view()) +
                                   "', '" + Escaped(replacement.view()) + "');"));
}

void WYSIWYGHtmlService::Delete(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::Delete);
}

void WYSIWYGHtmlService::Paste(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::Paste);
}

void WYSIWYGHtmlService::PasteHtml(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, EntryPoint::PasteHtml, "(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAtCursorPosition(UITools::IWebBrowser* browser, const UString& html)
{
    SendWithText(browser, EntryPoint::InsertHtml, "(\"", UString(Escaped(html.view())), "\");");
}

void WYSIWYGHtmlService::InsertAroundCursorPosition(UITools::IWebBrowser* browser, const UString& json)
{
    // Placed into the script as an expression: the generator's text is parsed and written anew, so
    // that what runs is a JSON array or object and nothing more, whatever the text held.
    if (json.empty())
        return;
    // Parsing comes before the browser test in SendWithText, so a malformed text is reported even
    // when there is no browser.
    const std::optional<std::string> specifications =
        BrowserInterop::Infrastructure::Interop::DataContract::RewrittenObjectOrArray(json.view());
    // This check also guards the dereference below: the optional holds no value when the text was
    // rejected.
    if (!HtmlServiceParts::Always(
            specifications.has_value(),
            "the format specifications to insert around the text are a JSON array or object"))
        return;
    // No quotes and no escaping here: the page is to receive an array or object, not a string.
    // That is why only the rewritten JSON may be passed on, never the caller's text.
    SendWithText(browser, EntryPoint::InsertElementAroundText, "(", UString(*specifications), ");");
}

void WYSIWYGHtmlService::LoadFontFaces(UITools::IWebBrowser* browser)
{
    // The script is built anew on each call from the current font list, and only once a browser is
    // known to be there.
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
    Send(browser, EntryPoint::PrintCustomValidation);
}

void WYSIWYGHtmlService::ReplayContextMenuMacro(UITools::IWebBrowser* browser, bool onSelection)
{
    // Without quotes around it, the word reaches the page as a boolean rather than as a string.
    SendWithText(browser, EntryPoint::ReplayContextMenuMacro, "(",
                 UString(Escaped(onSelection ? "true" : "false")), ");");
}

void WYSIWYGHtmlService::ReplaySelectionMacro(UITools::IWebBrowser* browser, int anchorLine, int anchorOffset,
                                              int focusLine, int focusOffset)
{
    // The four numbers form one text but arrive as four arguments: 0, 3, 2 and 5 are sent as "(0,
    // 3, 2, 5);". Their order is part of the call.
    const UString numbers =
        UString::Format("%d, %d, %d, %d", anchorLine, anchorOffset, focusLine, focusOffset);
    SendWithText(browser, EntryPoint::ReplaySelectionMacro, "(", UString(Escaped(numbers.view())), ");");
}

void WYSIWYGHtmlService::SelectAll(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::SelectAll);
}

void WYSIWYGHtmlService::SetFocus(UITools::IWebBrowser* browser, bool focus, std::function<void()> done)
{
    // Both calls travel in one command, the focus change ahead of the window notification, so done
    // runs once, after the two of them. Without a browser, done is dropped and never called.
    if (HasBrowser(browser))
        ExecuteScript(
            browser,
            UString(focus ? Call(EntryPoint::SetFocus) + "();" + Call(EntryPoint::OnWindowFocus) + "();"
                          : Call(EntryPoint::RemoveFocus) + "();" + Call(EntryPoint::OnWindowBlur) + "();"),
            std::move(done));
}

void WYSIWYGHtmlService::SetTextFormatOptions(UITools::IWebBrowser* browser, const TextFormatOptions& options)
{
    if (!HasBrowser(browser))
        return;
    const UString json(TextFormatOptionsJsonConvertor(options).ToJsonString());
    // Unlike the format specifications, the options go as a quoted string, so the JSON is escaped
    // and the page's entry point receives text.
    ExecuteScript(browser, UString(Call(EntryPoint::ApplySetting) + "('") + UString(Escaped(json.view())) +
                               UString("')"));
}

void WYSIWYGHtmlService::SetBodyInnerHtml(UITools::IWebBrowser* browser, const UString& html, bool selectAll)
{
    // An empty html leaves the page's present body in place; it does not clear it.
    if (!HasBrowser(browser) || html.empty())
        return;
    // The assignment must stand before the PostUpdateBodyInnerHTML call, which settles the body it
    // finds. Both are joined into one command, so no other command can come between them.
    UString command = UString("document.body.innerHTML=\"") + UString(Escaped(html.view())) + UString("\";");
    command += Call(EntryPoint::PostUpdateBodyInnerHTML) + (selectAll ? "(true);" : "(false);");
    // The flag is asked on each call, and only while debugging is enabled; printing is switched on
    // after the new body has been settled.
    if (RDEBUG__enabled() && RDEBUG_ask_flag("WYSIWYG Console Log", true) == 1)
        command += Call(EntryPoint::EnablePrint) + "(true);";
    ExecuteScript(browser, command);
}

void WYSIWYGHtmlService::UpdateDisplay(UITools::IWebBrowser* browser)
{
    Send(browser, EntryPoint::UpdateDisplayText);
}

// --- end of script commands ----------------------------------------------------------------

} // namespace Vosk::AnnotUI
