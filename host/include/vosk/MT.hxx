#pragma once
// Dialog items: the host's per-dialog table of item windows, layout, keyboard focus and macro
// identifiers.
//
// Whoever builds a dialog's window (the Qt host, a test) describes its items in a DialogItems table
// for the dialog's data; the MT_ functions read it. A dialog without a table has no items: native
// windows and components are null, identifiers empty, focus and width requests are dropped.

#include "vosk/UIFW.hxx"
#include "vosk/UString.hxx"

#include <functional>
#include <map>
#include <vector>

namespace Vosk::MT
{
// The layout component an item lives in.
struct Component
{
    DLG_cb_data_s* dialog = nullptr;
    bool withinGwif = false;
};
} // namespace Vosk::MT

typedef Vosk::MT::Component* MT_component_p_t;

// The native window of the dialog's item, or null.
void* MT_ask_item_native_window(Vosk::DLG_cb_data_s* dialog, int item);
// The layout component of the dialog's item, or null.
MT_component_p_t MT_ask_component(Vosk::DLG_cb_data_s* dialog, int item);
// True when the component lies within a GWIF layout; false for null.
bool MT_component_is_within_gwif(MT_component_p_t component);
// The dialog the component belongs to, or null.
Vosk::DLG_cb_data_s* MT_ask_component_dialog_data(MT_component_p_t component);
// Changes the base width of the dialog's layout (`what` 0 is the whole dialog).
void MT_change_base_width(Vosk::DLG_cb_data_s* dialog, int what, int width);
// Gives the host's keyboard focus to the dialog's item.
void mtSetFocusToItem(Vosk::DLG_cb_data_s* dialog, int item);
// The identifier the macro journal knows the dialog's item by; empty when it has none.
Vosk::UString MT_ask_macro_identifier(Vosk::DLG_cb_data_s* dialog, int item);

namespace Vosk::MT
{

// The item table of one dialog; registered for the dialog's data for as long as it lives.
class DialogItems
{
public:
    explicit DialogItems(DLG_cb_data_s* dialog);
    ~DialogItems();
    DialogItems(const DialogItems&) = delete;
    DialogItems& operator=(const DialogItems&) = delete;

    // The table registered for the dialog's data, or null.
    static DialogItems* Find(const DLG_cb_data_s* dialog);

    // Declares the item (idempotent); the setters below declare it too.
    void AddItem(int item);
    void SetNativeWindow(int item, void* window); // borrowed
    void SetWithinGwif(int item, bool within);
    void SetMacroIdentifier(int item, UString identifier);
    // Called when the host gives the item keyboard focus.
    void SetFocusHandler(int item, std::function<void()> handler);

    struct BaseWidthChange
    {
        int what;
        int width;
        friend bool operator==(const BaseWidthChange&, const BaseWidthChange&) = default;
    };
    const std::vector<BaseWidthChange>& BaseWidthChanges() const { return m_widthChanges; }
    // Items given keyboard focus, in order.
    const std::vector<int>& FocusRequests() const { return m_focusRequests; }

    // What the MT_ functions answer and do for this dialog.
    void* NativeWindow(int item) const;
    Component* ComponentOf(int item);
    UString MacroIdentifier(int item) const;
    void ChangeBaseWidth(int what, int width) { m_widthChanges.push_back({what, width}); }
    // Records the request and runs the item's focus handler; unknown items are ignored.
    void GiveFocus(int item);

private:
    struct Item
    {
        void* nativeWindow = nullptr;
        Component component;
        UString macroIdentifier;
        std::function<void()> focus;
    };
    const Item* FindItem(int item) const;
    Item& Declare(int item);

    DLG_cb_data_s* m_dialog;
    std::map<int, Item> m_items; // node-based: components keep their addresses
    std::vector<BaseWidthChange> m_widthChanges;
    std::vector<int> m_focusRequests;
};

} // namespace Vosk::MT
