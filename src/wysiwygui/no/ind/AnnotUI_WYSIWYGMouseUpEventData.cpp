/*
 * Turns the page's mouse-up JSON into an event object with selection flags, button and cursor
 * point. A local contract does the parsing, and the constructor copies its results into the
 * members. Objects created with new take their memory from the SM allocator.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventData.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/SM.hxx"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace Vosk::AnnotUI
{

namespace
{

class MouseUpEventDataJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    bool isSelectionChanged = false;
    bool isRangeSelected = false;
    // The initial 0 alone cannot tell an absent button from a sent 0, hence the key lists in the
    // constructor.
    int mouseButton = 0;
    int cursorX = 0;
    int cursorY = 0;

protected:
    void RegisterFields() override
    {
        RegisterField("isSelectionChanged", isSelectionChanged);
        RegisterField("isRangeSelected", isRangeSelected);
        RegisterField("mouseButton", mouseButton);
        RegisterField("cursorX", cursorX);
        RegisterField("cursorY", cursorY);
    }
};

} // namespace

WYSIWYGMouseUpEventData::WYSIWYGMouseUpEventData(const UString& json, void* nativeWindow)
    : m_nativeWindow(nativeWindow)
{
    MouseUpEventDataJsonParser parsed;
    std::vector<std::string> taken, present;
    parsed.FromJsonString(json.view(), &taken, &present);
    m_isSelectionChanged = parsed.isSelectionChanged;
    m_isRangeSelected = parsed.isRangeSelected;
    // A missing button is the left one; a button that is there but no DOM button number (7.5, 9,
    // "x", null) is none.
    const auto has = [](const std::vector<std::string>& keys)
    { return std::find(keys.begin(), keys.end(), "mouseButton") != keys.end(); };
    // Presence is tested before the value: 7.5 is present but not taken, and 9 is taken but above
    // Right, so both leave m_mouseButton unassigned here.
    if (!has(present))
        m_mouseButton = Left;
    else if (has(taken) && parsed.mouseButton >= Left && parsed.mouseButton <= Right)
        m_mouseButton = static_cast<MouseButton>(parsed.mouseButton);
    m_cursorPoint.SetPoint(parsed.cursorX, parsed.cursorY);
}

WYSIWYGMouseUpEventData::~WYSIWYGMouseUpEventData()
{
    // The window is borrowed: the pointer is dropped and the window is not destroyed.
    m_nativeWindow = nullptr;
}

void* WYSIWYGMouseUpEventData::operator new(std::size_t size)
{
    if (void* memory = SM_alloc(size))
        return memory;
    // This form of operator new must not return null, so failure becomes an exception.
    throw std::bad_alloc();
}

// Must stay paired with SM_alloc above.
void WYSIWYGMouseUpEventData::operator delete(void* memory)
{
    SM_free(memory);
}

} // namespace Vosk::AnnotUI
