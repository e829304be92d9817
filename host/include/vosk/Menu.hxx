#pragma once
// Host menus, menu actions, tooltips and screen points.

#include "vosk/UString.hxx"

#include <memory>
#include <vector>

namespace Vosk::UITools
{

// A position in screen coordinates.
class Point
{
public:
    Point() = default;
    Point(int x, int y) : m_x(x), m_y(y) {}
    void SetPoint(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    friend bool operator==(const Point&, const Point&) = default;

private:
    int m_x = 0;
    int m_y = 0;
};

// A balloon tooltip that an observer fills for the element under the mouse.
class IToolTip
{
public:
    virtual ~IToolTip() = default;
    virtual void SetTitle(const UString& title) = 0;
    virtual void SetMessage(const UString& message) = 0;
};

class ToolTip : public IToolTip
{
public:
    void SetTitle(const UString& title) override { m_title = title; }
    void SetMessage(const UString& message) override { m_message = message; }
    const UString& GetTitle() const { return m_title; }
    const UString& GetMessage() const { return m_message; }
    bool IsEmpty() const { return m_title.empty() && m_message.empty(); }

private:
    UString m_title, m_message;
};

} // namespace Vosk::UITools

namespace Vosk::Gateway::MFW
{

// One item of a host menu.
class IAction
{
public:
    virtual ~IAction() = default;
    virtual const char* GetLabel() const = 0;
    virtual bool CanExecute() const { return true; }
    virtual void Execute() = 0;
};

class IMenu
{
public:
    virtual ~IMenu() = default;
    // The menu takes the action.
    virtual void AddAction(std::unique_ptr<IAction> action) = 0;
    virtual void AddSeparator() = 0;
};

// A menu as a list of items; a null action is a separator.
class Menu : public IMenu
{
public:
    void AddAction(std::unique_ptr<IAction> action) override
    {
        if (action)
            m_items.push_back(std::move(action));
    }
    void AddSeparator() override { m_items.push_back(nullptr); }
    const std::vector<std::unique_ptr<IAction>>& Items() const { return m_items; }

private:
    std::vector<std::unique_ptr<IAction>> m_items;
};

} // namespace Vosk::Gateway::MFW

namespace Vosk::UITools::MFW
{

// The host's generic menu action: an item that performs one action when the user picks it. The menu
// enables the item by CanExecute; Execute performs the action only when it can be executed, so an
// item picked while unavailable does nothing.
class GenericAction : public Gateway::MFW::IAction
{
public:
    virtual bool IsChecked() const { return false; }
    virtual bool IsAvailable() const { return true; }
    bool CanExecute() const override { return IsAvailable() && CanPerformAction(); }
    void Execute() override
    {
        if (CanExecute())
            PerformAction();
    }
    virtual bool IsJournaled() const { return true; }
    // The item's image; the empty string for none.
    virtual const char* GetBitmap() const { return ""; }
    virtual bool IsVisible() const { return true; }
    virtual bool CanUndo() const { return true; }
    // The name of the undo mark that stands for the action.
    virtual const char* UndoMarkpointName() const { return GetLabel(); }
    virtual bool CanRedo() const { return true; }
    virtual bool CanPerformAction() const { return true; }
    // Performs the action; true when it was done.
    virtual bool PerformAction() = 0;
};

} // namespace Vosk::UITools::MFW
