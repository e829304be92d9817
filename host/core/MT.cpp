#include "vosk/MT.hxx"

#include "vosk/Error.hxx"

#include <map>

namespace
{

std::map<const Vosk::DLG_cb_data_s*, Vosk::MT::DialogItems*>& Tables()
{
    static std::map<const Vosk::DLG_cb_data_s*, Vosk::MT::DialogItems*> tables;
    return tables;
}

} // namespace

namespace Vosk::MT
{

DialogItems::DialogItems(DLG_cb_data_s* dialog) : m_dialog(dialog)
{
    if (!dialog)
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s", "dialog != nullptr");
        return;
    }
    // A second table for the same dialog replaces the first until it goes.
    Tables()[dialog] = this;
}

DialogItems::~DialogItems()
{
    const auto it = Tables().find(m_dialog);
    if (it != Tables().end() && it->second == this)
        Tables().erase(it);
}

DialogItems* DialogItems::Find(const DLG_cb_data_s* dialog)
{
    const auto it = Tables().find(dialog);
    return it == Tables().end() ? nullptr : it->second;
}

const DialogItems::Item* DialogItems::FindItem(int item) const
{
    const auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : &it->second;
}

DialogItems::Item& DialogItems::Declare(int item)
{
    Item& entry = m_items[item];
    entry.component.dialog = m_dialog;
    return entry;
}

void DialogItems::AddItem(int item)
{
    Declare(item);
}

void DialogItems::SetNativeWindow(int item, void* window)
{
    Declare(item).nativeWindow = window;
}

void DialogItems::SetWithinGwif(int item, bool within)
{
    Declare(item).component.withinGwif = within;
}

void DialogItems::SetMacroIdentifier(int item, UString identifier)
{
    Declare(item).macroIdentifier = std::move(identifier);
}

void DialogItems::SetFocusHandler(int item, std::function<void()> handler)
{
    Declare(item).focus = std::move(handler);
}

void* DialogItems::NativeWindow(int item) const
{
    const Item* entry = FindItem(item);
    return entry ? entry->nativeWindow : nullptr;
}

Component* DialogItems::ComponentOf(int item)
{
    const auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : &it->second.component;
}

UString DialogItems::MacroIdentifier(int item) const
{
    const Item* entry = FindItem(item);
    return entry ? entry->macroIdentifier : UString();
}

void DialogItems::GiveFocus(int item)
{
    const Item* entry = FindItem(item);
    if (!entry)
        return;
    m_focusRequests.push_back(item);
    // A copy: the handler may change the table.
    if (const std::function<void()> focus = entry->focus)
        focus();
}

} // namespace Vosk::MT

using Vosk::DLG_cb_data_s;
using Vosk::MT::DialogItems;

void* MT_ask_item_native_window(DLG_cb_data_s* dialog, int item)
{
    const DialogItems* table = DialogItems::Find(dialog);
    return table ? table->NativeWindow(item) : nullptr;
}

MT_component_p_t MT_ask_component(DLG_cb_data_s* dialog, int item)
{
    DialogItems* table = DialogItems::Find(dialog);
    return table ? table->ComponentOf(item) : nullptr;
}

bool MT_component_is_within_gwif(MT_component_p_t component)
{
    return component && component->withinGwif;
}

DLG_cb_data_s* MT_ask_component_dialog_data(MT_component_p_t component)
{
    return component ? component->dialog : nullptr;
}

void MT_change_base_width(DLG_cb_data_s* dialog, int what, int width)
{
    if (DialogItems* table = DialogItems::Find(dialog))
        table->ChangeBaseWidth(what, width);
}

void mtSetFocusToItem(DLG_cb_data_s* dialog, int item)
{
    if (DialogItems* table = DialogItems::Find(dialog))
        table->GiveFocus(item);
}

Vosk::UString MT_ask_macro_identifier(DLG_cb_data_s* dialog, int item)
{
    const DialogItems* table = DialogItems::Find(dialog);
    return table ? table->MacroIdentifier(item) : Vosk::UString();
}
