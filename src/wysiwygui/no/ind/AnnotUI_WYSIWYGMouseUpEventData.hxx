#pragma once
// What the host application's mouse-up observer learns of a finished mouse selection in the page.

#include "vosk/Menu.hxx"
#include "vosk/UString.hxx"

#include <cstddef>

namespace Vosk::AnnotUI
{

class WYSIWYGMouseUpEventData
{
public:
    // DOM button numbers; None when the page reported another number.
    enum MouseButton : int
    {
        Left = 0,
        Middle = 1,
        Right = 2,
        None = 3
    };

    // From the page's mouse-up JSON; missing keys give false, the left button and (0, 0); a
    // "mouseButton" other than 0, 1 or 2 gives None. The window is the block's (borrowed).
    WYSIWYGMouseUpEventData(const UString& json, void* nativeWindow);
    WYSIWYGMouseUpEventData(const WYSIWYGMouseUpEventData& other) = default;
    WYSIWYGMouseUpEventData& operator=(const WYSIWYGMouseUpEventData& other) = default;
    ~WYSIWYGMouseUpEventData();

    bool IsSelectionChanged() const { return m_isSelectionChanged; }
    bool IsRangeSelected() const { return m_isRangeSelected; }
    MouseButton GetMouseButton() const { return m_mouseButton; }
    // The mouse's screen position.
    UITools::Point GetCursorPoint() const { return m_cursorPoint; }
    void* GetWYSIWYGNativeWindow() const { return m_nativeWindow; }

    // Objects of the class live in the host's memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory);

private:
    bool m_isSelectionChanged = false;
    bool m_isRangeSelected = false;
    MouseButton m_mouseButton = None;
    UITools::Point m_cursorPoint;
    void* m_nativeWindow; // borrowed
};

} // namespace Vosk::AnnotUI
