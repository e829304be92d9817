#include "vosk/Error.hxx"
#include "vosk/Interop.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/Macro.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebBrowser.hxx"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosk;
using BrowserInterop::Infrastructure::Services::BaseHostingService;
using BrowserInterop::Infrastructure::Services::HostControlInstance;
using BrowserInterop::Infrastructure::Services::IHostControlInstance;
using BrowserInterop::Infrastructure::Services::IHostServiceDescriptor;

namespace
{

// Makes both ways of delivery visible: a method answers with the descriptor's name and the text
// joined by a bar, while an event has no answer and is kept in the list.
class EchoService : public BaseHostingService
{
public:
    using BaseHostingService::BaseHostingService;
    std::vector<std::string> events;
    std::string DoInvokeMethod(IHostControlInstance*, IHostServiceDescriptor* d, std::string json) override
    {
        return d->GetFQN() + "|" + json;
    }
    void DoInvokeEvent(IHostControlInstance*, IHostServiceDescriptor*, std::string json) override
    {
        events.push_back(json);
    }
};

// Name and version must match those the tests give to their services, or nothing is delivered.
const std::string kDescriptor = R"({"FQN":"org.test.echo","SvcVersion":"1.0"})";

} // namespace

TEST(HostControlInstance, DeliversByNameAndVersionOnly)
{
    HostControlInstance instance;
    EchoService service("org.test.echo", "1.0");
    instance.RegisterService(&service);
    EXPECT_TRUE(instance.DeliverEvent(kDescriptor, "e1"));
    EXPECT_EQ(instance.DeliverMethod(kDescriptor, "m1"), "org.test.echo|m1");
    // A different version and a different letter case both miss. There is no fallback to another
    // version of the same name.
    EXPECT_FALSE(instance.DeliverEvent(R"({"FQN":"org.test.echo","SvcVersion":"2.0"})", "e2"));
    EXPECT_FALSE(instance.DeliverEvent(R"({"FQN":"org.test.ECHO","SvcVersion":"1.0"})", "e3"));
    // Unreadable text and an object without a name count as no match: an event reports false, a
    // method gives an empty answer.
    EXPECT_FALSE(instance.DeliverEvent("garbage", "e4"));
    EXPECT_EQ(instance.DeliverMethod("{}", "m2"), "");
    EXPECT_EQ(service.events, std::vector<std::string>{"e1"});
}

namespace
{

// Raises from both entry points; the letters M and E tell the two apart in the log.
class RaisingService : public BaseHostingService
{
public:
    using BaseHostingService::BaseHostingService;
    std::string DoInvokeMethod(IHostControlInstance*, IHostServiceDescriptor*, std::string) override
    {
        // No return statement follows because the raise leaves the function by an exception.
        ERROR_raise("src/x.cpp", 1, 580203, "Attempt to invoke abstract method %s", "M");
    }
    void DoInvokeEvent(IHostControlInstance*, IHostServiceDescriptor*, std::string) override
    {
        ERROR_raise("src/x.cpp", 2, 580203, "Attempt to invoke abstract method %s", "E");
    }
};

} // namespace

TEST(HostControlInstance, HostErrorRaisedByAServiceEndsOnlyThatMessage)
{
    // The log is shared between tests and the checks below use fixed positions, so it has to start
    // empty.
    Error::ClearLogLines();
    HostControlInstance instance;
    RaisingService service("org.test.echo", "1.0");
    instance.RegisterService(&service);
    // True means that a matching service was found, not that it succeeded. For a method the
    // failure shows only as an empty answer, which is also what an unknown service gives.
    EXPECT_TRUE(instance.DeliverEvent(kDescriptor, "e"));
    EXPECT_EQ(instance.DeliverMethod(kDescriptor, "m"), "");
    ASSERT_EQ(Error::LogLines().size(),
              4u); // each raise logs itself, then the delivery says what was dropped
    // The event went first, so entries 0 and 1 belong to it and entries 2 and 3 to the method. In
    // each pair the raise logs first and the delivery second.
    EXPECT_EQ(Error::LogLines()[1],
              "org.test.echo: event not processed: error 580203: Attempt to invoke abstract method E");
    EXPECT_EQ(Error::LogLines()[3],
              "org.test.echo: method not processed: error 580203: Attempt to invoke abstract method M");
    Error::ClearLogLines();
}

TEST(HostControlInstance, DestroyedServiceNoLongerReceivesMessages)
{
    HostControlInstance instance;
    {
        // The block ends the life of the service before that of the instance. Nothing here
        // unregisters it, so its destruction alone must take it out of the lookup.
        EchoService service("org.test.echo", "1.0");
        instance.RegisterService(&service);
        ASSERT_EQ(instance.FindService("org.test.echo", "1.0"), &service);
    }
    EXPECT_EQ(instance.FindService("org.test.echo", "1.0"), nullptr);
    EXPECT_FALSE(instance.DeliverEvent(kDescriptor, "late"));
}

TEST(HostControlInstance, ServiceMayOutliveTheInstanceAndALaterRegistrationReplaces)
{
    // Both services outlive the instance, the reverse of the test above. Their destruction must
    // therefore cope with an instance that is already gone.
    EchoService first("org.test.echo", "1.0");
    EchoService second("org.test.echo", "1.0");
    {
        HostControlInstance instance;
        instance.RegisterService(&first);
        // Same name and version, so it takes the place of the first service, and "x" reaches the
        // second alone.
        instance.RegisterService(&second);
        EXPECT_EQ(instance.FindService("org.test.echo", "1.0"), &second);
        instance.DeliverEvent(kDescriptor, "x");
    }
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(second.events, std::vector<std::string>{"x"});
}

TEST(WebApp, HostControlInstanceIsDestroyedOnlyForItsBrowser)
{
    UITools::RecordingWebBrowser browser, other;
    auto app = std::make_shared<PDM::HostInterop::WebApp>();
    EXPECT_EQ(app->GetHostControlInstance(), nullptr);
    PDM::HostInterop::HostControlInstance* made = app->CreateHostControlInstanceForBrowser(&browser);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetHostControlInstance(), nullptr);
    // A browser other than the one used at creation changes nothing; the instance goes only when
    // its own browser is named.
    app->DestroyHostControlInstanceForBrowser(&other);
    EXPECT_EQ(app->GetHostControlInstance(), made);
    app->DestroyHostControlInstanceForBrowser(&browser);
    EXPECT_EQ(app->GetHostControlInstance(), nullptr);

    auto* manager = PDM::HostInterop::WebAppManager::GetInstance();
    manager->AddWebApp(app);
    EXPECT_TRUE(manager->Contains(app));
    // The manager is reached through GetInstance and is not owned by the test, so the app is taken
    // out again.
    manager->RemoveWebApp(app);
    EXPECT_FALSE(manager->Contains(app));
}

namespace
{

class RecordingWebEventObserver : public UITools::IWebEventObserver
{
public:
    std::vector<std::string> calls;
    void OnCreateContextMenu(Gateway::MFW::IMenu* menu, const UString& type,
                             const UString& contextId) override
    {
        calls.push_back("menu:" + type.str() + ":" + contextId.str());
        // This separator is the one item behind "menu 1" in the presenter's expected entry.
        menu->AddSeparator();
    }
    void OnGetBalloontipData(UITools::IToolTip* tip, const UString&, const UString& contextId) override
    {
        calls.push_back("tip:" + contextId.str());
        // The text set here travels on to the presenter, which records it as "show about sym".
        tip->SetMessage("about " + contextId.str());
    }
    void OnCustomEvent(const UString& type, const UString& data) override
    {
        calls.push_back("custom:" + type.str() + ":" + data.str());
    }
};

} // namespace

TEST(WebEventService, HandsContextMenuAndTooltipRequestsToTheObserverAndPresenter)
{
    UITools::RecordingWebBrowser browser;
    RecordingWebEventObserver observer;
    UITools::WebEventService service(&browser, &observer, "org.test.webevent");
    std::vector<std::string> shown;
    // Two callbacks, the first for menus and the second for tips. They capture local variables by
    // reference and are stored outside this test, so SetPresenter({}) must follow before those
    // variables disappear.
    UITools::WebEventService::SetPresenter(
        {[&](UITools::IWebBrowser* b, std::shared_ptr<Gateway::MFW::Menu> menu,
             const UITools::WebEventService::ContextMenuRequest& r)
         {
             EXPECT_EQ(b, &browser);
             shown.push_back("menu " + std::to_string(menu->Items().size()) + " at " +
                             std::to_string(r.cursor.GetX()) + "," + std::to_string(r.cursor.GetY()));
         },
         [&](UITools::IWebBrowser*, const UITools::ToolTip& tip,
             const UITools::WebEventService::BalloonTipRequest& r)
         { shown.push_back(std::string(r.show ? "show " : "hide ") + tip.GetMessage().str()); }});

    // ContextID is JSON text packed inside JSON, hence the escaped quotes. The observer receives
    // it unpacked as {"CutAvailable":true}. The instance and descriptor are null because the
    // payload alone drives the service.
    service.DoInvokeEvent(nullptr, nullptr,
                          R"({"EventType":"contextmenu","EventData":{"ContextID":"{\"CutAvailable\":true}",)"
                          R"("MenuType":"","CursorX":10,"CursorY":20}})");
    service.DoInvokeEvent(nullptr, nullptr,
                          R"({"EventType":"balloontip","EventData":{"ContextID":"sym","ShowBalloon":true}})");
    // Hiding does not ask the observer again: its list has a single "tip:sym". The presenter gets
    // a tip without a message, so its entry is "hide " with nothing after it.
    service.DoInvokeEvent(
        nullptr, nullptr,
        R"({"EventType":"balloontip","EventData":{"ContextID":"sym","ShowBalloon":false}})");
    // A type other than the two above goes to OnCustomEvent and does not reach the presenter.
    service.DoInvokeEvent(nullptr, nullptr, R"({"EventType":"other","EventData":"x"})");
    // Leaves no entry in either list, and the call returns normally.
    service.DoInvokeEvent(nullptr, nullptr, "not json");
    UITools::WebEventService::SetPresenter({});

    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{"menu::{\"CutAvailable\":true}", "tip:sym", "custom:other:x"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"menu 1 at 10,20", "show about sym", "hide "}));
}

TEST(LibraryCallbackRegistry, AnswersTheLatestLiveRegistrationOrNull)
{
    int a = 1, b = 2;
    EXPECT_EQ(System::LibraryCallbackRegistrant::GetInterfaceInternal("Test::IThing"), nullptr);
    System::LibraryCallbackRegistrant first("Test::IThing", &a);
    {
        // Answers while it lives, as the later of two registrations. Its end uncovers the first
        // one again, so the lookup goes back to &a and not to null.
        System::LibraryCallbackRegistrant second("Test::IThing", &b);
        EXPECT_EQ(System::LibraryCallbackRegistrant::GetInterfaceInternal("Test::IThing"), &b);
        EXPECT_EQ(System::LibraryCallbackRegistrant::GetInterfaceInternal("Test::IOther"), nullptr);
    }
    EXPECT_EQ(System::LibraryCallbackRegistrant::GetInterfaceInternal("Test::IThing"), &a);
}

TEST(RecordingWebBrowser, KeepsScriptsAndCompletesThemInOrderOnce)
{
    UITools::RecordingWebBrowser browser;
    std::vector<std::string> done;
    browser.ExecuteScriptAsync("one();", [&](const UString& r) { done.push_back("one=" + r.str()); });
    // The callback queues a third script while the second is being completed, so the queue grows
    // during the work. CompleteAll must run that script as well.
    browser.ExecuteScriptAsync("two();",
                               [&](const UString&)
                               {
                                   done.push_back("two");
                                   browser.ExecuteScriptAsync("three();", [&](const UString&)
                                                              { done.push_back("three"); });
                               });
    EXPECT_EQ(browser.PendingCount(), 2u);
    // Completes the oldest script first and hands "42" to its callback as the result.
    EXPECT_TRUE(browser.CompleteNext("42"));
    browser.CompleteAll();
    EXPECT_FALSE(browser.CompleteNext());
    EXPECT_EQ(done, (std::vector<std::string>{"one=42", "two", "three"}));
    // Completed scripts are still listed, in the order they were submitted, so this is a history
    // and not the pending queue.
    EXPECT_EQ(browser.JoinedScripts(), "one();two();three();");
}

namespace
{

class SelfRemovingObserver : public UITools::IWebBrowserObserver
{
public:
    UITools::RecordingWebBrowser* browser = nullptr;
    int seen = 0;
    void OnWebBrowserEvent(UITools::WebBrowserEvents::Event* event) override
    {
        ++seen;
        // The type is checked first because static_cast does not verify which kind of event it
        // gets.
        if (event->GetType() == UITools::WebBrowserEvents::PopupMenu)
            static_cast<UITools::WebBrowserEvents::PopupMenuEvent*>(event)->BlockDefaultMenu();
        // Removes itself in the middle of a notification, so the browser must tolerate changes to
        // its observer list while it is still telling the others.
        browser->RemoveObserver(this);
    }
};

} // namespace

TEST(RecordingWebBrowser, ObserversSeeEventsAndMayRemoveThemselves)
{
    UITools::RecordingWebBrowser browser;
    SelfRemovingObserver a, b;
    a.browser = b.browser = &browser;
    browser.AddObserver(&a);
    // Added twice on purpose. The observer must still see the first popup once, and its single
    // removal must leave no entry behind for the second popup.
    browser.AddObserver(&a);
    browser.AddObserver(&b);
    UITools::WebBrowserEvents::PopupMenuEvent popup;
    browser.FireEvent(popup);
    browser.FireEvent(popup);
    EXPECT_TRUE(popup.IsDefaultMenuBlocked());
    EXPECT_EQ(a.seen, 1);
    EXPECT_EQ(b.seen, 1);
    EXPECT_TRUE(browser.Observers().empty());
}

TEST(MacroPlayback, PauseDepthCountsUnresumedPausesAndAStrayResumeIsReported)
{
    Macro::ResetPlaybackCounts();
    Error::ClearReportedAssertions();
    MACRO_pause_playback();
    MACRO_pause_playback();
    MACRO_resume_playback();
    // Two pauses and one resume leave a depth of 2 - 1 = 1.
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 1);
    MACRO_resume_playback();
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 0);
    EXPECT_TRUE(Error::ReportedAssertions().empty());
    // One resume too many: the depth stays at 0 instead of going to -1, and an assertion is
    // reported. The call is still counted, which gives 3 resumes against 2 pauses.
    MACRO_resume_playback();
    EXPECT_EQ(Macro::PlaybackPauseDepth(), 0);
    ASSERT_EQ(Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Error::ReportedAssertions()[0].message, "Never condition true: depth <= 0");
    EXPECT_EQ(Macro::PlaybackPauseCount(), 2);
    EXPECT_EQ(Macro::PlaybackResumeCount(), 3);
    Error::ClearReportedAssertions();
    Macro::ResetPlaybackCounts();
}

TEST(Accelerators, RequestsAreRecordedAndAnsweredByTheHostTable)
{
    KWUI::ClearAcceleratorRequests();
    // No handler is set yet, so the answer is false, but the request is recorded all the same. The
    // modifier appears as 1 in the list below.
    EXPECT_FALSE(KWUI_process_accelerator("F5", 131072, KWUI_MODIFIER_CTRL));
    KWUI::SetAcceleratorHandler([](const KWUI::AcceleratorRequest& r) { return r.keyName == "S"; });
    EXPECT_TRUE(KWUI_process_accelerator("S", 0, 5));
    // A null key name is recorded as an empty string, and the handler, which accepts only "S",
    // turns it down.
    EXPECT_FALSE(KWUI_process_accelerator(nullptr, 0, 0));
    KWUI::SetAcceleratorHandler(nullptr);
    EXPECT_EQ(KWUI::AcceleratorRequests(),
              (std::vector<KWUI::AcceleratorRequest>{{"F5", 131072, 1}, {"S", 0, 5}, {"", 0, 0}}));
    KWUI::ClearAcceleratorRequests();
}

TEST(Accelerators, OnlyTheLatestRequestsAreKeptHoweverManyKeysArePressed)
{
    // A long session reports a key at every Ctrl+B or Tab: the record must not grow with it.
    KWUI::ClearAcceleratorRequests();
    const std::size_t pressed = 10 * KWUI::kAcceleratorRequestsKept + 3;
    for (std::size_t i = 0; i < pressed; ++i)
        KWUI_process_accelerator(std::to_string(i).c_str(), 0, KWUI_MODIFIER_CTRL);
    const auto& kept = KWUI::AcceleratorRequests();
    ASSERT_EQ(kept.size(), KWUI::kAcceleratorRequestsKept);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].keyName, std::to_string(pressed - kept.size() + i)) << i;
    EXPECT_LE(kept.capacity(), 2 * KWUI::kAcceleratorRequestsKept);
    KWUI::ClearAcceleratorRequests();
    EXPECT_TRUE(KWUI::AcceleratorRequests().empty());
}

TEST(DialogFramework, ErrorsAreKeptAndTheFrameworkCanBeAbsent)
{
    ASSERT_NE(UIFW_ask_uifw(), nullptr);
    // The errors are kept by the framework object beyond a single test, so older ones are dropped
    // before counting.
    UIFW_ask_uifw()->ClearShownErrors();
    UIFW_ask_uifw()->error(nullptr, 0, "Something failed.", false);
    ASSERT_EQ(UIFW_ask_uifw()->ShownErrors().size(), 1u);
    EXPECT_EQ(UIFW_ask_uifw()->ShownErrors()[0].message, "Something failed.");
    // While the framework is unavailable the lookup gives null, so callers have to check the
    // pointer. The setting is shared and must be switched back on before the last line calls
    // through the pointer.
    UIFW::SetAvailable(false);
    EXPECT_EQ(UIFW_ask_uifw(), nullptr);
    UIFW::SetAvailable(true);
    UIFW_ask_uifw()->ClearShownErrors();
}
