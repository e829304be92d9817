/*
 * Turns one key event of the page into a call of the host's accelerator processing. The JSON
 * payload is parsed into three flags and two key texts, the flags become a modifier mask, and the
 * code of the physical key is looked up in a constant table. A key found there goes to the host
 * under the table's name and bit, another one under its own key text with 0 for the bit. The
 * host's answer is the handler's result.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGAcceleratorEventHandler.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/KWUI.hxx"

#include <cstdint>
#include <string>
#include <string_view>

namespace Vosk::AnnotUI
{

namespace
{

class AcceleratorDataJasonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    bool ctrlKey = false;
    bool shiftKey = false;
    bool altKey = false;
    std::string key;
    std::string code;

protected:
    void RegisterFields() override
    {
        RegisterField("ctrlKey", ctrlKey);
        RegisterField("shiftKey", shiftKey);
        RegisterField("altKey", altKey);
        RegisterField("key", key);
        RegisterField("code", code);
    }
};

struct SpecialKey
{
    std::string_view code;    // the DOM code of the physical key
    const char* keyName;      // the host's name of the key
    std::uint32_t specialKey; // the host's bit of the key
};

// Looked up in order; the first exact match wins.
constexpr SpecialKey kSpecialKeys[] = {
    {"PageUp", "PgUp", 0x2},
    {"PageDown", "PgDown", 0x4},
    {"Enter", "Enter", 0x8},
    {"ArrowUp", "Up Arrow", 0x10},
    {"ArrowDown", "Down Arrow", 0x20},
    {"ArrowLeft", "Left Arrow", 0x40},
    {"ArrowRight", "Right Arrow", 0x80},
    {"Home", "Home", 0x100},
    {"End", "End", 0x200},
    {"Insert", "Insert", 0x400},
    {"Delete", "Delete", 0x800},
    {"Escape", "Escape", 0x1000},
    {"F1", "F1", 0x2000},
    {"F2", "F2", 0x4000},
    {"F3", "F3", 0x8000},
    {"F4", "F4", 0x10000},
    {"F5", "F5", 0x20000},
    {"F6", "F6", 0x40000},
    {"F7", "F7", 0x80000},
    {"F8", "F8", 0x100000},
    {"F9", "F9", 0x200000},
    {"F10", "F10", 0x400000},
    {"F11", "F11", 0x800000},
    {"F12", "F12", 0x1000000},
    // Tab and Shift+Tab: the dialog framework moves the keyboard focus on them (vosk/KWUI.hxx).
    {"Tab", "Tab", KWUI_SPECIAL_KEY_TAB},
};

} // namespace

bool WYSIWYGAcceleratorEventHandler::ProcessEvent()
{
    AcceleratorDataJasonParser parsed;
    parsed.FromJsonString(m_eventData.view());

    // The mask goes along on both paths below: Ctrl+Shift with "PageUp" sends "PgUp", 0x2 and the
    // CTRL and SHIFT bits together.
    std::uint32_t modifiers = 0;
    if (parsed.ctrlKey)
        modifiers |= KWUI_MODIFIER_CTRL;
    if (parsed.altKey)
        modifiers |= KWUI_MODIFIER_ALT;
    if (parsed.shiftKey)
        modifiers |= KWUI_MODIFIER_SHIFT;

    // Whole texts are compared, so "F10" does not stop at the "F1" row.
    for (const SpecialKey& special : kSpecialKeys)
        if (special.code == parsed.code)
            return KWUI_process_accelerator(special.keyName, special.specialKey, modifiers);
    // The pointer is into parsed, which lives until the call has returned.
    return KWUI_process_accelerator(parsed.key.c_str(), 0, modifiers);
}

} // namespace Vosk::AnnotUI
