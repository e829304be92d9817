/*
 * Runs a context-menu action against a block that may vanish before or during the work. The
 * constructor takes the block's lifetime token, and PerformAction checks it, calls the derived
 * action's work and, on request, carries the element data into the page.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

#include "vosk/L10N.hxx"
#include "vosk/WebAppComponent.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

namespace Vosk::AnnotUI
{

WYSIWYGBaseAction::WYSIWYGBaseAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
    : m_contextMenuData(data), m_wysiwygTextEditor(editor)
{
    // With a null editor the token stays empty and IsBlockGone answers false, so a derived action
    // must still test the editor for null.
    if (WYSIWYG_ALWAYS(m_wysiwygTextEditor != nullptr))
        m_blockAlive = m_wysiwygTextEditor->m_lifetime;
}

bool WYSIWYGBaseAction::PerformActionInternal(bool& /*requestUpdate*/)
{
    return false;
}

bool WYSIWYGBaseAction::PerformAction()
{
    // The menu outlived its block: there is nothing to act on.
    if (IsBlockGone())
        return false;
    bool requestUpdate = false;
    const bool result = PerformActionInternal(requestUpdate);
    if (!result || !requestUpdate)
        return result;
    // The action's own work may have ended the block.
    UICompWYSIWYGTextEditor* editor = GetWYSIWYGTextEditor();
    // The editor is fetched again after the work, since a pointer taken earlier could dangle.
    UIComp::HostInterop::UicompWebApp* webApp = editor ? editor->m_webApp : nullptr;
    if (!WYSIWYG_ALWAYS(webApp != nullptr))
        return result;
    // The command reports a view without a browser.
    WYSIWYGHtmlService::PerformContextMenuAction(webApp->GetWebBrowser(),
                                                 m_contextMenuData.GetHtmlElementData());
    return result;
}

const char* WYSIWYGBaseAction::LocalizedLabel(const char* key, const char* defaultText) const
{
    // Kept in a member because the caller gets a bare pointer into it; another call on the same
    // action replaces the text.
    m_label = L10N::Localize("libwysiwygui", key, defaultText, "WYSIWYG Text Editor Context Menu", nullptr);
    return m_label.utf8_str();
}

} // namespace Vosk::AnnotUI
