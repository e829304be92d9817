// The block's life in the dialog: bring-up, zoom, layout, focus and commit, browser events, the
// macro handler, and teardown, against a recording browser.

#include "EventHandlerTestSupport.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/Interop.hxx"
#include "vosk/MT.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include <memory>
#include <string>
#include <vector>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using Vosk::UITools::WebInterfaceCustomMacro;
namespace Events = Vosk::UITools::WebBrowserEvents;

namespace
{

// A block whose view has a recording browser and an interop web application with its host control
// instance, as the host's browser control gives it.
class EditorLifecycle : public BlockWithBrowserTest
{
protected:
    // The base fixture runs first because the browser, view and block used here come from it. The
    // web application must have its host control instance before bring-up, since the services are
    // registered in that instance. The journal flag is process-wide, so it is switched off for a
    // known start.
    void SetUp() override
    {
        BlockWithBrowserTest::SetUp();
        webApp = std::make_shared<Vosk::PDM::HostInterop::WebApp>();
        webApp->CreateHostControlInstanceForBrowser(&browser);
        Vosk::PDM::HostInterop::WebAppManager::GetInstance()->AddWebApp(webApp);
        view->SetWebApp(webApp);
        // This id comes back in two places: as the zoom key in create mode, and as the first half
        // of "text_block->WYSIWYG_TEXT_ITEM" when component identifiers are used.
        editor->SetSidOfComp("text_block");
        WebInterfaceCustomMacro::SetJournalActive(false);
    }
    // The web application manager, the journal flag, the macro settings and the untagged-item
    // tracking outlive a test. They are reset here after the base teardown, so that a value set by
    // one test does not choose the macro identifier or the registration in the next.
    void TearDown() override
    {
        BlockWithBrowserTest::TearDown();
        Vosk::PDM::HostInterop::WebAppManager::GetInstance()->RemoveWebApp(webApp);
        WebInterfaceCustomMacro::SetJournalActive(false);
        Vosk::UITools::Macro::GetSettings()->SetUseComponentIdentifiers(false);
        Vosk::UIAutotestTools::SetUntaggedMTItemTrackingState(false);
    }
    // The block finds its edit state through a chain: command, then component, then state. False
    // stands for create mode and true for edit mode. Call it before BringUp when the mode matters,
    // because bring-up reads the state for the zoom and the initial selection.
    void SetEditing(bool editing)
    {
        state.SetEditing(editing);
        commandComponent.set_edit_state(&state);
        command.set_component(&commandComponent);
        editor->set_command(&command);
    }
    // Bring-up acts on what is in place at the time of the call, so the builder property, edit
    // state, browser and journal flag have to be set before it.
    void BringUp() { editor->dialog_post_constructor(dialog.GetDialogData()); }
    // Null once the host control instance has been destroyed or the web application released,
    // hence the check before the second step.
    Vosk::BrowserInterop::Infrastructure::Services::HostControlInstance* Instance()
    {
        auto* control = webApp->GetHostControlInstance();
        return control ? control->GetHostControlInstance() : nullptr;
    }
    // The list holds observer pointers, so the block is converted to that base before comparing;
    // with several bases the address may differ from that of the block itself.
    bool Observed() const
    {
        const auto& o = browser.Observers();
        return std::find(o.begin(), o.end(), static_cast<Vosk::UITools::IWebBrowserObserver*>(editor)) !=
               o.end();
    }

    // Held here as well, so a test can still question the web application after the block has
    // released it from the manager.
    std::shared_ptr<Vosk::PDM::HostInterop::WebApp> webApp;
    // SetEditing passes these three on by address, so they have to live as long as the fixture and
    // cannot be locals.
    Vosk::UIFW::EditState state{false};
    Vosk::UIFW::CommandComponent commandComponent;
    Vosk::UIFW::Command command;
};

// The full path of a bring-up in create mode: the property "abc" becomes the HTML "abc<br>", both
// services appear in the host control instance, the page is shown once, and the one script sent is
// the selection of the whole text.
TEST_F(EditorLifecycle, BringUpObservesRegistersLoadsThePageAndSelectsAllInCreateMode)
{
    builder.SetProperty(kProperty, Vosk::Property::UtfString("abc"));
    SetEditing(false);
    BringUp();
    EXPECT_TRUE(Observed());
    EXPECT_EQ(editor->GetHtmlString(), UString("abc<br>"));
    ASSERT_NE(Instance(), nullptr);
    EXPECT_NE(Instance()->FindService(WYSIWYGServiceNames::HostingServiceName().str(), "1.0"), nullptr);
    EXPECT_NE(Instance()->FindService(WYSIWYGServiceNames::WebEventServiceName().str(), "1.0"), nullptr);
    EXPECT_EQ(view->ShowCount(), 1);
    EXPECT_EQ(view->ShownPage(), WYSIWYGHtmlService::GetHtmlPage());
    EXPECT_EQ(view->ShownBaseDirectory(), WYSIWYGHtmlService::GetInstallationDirectory());
    EXPECT_EQ(Scripts(), std::vector<std::string>{"WYSIWYG.SelectionUtils.SelectAll();"});
    ASSERT_NE(editor->GetMacroHandler(), nullptr);
    EXPECT_EQ(&editor->GetMacroHandler()->GetEditor(), editor);
    EXPECT_TRUE(Assertions().empty());
}

// The counterpart in edit mode: the page is shown just the same, but no script follows, so the
// user's existing text is not selected.
TEST_F(EditorLifecycle, BringUpInEditModeDoesNotSelectAll)
{
    SetEditing(true);
    BringUp();
    EXPECT_EQ(view->ShowCount(), 1);
    EXPECT_TRUE(Scripts().empty());
}

// Layout does not depend on a browser, so the width change of item 0 to 55 is still recorded. What
// needs the browser is not made: no page, no services, no macro handler and no observer.
TEST_F(EditorLifecycle, WithoutBrowserBringUpStopsAfterLayoutAndZoom)
{
    Vosk::MT::DialogItems items(dialog.GetDialogData());
    // Without this flag the layout step changes no width, and there would be nothing to show that
    // it ran.
    items.SetWithinGwif(view->GetBrowserDialogItemIndex(), true);
    view->SetWebBrowser(nullptr);
    BringUp();
    EXPECT_EQ(items.BaseWidthChanges(), (std::vector<Vosk::MT::DialogItems::BaseWidthChange>{{0, 55}}));
    EXPECT_EQ(view->ShowCount(), 0);
    EXPECT_FALSE(Peer::HasWebServices(*editor));
    EXPECT_EQ(editor->GetMacroHandler(), nullptr);
    EXPECT_TRUE(browser.Observers().empty());
}

// The web application itself stays with the view; just its instance is gone. Bring-up has to cope
// with that null and go on to show the page.
TEST_F(EditorLifecycle, WithoutHostControlInstanceNoServiceIsRegistered)
{
    webApp->DestroyHostControlInstanceForBrowser(&browser);
    BringUp();
    EXPECT_FALSE(Peer::HasWebServices(*editor));
    EXPECT_EQ(view->ShowCount(), 1); // the page still loads; its messages go nowhere
}

// In create mode the key is the component id and the level changes to 11 just when a reset is
// asked for. In edit mode the key is a fixed name and the level is 11 with or without the flag.
// The flag is used up: it reads false after each bring-up.
TEST_F(EditorLifecycle, ZoomKeyAndResetFollowTheEditStateAndTheResetFlag)
{
    struct Case
    {
        bool editing, resetZoom;
        const char* key;
        int level; // 0: the browser's level untouched
    };
    for (const Case c :
         {Case{false, false, "text_block", 0}, Case{false, true, "text_block", 11},
          Case{true, false, "WYSIWYGTextEditor_Edit", 11}, Case{true, true, "WYSIWYGTextEditor_Edit", 11}})
    {
        // A new browser for each case starts with its level at 0, so a level left by the case
        // before cannot pass for a new one.
        Vosk::UITools::RecordingWebBrowser fresh;
        view->SetWebBrowser(&fresh);
        SetEditing(c.editing);
        // Set before BringUp, which clears the flag again.
        Peer::SetResetZoom(*editor, c.resetZoom);
        BringUp();
        EXPECT_EQ(fresh.ZoomKey(), UString(c.key)) << c.editing << c.resetZoom;
        EXPECT_EQ(fresh.ZoomLevel(), c.level) << c.editing << c.resetZoom;
        EXPECT_FALSE(Peer::GetResetZoom(*editor)) << c.editing << c.resetZoom;
        // This has to come before the local browser leaves its scope. The block then gets a new
        // view from init, so the fixture's pointer is looked up again and the web application is
        // handed to the new view.
        editor->destroy(); // stop observing the local browser
        view = nullptr;
        editor->init(nullptr);
        view = WebAppOf(*editor);
        ASSERT_NE(view, nullptr);
        view->SetWebApp(webApp);
    }
}

// Both conditions are needed for widening: a KeyIn or Wide style, and a browser item within a
// Gwif. Multiline within a Gwif and KeyIn outside one each fail one of them, so no width change is
// recorded.
TEST_F(EditorLifecycle, GwifLayoutWidensOnlySingleLineStylesWithinAGwif)
{
    struct Case
    {
        Editor::PresentationStyle style;
        bool withinGwif;
        bool widened;
    };
    for (const Case c : {Case{Editor::KeyIn, true, true}, Case{Editor::Wide, true, true},
                         Case{Editor::Multiline, true, false}, Case{Editor::KeyIn, false, false}})
    {
        // The item table is made anew for each case, so the recorded width changes belong to that
        // case alone.
        Vosk::MT::DialogItems items(dialog.GetDialogData());
        items.SetWithinGwif(view->GetBrowserDialogItemIndex(), c.withinGwif);
        Peer::SetPresentationStyle(*editor, c.style);
        view->SetWebBrowser(nullptr); // the layout step runs also without a browser
        BringUp();
        EXPECT_EQ(items.BaseWidthChanges().size(), c.widened ? 1u : 0u) << c.style << c.withinGwif;
        if (c.widened)
        {
            EXPECT_EQ(items.BaseWidthChanges()[0], (Vosk::MT::DialogItems::BaseWidthChange{0, 55}));
        }
    }
}

// The page's edit is uncommitted until the view loses the focus. The loss then moves it to the
// application text, writes the builder once, notifies the dialog with code 2 and sends the blur
// script. A repeated loss finds no change and leaves the notification count at 1.
TEST_F(EditorLifecycle, FocusLossOfTheViewCommitsWritesTheBuilderAndNotifiesOnce)
{
    BringUp();
    Peer::AcceptPageEdit(*editor, {"typed"}, "typed<br>");
    browser.ClearScripts();
    dialog.ClearNotifications();
    // Bring-up may have written already, so the test counts from here and expects exactly one
    // more.
    const int writes = builder.WriteCount(kProperty);
    editor->keyboard_focus_notify(view, false);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"typed"});
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{"typed"});
    EXPECT_EQ(builder.WriteCount(kProperty), writes + 1);
    ASSERT_EQ(dialog.Changes().size(), 1u);
    EXPECT_EQ(dialog.Changes()[0].object, editor);
    EXPECT_EQ(dialog.Changes()[0].code, 2);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"RemoveFocus();OnWindowBlur();"});
    // A second loss has nothing new to commit.
    editor->keyboard_focus_notify(view, false);
    EXPECT_EQ(dialog.Changes().size(), 1u);
}

TEST_F(EditorLifecycle, AnEditThePageReportsBeforeItHasRunTheBlurIsCommittedThen)
{
    // An input method's composition is committed by the page's blur, after the focus moved.
    BringUp();
    // Finishes the scripts left from bring-up, so that the single pending one counted below is the
    // blur.
    browser.CompleteAll();
    Peer::AcceptPageEdit(*editor, {"x y"}, "x y<br>");
    dialog.ClearNotifications();
    editor->keyboard_focus_notify(view, false);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"x y"});
    ASSERT_EQ(browser.PendingCount(), 1u);
    // The page reports two more characters, of three bytes each in UTF-8, while the blur script is
    // still pending. The first commit, made at the focus loss, holds just "x y".
    Peer::AcceptPageEdit(*editor, {"x y\xe3\x81\xab\xe3\x81\xbb"}, "x y\xe3\x81\xab\xe3\x81\xbb<br>");
    const int writes = builder.WriteCount(kProperty);
    // Completing the blur makes the block look for a change once more. It finds the longer text
    // and commits it, which gives the second notification and one more write than counted just
    // above.
    EXPECT_TRUE(browser.CompleteNext());
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"x y\xe3\x81\xab\xe3\x81\xbb"});
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{"x y\xe3\x81\xab\xe3\x81\xbb"});
    EXPECT_EQ(builder.WriteCount(kProperty), writes + 1);
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_EQ(dialog.Changes().size(), 2u);
    // Without a report in between, the blur's completion commits nothing more.
    editor->keyboard_focus_notify(view, false);
    browser.CompleteAll();
    EXPECT_EQ(dialog.Changes().size(), 2u);
    EXPECT_EQ(builder.WriteCount(kProperty), writes + 1);
}

// The commit depends on which object lost the focus. The block itself and a null object are both
// passed over: the edit stays uncommitted and the page gets no blur script.
TEST_F(EditorLifecycle, FocusLossOfAnotherObjectDoesNotCommit)
{
    BringUp();
    Peer::AcceptPageEdit(*editor, {"typed"}, "typed<br>");
    browser.ClearScripts();
    editor->keyboard_focus_notify(editor, false);
    editor->keyboard_focus_notify(nullptr, false);
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"typed"});
    EXPECT_NE(Strings(editor->GetApplicationText()), std::vector<std::string>{"typed"});
    EXPECT_TRUE(Scripts().empty());
}

// Focus travels both ways from the view: down to its dialog item and into the page by script, and
// up to the parent as a notification that names the block, not the view, as the object.
TEST_F(EditorLifecycle, FocusGainedByTheViewFocusesItsItemAndIsForwardedToTheParent)
{
    auto* parent = dynamic_cast<Vosk::UICOMP*>(
        Vosk::OM::OM_create_object(Vosk::UIComp::HostInterop::UicompWebApp::kClassName));
    ASSERT_NE(parent, nullptr);
    // The parent shares the recording dialog, so the notification forwarded to it lands in the
    // list searched below.
    parent->set_dialog(&dialog);
    editor->set_parent(parent);
    Vosk::MT::DialogItems items(dialog.GetDialogData());
    items.AddItem(view->GetBrowserDialogItemIndex());
    BringUp();
    browser.ClearScripts();
    dialog.ClearNotifications();
    editor->keyboard_focus_notify(view, true);
    EXPECT_EQ(items.FocusRequests(), std::vector<int>{view->GetBrowserDialogItemIndex()});
    EXPECT_EQ(Scripts(), std::vector<std::string>{"SetFocus();OnWindowFocus();"});
    // The list may hold other focus notifications too, so one with the right receiver, object and
    // direction is looked for, whatever its position.
    bool forwarded = false;
    for (const auto& n : dialog.FocusNotifications())
        forwarded = forwarded || (n.receiver == parent && n.object == editor && n.focus);
    EXPECT_TRUE(forwarded);
    // The block lets go of the parent before the parent is deleted; otherwise it would keep a
    // pointer to a dead object until its own teardown.
    editor->set_parent(nullptr);
    Vosk::OM::OM_delete_object(parent);
}

// Called on the block directly, without a bring-up: the same two scripts go out as when the view
// reports a change of focus.
TEST_F(EditorLifecycle, KeyboardFocusMovesThePagesFocus)
{
    editor->keyboard_focus(true);
    editor->keyboard_focus(false);
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"SetFocus();OnWindowFocus();", "RemoveFocus();OnWindowBlur();"}));
}

// The answer travels back in the event object: the block, as observer, marks it during the call,
// and the browser reads the mark afterwards. Bring-up is needed first because it registers the
// observer.
TEST_F(EditorLifecycle, PopupMenuEventBlocksTheBrowsersMenu)
{
    BringUp();
    Events::PopupMenuEvent popup;
    browser.FireEvent(popup);
    EXPECT_TRUE(popup.IsDefaultMenuBlocked());
}

// A reloaded page has lost its settings, so the block sends them again from its own copy. The
// whole script is compared with the one sent before, which covers the quoting of the apostrophe in
// the font name as well.
TEST_F(EditorLifecycle, PageReloadSendsTheSameTextSettingsAgain)
{
    BringUp();
    TextFormatOptions options = editor->GetTextFormatOptions();
    options.fontName = "it's a font";
    editor->SetTextFormatOptions(options);
    const std::string sent = Scripts().back();
    browser.ClearScripts();
    Events::Event reloaded(Events::PageReloaded);
    browser.FireEvent(reloaded);
    EXPECT_EQ(Scripts(), std::vector<std::string>{sent});
    EXPECT_EQ(editor->GetTextFormatOptions().fontName, options.fontName);
}

// Closing ends the observation and takes the web application out of the manager, along with its
// instance. The services and the macro handler stay until destroy. Event 3 comes first to show
// that another event does not start this release.
TEST_F(EditorLifecycle, BrowserGoingAwayReleasesTheWebApplicationButKeepsTheServices)
{
    BringUp();
    Events::Event other(3);
    browser.FireEvent(other);
    EXPECT_TRUE(Observed());
    Events::Event closing(Events::Closing);
    browser.FireEvent(closing);
    EXPECT_FALSE(Observed());
    EXPECT_FALSE(Vosk::PDM::HostInterop::WebAppManager::GetInstance()->Contains(webApp));
    EXPECT_EQ(webApp->GetHostControlInstance(), nullptr);
    EXPECT_TRUE(Peer::HasWebServices(*editor));
    EXPECT_NE(editor->GetMacroHandler(), nullptr);
}

// A null event is reported as an assertion and goes no further, so the call returns normally.
TEST_F(EditorLifecycle, NullBrowserEventIsReported)
{
    editor->OnWebBrowserEvent(nullptr);
    EXPECT_EQ(Assertions(), std::vector<std::string>{"Never condition true: evt == nullptr"});
}

// Teardown may be called twice, so the second call must find everything already released and raise
// no assertion.
TEST_F(EditorLifecycle, DestroyTwiceReleasesEverythingOnceAndStopsObserving)
{
    // With the journal active, bring-up registers the handler. Without that, the failed lookup
    // after destroy would prove nothing.
    WebInterfaceCustomMacro::SetJournalActive(true);
    BringUp();
    // Copied now, because the handler is gone after destroy and its identifier is still needed for
    // the lookup.
    const UString id = editor->GetMacroHandler()->GetIdentifier();
    EXPECT_NE(WebInterfaceCustomMacro::GetCustomMacro()->FindMacroHandler(id), nullptr);
    editor->destroy();
    editor->destroy();
    EXPECT_FALSE(Peer::HasWebServices(*editor));
    EXPECT_EQ(editor->GetMacroHandler(), nullptr);
    EXPECT_EQ(WebInterfaceCustomMacro::GetCustomMacro()->FindMacroHandler(id), nullptr);
    EXPECT_TRUE(browser.Observers().empty());
    // The instance belongs to the web application and outlives the block, so the block has to take
    // its services out of it. A message addressed to the hosting service by name and version is
    // then not delivered.
    ASSERT_NE(Instance(), nullptr);
    // The destroyed services no longer receive the page's messages.
    EXPECT_EQ(Instance()->FindService(WYSIWYGServiceNames::HostingServiceName().str(), "1.0"), nullptr);
    EXPECT_FALSE(Instance()->DeliverEvent(R"({"FQN":")" + WYSIWYGServiceNames::HostingServiceName().str() +
                                              R"(","SvcVersion":"1.0"})",
                                          Envelope("OnClick", ClientData({"x"}, "x"))));
    EXPECT_TRUE(Assertions().empty());
}

// Hosts reach the view through the block's accessor: none before init, the one web-app child after.
TEST_F(EditorLifecycle, TheBrowserComponentIsTheWebAppChildThatInitMakes)
{
    // A second block of its own, since the fixture's has already been through init. It has to be
    // destroyed and deleted by hand at the end.
    auto* fresh = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetBrowserComponent(), nullptr);
    fresh->init(nullptr);
    ASSERT_NE(fresh->GetBrowserComponent(), nullptr);
    EXPECT_EQ(fresh->GetBrowserComponent(), WebAppOf(*fresh));
    fresh->destroy();
    Vosk::OM::OM_delete_object(fresh);
}

// Stands outside the fixture because the block is deleted here without destroy, which leaves the
// unregistering to the deletion itself. The browser outlives the block, and an observer left in
// its list would be called through a dangling pointer.
TEST(EditorLifecycleDeletion, BlockDeletedWithoutDestroyStopsObservingTheBrowser)
{
    Vosk::UIFW::Dialog dialog;
    Vosk::UITools::RecordingWebBrowser browser;
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    ASSERT_NE(editor, nullptr);
    editor->set_dialog(&dialog);
    editor->init(nullptr);
    int count = 0;
    Vosk::UICOMP** children = nullptr;
    editor->ask_children(&count, &children);
    ASSERT_EQ(count, 1);
    auto* view = dynamic_cast<Vosk::UIComp::HostInterop::UicompWebApp*>(children[0]);
    // The caller frees the array that ask_children filled; the child it points to stays alive and
    // is used further.
    SM_free(children);
    view->SetWebBrowser(&browser);
    editor->dialog_post_constructor(dialog.GetDialogData());
    ASSERT_EQ(browser.Observers().size(), 1u);
    Vosk::OM::OM_delete_object(editor);
    // Nothing points at the deleted block: a later event reaches nobody.
    EXPECT_TRUE(browser.Observers().empty());
    Events::Event closing(Events::Closing);
    browser.FireEvent(closing);
    // The view survives the deletion of its block in this test, so it is torn down and deleted
    // separately.
    view->cascade_destroy();
    Vosk::OM::OM_delete_object(view);
}

// The edit "edited" was never committed, so the HTML goes back to "committed<br>" and is sent to
// the page. The false in the script means that nothing is selected.
TEST_F(EditorLifecycle, HijackShowsTheCommittedTextAgain)
{
    Start({"committed"});
    Peer::AcceptPageEdit(*editor, {"edited"}, "edited<br>");
    browser.ClearScripts();
    editor->on_hijack();
    EXPECT_EQ(editor->HijackCount(), 1);
    EXPECT_EQ(editor->GetHtmlString(), UString("committed<br>"));
    ASSERT_EQ(Scripts().size(), 1u);
    EXPECT_EQ(Scripts()[0], "document.body.innerHTML=\"committed<br>\";PostUpdateBodyInnerHTML(false);");
}

// Selection needs a complete chain from the command to a state that says create. Any missing link
// counts as not creating, and a command without a component is the one case that also raises an
// assertion.
TEST_F(EditorLifecycle, TemporaryHtmlSelectsAllOnlyWhenTheEditStateSaysCreate)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool selectAll;
        std::size_t assertions;
    };
    // A command without a component. It is declared outside the loop because the block is given
    // its address.
    Vosk::UIFW::Command bare;
    // The cases build on each other: "no command" removes the command, so "no edit state" first
    // restores the chain through SetEditing and then takes out just the state.
    const std::vector<Case> cases = {
        {"create", [&] { SetEditing(false); }, true, 0},
        {"edit", [&] { SetEditing(true); }, false, 0},
        {"no command", [&] { editor->set_command(nullptr); }, false, 0},
        {"no edit state",
         [&]
         {
             SetEditing(false);
             commandComponent.set_edit_state(nullptr);
         },
         false, 0},
        {"no component", [&] { editor->set_command(&bare); }, false, 1},
    };
    for (const Case& c : cases)
    {
        // Assertions are cleared for each case, so the count is that of the case, and the list
        // checked after the loop is that of the last one.
        Vosk::Error::ClearReportedAssertions();
        c.arrange();
        browser.ClearScripts();
        editor->PopulateHtmlTemporary();
        ASSERT_EQ(Scripts().size(), 1u) << c.name;
        const std::string tail =
            c.selectAll ? "PostUpdateBodyInnerHTML(true);" : "PostUpdateBodyInnerHTML(false);";
        EXPECT_NE(Scripts()[0].find(tail), std::string::npos) << c.name;
        EXPECT_EQ(Assertions().size(), c.assertions) << c.name;
    }
    EXPECT_EQ(Assertions(), std::vector<std::string>{"Always condition false: component != nullptr"});
}

// No text has been loaded, so the HTML is still empty and the page's body is not overwritten with
// nothing.
TEST_F(EditorLifecycle, EmptyHtmlStringIsStoredButNotSent)
{
    Peer::PopulateHtmlToBrowser(*editor);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(editor->GetHtmlString(), UString());
}

// Component ids and untagged tracking each take precedence over the dialog: although the item is
// called "DLG", the result is the block's id, "->" and the fixed name. With both off the dialog
// item's identifier is used, and the fixed name alone stands in when that is empty or there is no
// table.
TEST_F(EditorLifecycle, MacroIdentifierComesFromTheSettingsTheDialogOrTheFallback)
{
    struct Case
    {
        const char* name;
        bool componentIds, untagged;
        const char* dialogIdentifier; // null: the dialog has no item table
        const char* expected;
    };
    for (const Case c : {Case{"component ids", true, false, "DLG", "text_block->WYSIWYG_TEXT_ITEM"},
                         Case{"untagged tracking", false, true, "DLG", "text_block->WYSIWYG_TEXT_ITEM"},
                         Case{"dialog item", false, false, "DLG", "DLG"},
                         Case{"empty dialog item", false, false, "", "WYSIWYG_TEXT_ITEM"},
                         Case{"no items", false, false, nullptr, "WYSIWYG_TEXT_ITEM"}})
    {
        Vosk::UITools::Macro::GetSettings()->SetUseComponentIdentifiers(c.componentIds);
        Vosk::UIAutotestTools::SetUntaggedMTItemTrackingState(c.untagged);
        // Lives for one case, so the last case finds the dialog without an item table.
        std::unique_ptr<Vosk::MT::DialogItems> items;
        if (c.dialogIdentifier)
        {
            items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
            items->SetMacroIdentifier(0, c.dialogIdentifier);
        }
        EXPECT_EQ(Peer::GetMacroIdentifier(*editor), UString(c.expected)) << c.name;
    }
    // A block without a dialog must not look for items at all and gets the same fallback.
    editor->set_dialog(nullptr);
    Vosk::UITools::Macro::GetSettings()->SetUseComponentIdentifiers(false);
    Vosk::UIAutotestTools::SetUntaggedMTItemTrackingState(false);
    EXPECT_EQ(Peer::GetMacroIdentifier(*editor), UString("WYSIWYG_TEXT_ITEM"));
}

// The item is chosen by the view's index at the time of the call: 1 gives "SECOND_TEXT", and after
// the index changes to 0 the same block gives "FIRST_TEXT".
TEST_F(EditorLifecycle, MacroIdentifierIsThatOfTheBlocksOwnDialogItem)
{
    // A dialog with two blocks: this one's view is item 1, another block's item 0.
    Vosk::MT::DialogItems items(dialog.GetDialogData());
    items.SetMacroIdentifier(0, "FIRST_TEXT");
    items.SetMacroIdentifier(1, "SECOND_TEXT");
    view->SetBrowserDialogItemIndex(1);
    EXPECT_EQ(Peer::GetMacroIdentifier(*editor), UString("SECOND_TEXT"));
    view->SetBrowserDialogItemIndex(0);
    EXPECT_EQ(Peer::GetMacroIdentifier(*editor), UString("FIRST_TEXT"));
}

// Joins identifier and record of each journal entry into one string, in order, so that a mismatch
// shows both.
std::vector<std::string> JournalRecords()
{
    std::vector<std::string> out;
    for (const auto& r : WebInterfaceCustomMacro::GetCustomMacro()->Journal())
        out.push_back(r.identifier.str() + " | " + r.record.str());
    return out;
}

// A text gives one record with its line count and then one per line. Bring-up records "start" as
// two; the host's two lines add three, which makes five. The empty second line is kept, as
// "LINE(2) []".
TEST_F(EditorLifecycle, HandlerIsRegisteredAndRecordsTheCommittedTextWhenAJournalIsActive)
{
    builder.SetProperty(kProperty, Vosk::Property::UtfString("start"));
    // Has to precede BringUp, which decides then whether the handler is registered.
    WebInterfaceCustomMacro::SetJournalActive(true);
    BringUp();
    WYSIWYGTextMacroHandler* handler = editor->GetMacroHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(WebInterfaceCustomMacro::GetCustomMacro()->FindMacroHandler("WYSIWYG_TEXT_ITEM"), handler);
    EXPECT_EQ(JournalRecords(), (std::vector<std::string>{"WYSIWYG_TEXT_ITEM | APP_TEXT NUM_LINES 1",
                                                          "WYSIWYG_TEXT_ITEM | APP_TEXT LINE(1) [start]"}));
    // Text the host sets later is recorded as given.
    editor->SetApplicationText(Lines{"a", ""});
    EXPECT_EQ(JournalRecords().size(), 5u);
    EXPECT_EQ(JournalRecords()[2], "WYSIWYG_TEXT_ITEM | APP_TEXT NUM_LINES 2");
    EXPECT_EQ(JournalRecords()[4], "WYSIWYG_TEXT_ITEM | APP_TEXT LINE(2) []");
}

// When a page has loaded, its text is compared with the committed one. Equal text adds nothing;
// "stale page" differs from "start", so the count and the one line of "start" are recorded again,
// two records in all.
TEST_F(EditorLifecycle, LoadedPageThatDiffersRecordsTheCommittedTextOnce)
{
    builder.SetProperty(kProperty, Vosk::Property::UtfString("start"));
    WebInterfaceCustomMacro::SetJournalActive(true);
    BringUp();
    const std::size_t afterBringUp = JournalRecords().size();

    Event(Envelope("DOMContentLoaded", ClientData({"start"}, "start<br>")));
    EXPECT_EQ(JournalRecords().size(), afterBringUp) << "a page showing the committed text records nothing";

    Event(Envelope("DOMContentLoaded", ClientData({"stale page"}, "stale page<br>")));
    const auto records = JournalRecords();
    ASSERT_EQ(records.size(), afterBringUp + 2);
    EXPECT_EQ(records[afterBringUp], "WYSIWYG_TEXT_ITEM | APP_TEXT NUM_LINES 1");
    EXPECT_EQ(records[afterBringUp + 1], "WYSIWYG_TEXT_ITEM | APP_TEXT LINE(1) [start]")
        << "the committed text is recorded, not the page's";
}

// Bring-up makes the handler in either case, but without a journal recording returns false.
// Turning the journal on afterwards does not register the handler late.
TEST_F(EditorLifecycle, WithoutAJournalTheHandlerExistsButRecordsNothing)
{
    BringUp();
    ASSERT_NE(editor->GetMacroHandler(), nullptr);
    EXPECT_FALSE(editor->GetMacroHandler()->RecordApplicationText({"x"}));
    WebInterfaceCustomMacro::SetJournalActive(true);
    EXPECT_EQ(WebInterfaceCustomMacro::GetCustomMacro()->FindMacroHandler("WYSIWYG_TEXT_ITEM"), nullptr);
}

// The limit counts characters, not bytes: 241 fit one record, 242 two-byte characters split into
// 241 and 1, and 483 into 241, 241 and 1. A trailing backslash says that the line goes on, and
// "+[" opens the continuation.
TEST(MacroHandlerRecords, LongLinesAreWrittenInChunksOf241Characters)
{
    WebInterfaceCustomMacro::SetJournalActive(true);
    const std::string a241(241, 'a');
    const std::string e242 = []
    {
        std::string s;
        for (int i = 0; i < 242; ++i)
            s += "\xC3\xA9"; // two bytes, one character
        return s;
    }();
    // The handler needs a block to refer to, but recording works without init or bring-up, and
    // without the handler being registered.
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    ASSERT_NE(editor, nullptr);
    WYSIWYGTextMacroHandler handler("ID", *editor);
    Vosk::Error::ClearReportedAssertions();
    ASSERT_TRUE(
        handler.RecordApplicationText({UString(a241), UString(e242), UString(std::string(483, 'b'))}));
    std::vector<std::string> records;
    for (const auto& r : WebInterfaceCustomMacro::GetCustomMacro()->Journal())
        records.push_back(r.record.str());
    // 241 characters of two bytes each are 482 bytes, so this cut falls between two characters.
    const std::string e241 = e242.substr(0, 482);
    EXPECT_EQ(records, (std::vector<std::string>{
                           "APP_TEXT NUM_LINES 3",
                           "APP_TEXT LINE(1) [" + a241 + "]",
                           "APP_TEXT LINE(2) [" + e241 + "]\\",
                           "APP_TEXT LINE(2) +[\xC3\xA9]",
                           "APP_TEXT LINE(3) [" + std::string(241, 'b') + "]\\",
                           "APP_TEXT LINE(3) +[" + std::string(241, 'b') + "]\\",
                           "APP_TEXT LINE(3) +[b]",
                       }));
    // There is no fixture here to switch the journal off, and it would stay active for the tests
    // that follow.
    WebInterfaceCustomMacro::SetJournalActive(false);
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
}

} // namespace
