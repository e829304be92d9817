/*
 * Checks the host's table of dialog items and the journal service for custom macros. A DialogItems
 * object attaches itself to the data of one dialog, and the MT functions answer from it until it
 * is destroyed. The journal is shared state, so its test switches it off at both ends.
 */
#include "vosk/CustomMacro.hxx"
#include "vosk/MT.hxx"
#include "vosk/UIFW.hxx"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using Vosk::MT::DialogItems;

TEST(HostDialogItems, DialogWithoutTableHasNoItems)
{
    Vosk::UIFW::Dialog dialog;
    Vosk::DLG_cb_data_s* data = dialog.GetDialogData();
    EXPECT_EQ(MT_ask_item_native_window(data, 0), nullptr);
    EXPECT_EQ(MT_ask_component(data, 0), nullptr);
    EXPECT_EQ(MT_ask_macro_identifier(data, 0), Vosk::UString());
    EXPECT_FALSE(MT_component_is_within_gwif(nullptr));
    EXPECT_EQ(MT_ask_component_dialog_data(nullptr), nullptr);
    MT_change_base_width(data, 0, 55); // dropped, no crash
    mtSetFocusToItem(data, 3);
    // Null dialog data gets the same null answer as a dialog without a table.
    EXPECT_EQ(MT_ask_item_native_window(nullptr, 0), nullptr);
}

TEST(HostDialogItems, TableAnswersForItsDialogOnly)
{
    Vosk::UIFW::Dialog dialog, other;
    int window = 0;
    {
        DialogItems items(dialog.GetDialogData());
        items.SetNativeWindow(2, &window);
        items.SetWithinGwif(2, true);
        items.SetMacroIdentifier(0, "DIALOG_ITEM");
        EXPECT_EQ(MT_ask_item_native_window(dialog.GetDialogData(), 2), &window);
        // Item 1 was given no window and the other dialog has no table, so both lookups give null
        // although item 2 of this dialog has a window.
        EXPECT_EQ(MT_ask_item_native_window(dialog.GetDialogData(), 1), nullptr);
        EXPECT_EQ(MT_ask_item_native_window(other.GetDialogData(), 2), nullptr);
        MT_component_p_t component = MT_ask_component(dialog.GetDialogData(), 2);
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(MT_component_is_within_gwif(component));
        EXPECT_EQ(MT_ask_component_dialog_data(component), dialog.GetDialogData());
        // False is the answer for a component without the flag and also for a null component, so
        // this line does not tell which of them item 0 gave.
        EXPECT_FALSE(MT_component_is_within_gwif(MT_ask_component(dialog.GetDialogData(), 0)));
        EXPECT_EQ(MT_ask_macro_identifier(dialog.GetDialogData(), 0), Vosk::UString("DIALOG_ITEM"));
        MT_change_base_width(dialog.GetDialogData(), 0, 55);
        EXPECT_EQ(items.BaseWidthChanges(), (std::vector<DialogItems::BaseWidthChange>{{0, 55}}));
    }
    // The table is gone with its owner.
    EXPECT_EQ(MT_ask_item_native_window(dialog.GetDialogData(), 2), nullptr);
}

TEST(HostDialogItems, FocusGoesToTheItemsHandler)
{
    Vosk::UIFW::Dialog dialog;
    DialogItems items(dialog.GetDialogData());
    int focused = 0;
    items.SetFocusHandler(1, [&] { ++focused; });
    mtSetFocusToItem(dialog.GetDialogData(), 1);
    // Ignored means that no handler runs and that the request is also missing from FocusRequests,
    // which holds only item 1.
    mtSetFocusToItem(dialog.GetDialogData(), 7); // unknown item: ignored
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(items.FocusRequests(), std::vector<int>{1});
}

class CountingHandler : public Vosk::UITools::ICustomMacroHandler
{
public:
    bool ReplayRecord(const Vosk::UString&) override { return true; }
};

TEST(HostCustomMacro, ServiceExistsOnlyWhileAJournalIsActive)
{
    using Vosk::UITools::WebInterfaceCustomMacro;
    WebInterfaceCustomMacro::SetJournalActive(false);
    EXPECT_EQ(WebInterfaceCustomMacro::GetCustomMacro(), nullptr);
    WebInterfaceCustomMacro::SetJournalActive(true);
    WebInterfaceCustomMacro* service = WebInterfaceCustomMacro::GetCustomMacro();
    ASSERT_NE(service, nullptr);
    CountingHandler handler;
    // The service now refers to a local handler, which RemoveMacroHandler withdraws before the
    // test ends.
    service->SetMacroHandler("ID", &handler);
    EXPECT_EQ(service->FindMacroHandler("ID"), &handler);
    service->WriteMacro("ID", "APP_TEXT NUM_LINES 1", "");
    EXPECT_EQ(service->Journal(),
              (std::vector<WebInterfaceCustomMacro::Record>{{"ID", "APP_TEXT NUM_LINES 1", ""}}));
    service->RemoveMacroHandler("ID");
    EXPECT_EQ(service->FindMacroHandler("ID"), nullptr);
    // Activating again without switching off first also discards the record written above. The
    // service is then asked for anew instead of being reached through the earlier pointer.
    WebInterfaceCustomMacro::SetJournalActive(true); // a new journal starts empty
    EXPECT_TRUE(WebInterfaceCustomMacro::GetCustomMacro()->Journal().empty());
    WebInterfaceCustomMacro::SetJournalActive(false);
}

} // namespace
