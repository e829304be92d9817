#pragma once
// The base of the editor's context-menu items: the block's standard actions and the host's own
// items derive from it. Each action keeps its own copy of the menu's context-menu data and the block
// with its lifetime token: a menu may outlive its block (a non-modal menu, a block the host destroys
// while it is open), and an action whose block is gone does nothing.

#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"

#include <memory>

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

    // The block, or null once it is gone.
    UICompWYSIWYGTextEditor* GetWYSIWYGTextEditor() const
    {
        return IsBlockGone() ? nullptr : m_wysiwygTextEditor;
    }
    // The action was made for a block that no longer exists.
    bool IsBlockGone() const { return m_wysiwygTextEditor && m_blockAlive.expired(); }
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
    std::weak_ptr<const bool> m_blockAlive;                 // the block's lifetime token
    mutable UString m_label;
};

} // namespace Vosk::AnnotUI
