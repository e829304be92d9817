#pragma once
// The base of the editor's context-menu items: the block's standard actions and the host's own
// items derive from it. Each action keeps its own copy of the menu's context-menu data and a plain
// pointer to the block, so a menu must not outlive the block.

#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;

class WYSIWYGBaseAction : public UITools::MFW::GenericAction
{
public:
    bool IsChecked() const override { return false; }
    bool IsAvailable() const override { return true; }
    bool IsJournaled() const override { return true; }
    const char* GetBitmap() const override { return ""; }
    bool IsVisible() const override { return true; }
    bool CanUndo() const override { return true; }
    bool CanRedo() const override { return true; }
    ~WYSIWYGBaseAction() override = default;

    // Performs the action. When the action asks for it, the element under the context menu is then
    // rewritten in the page from the action's element data (its additional elements become
    // rewritten copies after it), and the page reports the change. Answers what the action answered.
    bool PerformAction() override;

protected:
    // A null editor is reported; such an action performs nothing.
    WYSIWYGBaseAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data);
    WYSIWYGBaseAction(const WYSIWYGBaseAction&) = default;
    WYSIWYGBaseAction(WYSIWYGBaseAction&&) = default;
    WYSIWYGBaseAction& operator=(const WYSIWYGBaseAction&) = default;
    WYSIWYGBaseAction& operator=(WYSIWYGBaseAction&&) = default;

    UICompWYSIWYGTextEditor* GetWYSIWYGTextEditor() const { return m_wysiwygTextEditor; }
    // The action's copy of the menu's data; a host action that changes the element stores the new
    // element data here (SetHtmlElementData) and asks for the update.
    const WYSIWYGContextMenuData& GetContextMenuData() const { return m_contextMenuData; }
    WYSIWYGContextMenuData& GetContextMenuData() { return m_contextMenuData; }

    // The localised label of the standard actions: the text under key in the editor's context-menu
    // localisation context, defaultText when there is none. The text lives as long as the action.
    const char* LocalizedLabel(const char* key, const char* defaultText) const;

private:
    // Does the action's work; sets requestUpdate to true when the element data of the action's
    // context-menu data describes a change of the element to carry into the page. The base does
    // nothing and answers false.
    virtual bool PerformActionInternal(bool& requestUpdate);

    WYSIWYGContextMenuData m_contextMenuData;
    UICompWYSIWYGTextEditor* m_wysiwygTextEditor = nullptr; // the block, not owned
    mutable UString m_label;
};

} // namespace Vosk::AnnotUI
