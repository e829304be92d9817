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

    // The page shows what it was loaded with; it differs from the block when any line does, and
    // when its lines could not be read (the block's body is then sent rather than trusted away).
    const std::vector<UString> committed = m_wysiwygTextEditor->GetApplicationText();
    if (!data.isReadable || data.lines != committed)
    {
        // The journal records the text the page is about to show: the committed one, not the page's.
        if (WYSIWYGTextMacroHandler* macroHandler = m_wysiwygTextEditor->GetMacroHandler())
            macroHandler->RecordApplicationText(committed);
        const bool selectAll =
            m_wysiwygTextEditor->IsInEdit() ? false : m_wysiwygTextEditor->GetSelectAllInCreate();
        WYSIWYGHtmlService::SetBodyInnerHtml(browser, m_wysiwygTextEditor->GetHtmlString(), selectAll);
    }
    WYSIWYGHtmlService::LoadFontFaces(browser);
    WYSIWYGHtmlService::ConfigurePresentation(browser, GetPresentationStyle());

    if (IWYSIWYGCursorPositionObserver* observer = m_wysiwygTextEditor->GetCursorPositionObserver())
        observer->NotifyTextFormatting(data.textFormatOptions);
    return true;
}

} // namespace Vosk::AnnotUI
