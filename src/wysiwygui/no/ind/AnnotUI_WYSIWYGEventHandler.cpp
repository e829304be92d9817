/*
 * Holds the payload and the borrowed block for the handlers of page messages and gives them
 * helpers for checking, storing and sending back text. Lines from the page can be tested against
 * the block's validator, then either stored with UpdateTexts() or undone with UndoRejectedEdit().
 * The helpers that use the block test its pointer themselves, since construction goes on with a
 * null one.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"

#include "vosk/WebAppComponent.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

namespace Vosk::AnnotUI
{

WYSIWYGEventHandler::WYSIWYGEventHandler(const UString& eventData, UICompWYSIWYGTextEditor* editor)
    : m_eventData(eventData), m_wysiwygTextEditor(editor)
{
    WYSIWYG_ALWAYS(m_wysiwygTextEditor != nullptr);
}

WYSIWYGEventHandler::~WYSIWYGEventHandler() = default;

bool WYSIWYGEventHandler::ProcessEvent()
{
    return false;
}

UString WYSIWYGEventHandler::ProcessMethod()
{
    return UString();
}

void* WYSIWYGEventHandler::GetNativeWindow() const
{
    return m_wysiwygTextEditor ? m_wysiwygTextEditor->GetNativeWindow() : nullptr;
}

UICompWYSIWYGTextEditor::PresentationStyle WYSIWYGEventHandler::GetPresentationStyle() const
{
    // KeyIn stands in when there is no block to ask.
    return m_wysiwygTextEditor ? m_wysiwygTextEditor->GetPresentationStyle() : UICompWYSIWYGTextEditor::KeyIn;
}

UITools::IWebBrowser* WYSIWYGEventHandler::GetWebBrowser() const
{
    // A null block and a block without a web app end in the same null, so both are reported by the
    // one check below.
    UIComp::HostInterop::UicompWebApp* webApp = m_wysiwygTextEditor ? m_wysiwygTextEditor->m_webApp : nullptr;
    if (!WYSIWYG_ALWAYS(webApp != nullptr))
        return nullptr;
    return webApp->GetWebBrowser();
}

// Compares lengths, not looks: two empty lines are empty text, but a line holding one space is
// not.
bool WYSIWYGEventHandler::IsEmptyText(const std::vector<UString>& lines) const
{
    for (const UString& line : lines)
        if (!line.empty())
            return false;
    return true;
}

// Unlike IsValidApplicationText(), this passes empty text to the validator too.
bool WYSIWYGEventHandler::IsSupportedApplicationText(const std::vector<UString>& lines) const
{
    IWYSIWYGApplicationTextValidator* validator =
        m_wysiwygTextEditor ? m_wysiwygTextEditor->GetApplicationTextValidator() : nullptr;
    return !validator || validator->IsSupportedText(lines);
}

bool WYSIWYGEventHandler::IsValidApplicationText(const std::vector<UString>& lines, bool& isEmpty) const
{
    // Set before any return, so the caller can rely on it whatever the answer; empty text does not
    // reach the validator.
    isEmpty = IsEmptyText(lines);
    if (isEmpty)
        return true;
    IWYSIWYGApplicationTextValidator* validator =
        m_wysiwygTextEditor ? m_wysiwygTextEditor->GetApplicationTextValidator() : nullptr;
    return !validator || validator->IsValidText(lines);
}

void WYSIWYGEventHandler::RePopulateHtml()
{
    if (m_wysiwygTextEditor)
        m_wysiwygTextEditor->PopulateHtmlToBrowser();
}

void WYSIWYGEventHandler::UndoRejectedEdit()
{
    if (!m_wysiwygTextEditor)
        return;
    // Without an HTML string nothing is set back, and the page keeps its history as it is.
    UITools::IWebBrowser* browser = m_wysiwygTextEditor->GetViewBrowser();
    if (browser && !m_wysiwygTextEditor->GetHtmlString().empty())
        WYSIWYGHtmlService::DropRejectedEdit(browser);
    // Must follow the call above: the page has to forget the refused edit before the old body
    // arrives.
    m_wysiwygTextEditor->PopulateHtmlToBrowser();
}

void WYSIWYGEventHandler::RePopulateOwnHtml()
{
    if (!m_wysiwygTextEditor)
        return;
    UITools::IWebBrowser* browser = m_wysiwygTextEditor->GetViewBrowser();
    // The notice goes out only when there is a body to follow it, the same condition as in
    // UndoRejectedEdit().
    if (browser && !m_wysiwygTextEditor->GetHtmlString().empty())
        WYSIWYGHtmlService::KeepEditHistory(browser);
    m_wysiwygTextEditor->PopulateHtmlToBrowser();
}

void WYSIWYGEventHandler::NoteEditHistory(const WYSIWYGClientData& data)
{
    // A report without history data leaves the block's last known undo and redo state standing.
    if (m_wysiwygTextEditor && data.hasEditHistory)
        m_wysiwygTextEditor->SetEditHistoryState(data.canUndo, data.canRedo);
}

void WYSIWYGEventHandler::UpdateTexts(const std::vector<UString>& lines, const UString& html)
{
    if (!m_wysiwygTextEditor)
        return;
    // The lines are stored before the flag is raised because GetShownText() chooses by the flag:
    // once it is up, the uncommitted lines are what it returns.
    m_wysiwygTextEditor->SetUncommittedApplicationText(lines);
    m_wysiwygTextEditor->SetIsChanged(true);
    m_wysiwygTextEditor->SetHtmlString(html);
}

bool WYSIWYGEventHandler::HasUncommittedEdit() const
{
    return m_wysiwygTextEditor && m_wysiwygTextEditor->IsChanged();
}

std::vector<UString> WYSIWYGEventHandler::GetShownText() const
{
    if (!m_wysiwygTextEditor)
        return {};
    // With application text "A" and an uncommitted "AB", this gives "AB" while the changed flag is
    // up and "A" otherwise.
    return HasUncommittedEdit() ? m_wysiwygTextEditor->GetUncommittedApplicationText()
                                : m_wysiwygTextEditor->GetApplicationText();
}

} // namespace Vosk::AnnotUI
