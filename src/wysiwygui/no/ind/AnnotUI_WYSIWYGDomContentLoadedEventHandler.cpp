#include "wysiwygui/no/ind/AnnotUI_WYSIWYGDomContentLoadedEventHandler.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

namespace Vosk::AnnotUI
{

bool WYSIWYGDomContentLoadedEventHandler::ProcessEvent()
{
    UITools::IWebBrowser* browser = GetWebBrowser();
    if (!WYSIWYG_ALWAYS_TEXT(browser != nullptr, "pWebBrowser != nullptr"))
        return true;
    const WYSIWYGClientData data = WYSIWYGClientDataJasonParser::ParseClientData(m_eventData);
    // A page loaded again starts with an empty edit history.
    NoteEditHistory(data);

    // The page shows what it was loaded with; it differs from the block when any line does, and
    // when its lines could not be read (the block's body is then sent rather than trusted away). A
    // page loaded again (its own reload, or after its renderer died) so gets back the edit the user
    // had not committed yet; when the page is first shown that is the application text.
    const std::vector<UString> shown = GetShownText();
    if (!data.isReadable || data.lines != shown)
    {
        // The journal records the text the page is about to show.
        if (WYSIWYGTextMacroHandler* macroHandler = Block().GetMacroHandler())
            macroHandler->RecordApplicationText(shown);
        // Everything is selected, for typing over, only while the block holds no edit of the user's:
        // an edit keeps the caret at its end.
        const bool selectAll = !Block().IsInEdit() && Block().GetSelectAllInCreate() && !HasUncommittedEdit();
        WYSIWYGHtmlService::SetBodyInnerHtml(browser, Block().GetHtmlString(), selectAll);
    }
    WYSIWYGHtmlService::LoadFontFaces(browser);
    WYSIWYGHtmlService::ConfigurePresentation(browser, GetPresentationStyle());
    // A page loaded again has lost the name its text box was given.
    if (!Block().GetAccessibleName().empty())
        WYSIWYGHtmlService::SetAccessibleName(browser, Block().GetAccessibleName());
    // The page reports the editing keys as accelerators until it is told otherwise.
    if (Block().GetEditingKeysInEditor())
        WYSIWYGHtmlService::ConfigureEditingKeys(browser, true);
    // The page checks no spelling until it is told to.
    if (m_wysiwygTextEditor->GetSpellCheck())
    {
        browser->SetSpellCheckLanguages(m_wysiwygTextEditor->GetSpellCheckLanguages());
        WYSIWYGHtmlService::ConfigureSpellCheck(browser, true);
    }

    if (IWYSIWYGCursorPositionObserver* observer = Block().GetCursorPositionObserver())
        observer->NotifyTextFormatting(data.textFormatOptions);
    return true;
}

} // namespace Vosk::AnnotUI
