#include "EventHandlerTestSupport.hxx"
#include "vosk/Interop.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// What the sandbox's handlers saw, in order.
std::vector<std::string>& SandboxLog()
{
    // One list for the whole process, so a test must clear it before it compares the full
    // contents.
    static std::vector<std::string> log;
    return log;
}

// A host library's handler, built as host libraries build theirs: on the base's pointer constructor.
class SandboxHandler : public WYSIWYGEventHandler
{
public:
    SandboxHandler(const UString& data, UICompWYSIWYGTextEditor* editor) : WYSIWYGEventHandler(data, editor)
    {
        SandboxLog().push_back("made:" + data.str());
    }
    ~SandboxHandler() override { SandboxLog().push_back("destroyed"); }
    bool ProcessEvent() override
    {
        SandboxLog().push_back("event");
        return true;
    }
    UString ProcessMethod() override
    {
        SandboxLog().push_back("method");
        return "answer:" + m_eventData;
    }
};

class Sandbox : public IWYSIWYGSandBoxService
{
public:
    explicit Sandbox(std::string name = "") : m_name(std::move(name)) {}
    void OnScriptCommand(const UString&) override {}
    std::unique_ptr<WYSIWYGEventHandler> CreateEventHandler(const UString& data,
                                                            UICompWYSIWYGTextEditor* e) override
    {
        // The service's name goes in front of the payload, so an answer tells which service made
        // the handler: "again" sent to the service named "outer " comes back as "answer:outer
        // again".
        return std::make_unique<SandboxHandler>(UString(m_name) + data, e);
    }

private:
    std::string m_name;
};

// A host library's handler that works on the block through the base's pointer field and helpers:
// an event takes its payload as the block's one line, a method answers the block's HTML string.
class HostTextHandler : public WYSIWYGEventHandler
{
public:
    static_assert(std::is_same_v<decltype(m_wysiwygTextEditor), UICompWYSIWYGTextEditor*>,
                  "host handlers read the block through a pointer");
    HostTextHandler(const UString& data, UICompWYSIWYGTextEditor* editor) : WYSIWYGEventHandler(data, editor)
    {
    }
    bool ProcessEvent() override
    {
        if (!m_wysiwygTextEditor || !IsSupportedApplicationText({m_eventData}))
            return false;
        UpdateTexts({m_eventData}, m_eventData + "<br>");
        return true;
    }
    UString ProcessMethod() override
    {
        return m_wysiwygTextEditor ? m_wysiwygTextEditor->GetHtmlString() : UString("no block");
    }
};

class HostTextSandbox : public IWYSIWYGSandBoxService
{
public:
    void OnScriptCommand(const UString&) override {}
    std::unique_ptr<WYSIWYGEventHandler> CreateEventHandler(const UString& data,
                                                            UICompWYSIWYGTextEditor* e) override
    {
        blocks.push_back(e);
        return std::make_unique<HostTextHandler>(data, e);
    }
    std::vector<UICompWYSIWYGTextEditor*> blocks; // the block of each handler made
};

// Reaches the handler base's helpers, as a host library's handler does.
class HelperProbe : public WYSIWYGEventHandler
{
public:
    explicit HelperProbe(UICompWYSIWYGTextEditor* editor) : WYSIWYGEventHandler("", editor) {}
    using WYSIWYGEventHandler::GetNativeWindow;
    using WYSIWYGEventHandler::GetPresentationStyle;
    using WYSIWYGEventHandler::GetWebBrowser;
    using WYSIWYGEventHandler::IsEmptyText;
    using WYSIWYGEventHandler::IsSupportedApplicationText;
    using WYSIWYGEventHandler::IsValidApplicationText;
    using WYSIWYGEventHandler::RePopulateHtml;
    using WYSIWYGEventHandler::UpdateTexts;
};

// The editor comes from the base fixture, so the observer is attached after the base set-up and
// detached before the base tear-down. The editor is given only the address of a fixture member.
class HostingServiceDispatch : public BlockWithBrowserTest
{
protected:
    void SetUp() override
    {
        BlockWithBrowserTest::SetUp();
        editor->SetCursorPositionObserver(&cursor);
    }
    void TearDown() override
    {
        editor->SetCursorPositionObserver(nullptr);
        BlockWithBrowserTest::TearDown();
    }
    RecordingCursorObserver cursor;
};

// Bold in this payload must reach the observer as font style 1; a later test sends italic and
// expects 2.
const std::string kClick = ClientData({"a"}, "a<br>", R"({"bold":true})");

} // namespace

TEST_F(HostingServiceDispatch, ServiceIsNamedForThePageAndVersionOne)
{
    EXPECT_EQ(service->GetFQN(), WYSIWYGServiceNames::HostingServiceName().str());
    EXPECT_TRUE(service->GetFQN().ends_with(".mbd.wysiwygtexteditor")) << service->GetFQN();
    EXPECT_EQ(service->GetSvcVersion(), "1.0");
}

TEST_F(HostingServiceDispatch, ClickSentAsEventRunsItsHandlerOnce)
{
    Event(Envelope("OnClick", kClick));
    ASSERT_EQ(cursor.notified.size(), 1u);
    EXPECT_EQ(cursor.notified[0].fontStyle, 1);
}

// A click does its work only as an event. The same envelope sent as a method must leave the
// observer untouched, not just answer with an empty text.
TEST_F(HostingServiceDispatch, ClickSentAsMethodAnswersEmptyAndProcessesNothing)
{
    EXPECT_EQ(Method(Envelope("OnClick", kClick)), "");
    EXPECT_TRUE(cursor.notified.empty());
}

// Names that differ in case, in a space or by a missing letter find no handler. Each is sent both
// ways, and neither may reach the click handler.
TEST_F(HostingServiceDispatch, NamesMatchExactlyAndCaseSensitively)
{
    for (const char* name :
         {"onclick", "ONCLICK", "On Click", " OnClick", "OnClick ", "", "OnClic", "Unknown"})
    {
        Event(Envelope(name, kClick));
        EXPECT_EQ(Method(Envelope(name, kClick)), "") << name;
    }
    EXPECT_TRUE(cursor.notified.empty());
}

// An envelope that cannot be used is dropped with an empty answer. A missing payload is a
// different matter: OnKeyNavigation without one still runs its handler and reports default values.
TEST_F(HostingServiceDispatch, MalformedAndPartialEnvelopes)
{
    struct Case
    {
        const char* name;
        std::string json;
        std::size_t notifications;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"EventType\":\"OnClick\",", 0},
        {"empty text", "", 0},
        {"array", "[\"OnClick\"]", 0},
        {"no event type", R"({"EventData":"{}"})", 0},
        {"event type not a text", R"({"EventType":7,"EventData":"{}"})", 0},
        {"payload not a text or object", R"({"EventType":"OnClick","EventData":5})",
         0},                                                     // empty: click ignores
        {"no payload", R"({"EventType":"OnKeyNavigation"})", 1}, // parsed like any other: the defaults
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so that the count belongs to one envelope. It is sent as event and
        // as method before the count is taken, and the expected 1 shows that only the event
        // notifies.
        cursor.notified.clear();
        Event(c.json);
        EXPECT_EQ(Method(c.json), "") << c.name;
        EXPECT_EQ(cursor.notified.size(), c.notifications) << c.name;
    }
    // Reads the notification left by the last case in the table, so the case without payload must
    // stay last.
    EXPECT_EQ(cursor.notified.at(0).fontName, "Arial");
}

TEST_F(HostingServiceDispatch, PayloadObjectReachesTheHandlerAsItsJsonText)
{
    Event(ObjectEnvelope("OnClick", ClientData({"x"}, "x<br>", R"({"italic":true,"fontName":"Courier"})")));
    ASSERT_EQ(cursor.notified.size(), 1u);
    EXPECT_EQ(cursor.notified[0].fontStyle, 2);
    EXPECT_EQ(cursor.notified[0].fontName, "Courier");
}

// The service is looked up anew for each message. The one registered last answers, and when its
// registration ends the earlier one takes over again.
TEST_F(HostingServiceDispatch, SandboxHandlerIsMadeByTheServiceRegisteredAtTheTime)
{
    SandboxLog().clear();
    // Nothing registered: no handler.
    Event(Envelope("OnSandBox", "x"));
    EXPECT_EQ(Method(Envelope("OnSandBox", "x")), "");
    EXPECT_TRUE(SandboxLog().empty());
    {
        Sandbox outer("outer ");
        Vosk::System::LibraryCallbackRegistrant outerRegistration(
            IWYSIWYGSandBoxService::InterfaceTypeName, static_cast<IWYSIWYGSandBoxService*>(&outer));
        // A method's answer goes back; an object payload arrives as JSON text, "" as empty.
        EXPECT_EQ(Method(ObjectEnvelope("OnSandBox", R"({"k":[1,2]})")), R"(answer:outer {"k":[1,2]})");
        {
            // A library loaded later that registers its own service, then goes away.
            auto inner = std::make_unique<Sandbox>("inner ");
            {
                // This inner scope ends the registration before the service is deleted. The other
                // way round, a registered pointer would refer to a deleted object for a while.
                Vosk::System::LibraryCallbackRegistrant innerRegistration(
                    IWYSIWYGSandBoxService::InterfaceTypeName,
                    static_cast<IWYSIWYGSandBoxService*>(inner.get()));
                EXPECT_EQ(Method(Envelope("OnSandBox", "$ <é> 😀")), "answer:inner $ <é> 😀");
            }
            inner.reset();
            // The registration ended with the library: the earlier service answers again, and the
            // deleted one is never reached (the sanitizer build would report it).
            EXPECT_EQ(Method(Envelope("OnSandBox", "again")), "answer:outer again");
        }
        // Sent as an event with an empty payload: the log entry ends right after the service's
        // name.
        Event(Envelope("OnSandBox", ""));
    }
    // Every registration ended: no handler any more.
    EXPECT_EQ(Method(Envelope("OnSandBox", "late")), "");
    // Four messages reached a service and each left three entries, twelve in all. The messages
    // sent before the first registration and after the last one left none.
    EXPECT_EQ(SandboxLog(),
              (std::vector<std::string>{"made:outer {\"k\":[1,2]}", "method", "destroyed",
                                        "made:inner $ <é> 😀", "method", "destroyed", "made:outer again",
                                        "method", "destroyed", "made:outer ", "event", "destroyed"}));
}

// Goes through the instance that finds a service by its descriptor, made of name and version. The
// result of DeliverEvent tells whether a service took the message.
TEST_F(HostingServiceDispatch, HostControlInstanceDeliversByTheSharedServiceName)
{
    Vosk::BrowserInterop::Infrastructure::Services::HostControlInstance instance;
    instance.RegisterService(service.get());
    const std::string descriptor = nlohmann::ordered_json{
        {"FQN", WYSIWYGServiceNames::HostingServiceName().str()},
        {"SvcVersion", "1.0"}}.dump();
    EXPECT_TRUE(instance.DeliverEvent(descriptor, Envelope("OnClick", kClick)));
    EXPECT_EQ(cursor.notified.size(), 1u);
    // Nothing here takes the service off the instance, so its destruction has to do that.
    // Otherwise the next delivery would reach a deleted object.
    service.reset(); // the block's teardown destroys its service: later messages go nowhere
    EXPECT_FALSE(instance.DeliverEvent(descriptor, Envelope("OnClick", kClick)));
    EXPECT_EQ(cursor.notified.size(), 1u);
}

// A service made without a block reports it and drops every message: the factory makes no handler,
// not even asks the sandbox service.
TEST_F(HostingServiceDispatch, ServiceWithoutBlockIsReportedAndDropsEverything)
{
    SandboxLog().clear();
    Sandbox sandbox;
    Vosk::System::LibraryCallbackRegistrant registration(IWYSIWYGSandBoxService::InterfaceTypeName,
                                                         static_cast<IWYSIWYGSandBoxService*>(&sandbox));
    Vosk::Error::ClearReportedAssertions();
    WYSIWYGTextEditorWebService orphan(nullptr);
    EXPECT_EQ(Assertions(),
              std::vector<std::string>{"Always condition false: m_wysiwygTextEditor != nullptr"});
    orphan.DoInvokeEvent(nullptr, nullptr, Envelope("OnKeystroke", ClientData({"x"}, "x")));
    orphan.DoInvokeEvent(nullptr, nullptr, Envelope("DOMContentLoaded", ClientData({"x"}, "x")));
    orphan.DoInvokeEvent(nullptr, nullptr, Envelope("OnClick", kClick));
    EXPECT_EQ(orphan.DoInvokeMethod(nullptr, nullptr, Envelope("OnSandBox", "x")), "");
    EXPECT_EQ(orphan.DoInvokeMethod(nullptr, nullptr, ObjectEnvelope("Fraction", R"({"numerator":"1"})")),
              "");
    EXPECT_EQ(Assertions().size(), 1u) << "reported once, at construction";
    EXPECT_TRUE(SandboxLog().empty());
    EXPECT_TRUE(cursor.notified.empty());
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_TRUE(browser.Scripts().empty());
}

// The factory is the one place a missing block could come in for the library's own handlers, which
// take it by reference: it makes no handler then, for any event.
TEST_F(HostingServiceDispatch, TheFactoryMakesNoHandlerWithoutABlock)
{
    Vosk::Error::ClearReportedAssertions();
    for (const char* name : {"OnClick", "OnKeystroke", "DOMContentLoaded", "Fraction", "OnSandBox"})
        EXPECT_EQ(WYSIWYGEventHandlerFactory::CreateEventHandler(name, kClick, nullptr), nullptr) << name;
    EXPECT_NE(WYSIWYGEventHandlerFactory::CreateEventHandler("OnClick", kClick, editor), nullptr);
    EXPECT_TRUE(Assertions().empty());
    EXPECT_TRUE(browser.Scripts().empty());
}

// The event table takes its names from the page contract: every message type declared there has its
// handler (the sandbox's only when another library offers one), and a near miss has none.
TEST_F(HostingServiceDispatch, EveryDeclaredMessageTypeHasItsHandler)
{
    using Contract = Vosk::AnnotUI::WYSIWYGPageContract;
    for (int i = 0; i < static_cast<int>(Contract::Message::Count); ++i)
    {
        const auto message = static_cast<Contract::Message>(i);
        const bool made =
            WYSIWYGEventHandlerFactory::CreateEventHandler(Contract::Name(message), "", editor) != nullptr;
        EXPECT_EQ(made, message != Contract::Message::SandBox) << Contract::Key(message);
    }
    for (const char* miss : {"onKeystroke", "OnKeystroke ", "Keystroke", ""})
        EXPECT_EQ(WYSIWYGEventHandlerFactory::CreateEventHandler(miss, "", editor), nullptr) << miss;
    browser.CompleteAll();
}

// A host library's sandbox handler gets the block as a pointer and changes it through the base's
// helpers; the answer of its method goes back to the page.
TEST_F(HostingServiceDispatch, HostSandboxHandlerWorksOnTheBlockThroughItsPointer)
{
    Start({"a"});
    HostTextSandbox sandbox;
    Vosk::System::LibraryCallbackRegistrant registration(IWYSIWYGSandBoxService::InterfaceTypeName,
                                                         static_cast<IWYSIWYGSandBoxService*>(&sandbox));
    Vosk::Error::ClearReportedAssertions();
    Event(Envelope("OnSandBox", "$ <é> 😀"));
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"$ <é> 😀"});
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_EQ(Method(Envelope("OnSandBox", "")), "$ <é> 😀<br>");
    EXPECT_EQ(sandbox.blocks, (std::vector<UICompWYSIWYGTextEditor*>{editor, editor}));
    EXPECT_TRUE(Assertions().empty());
}

// A host's handler made without a block: the base reports it once, and its helpers then change
// nothing and answer as for a block without view or validator.
TEST_F(HostingServiceDispatch, HostHandlerWithoutBlockIsReportedAndItsHelpersDoNothing)
{
    Start({"a"});
    Vosk::Error::ClearReportedAssertions();
    HelperProbe probe(nullptr);
    EXPECT_EQ(Assertions(),
              std::vector<std::string>{"Always condition false: m_wysiwygTextEditor != nullptr"});
    EXPECT_EQ(probe.GetNativeWindow(), nullptr);
    EXPECT_EQ(probe.GetPresentationStyle(), UICompWYSIWYGTextEditor::KeyIn);
    EXPECT_TRUE(probe.IsSupportedApplicationText({"x"}));
    bool isEmpty = true;
    EXPECT_TRUE(probe.IsValidApplicationText({"x"}, isEmpty));
    EXPECT_FALSE(isEmpty);
    probe.UpdateTexts({"b"}, "b<br>");
    probe.RePopulateHtml();
    EXPECT_EQ(probe.GetWebBrowser(), nullptr);
    EXPECT_EQ(Assertions(),
              (std::vector<std::string>{"Always condition false: m_wysiwygTextEditor != nullptr",
                                        "Always condition false: webApp != nullptr"}));
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(HostTextHandler("x", nullptr).ProcessMethod(), "no block");
    Vosk::Error::ClearReportedAssertions();
}

// Lines that are all empty, or no lines at all, count as empty text and are valid without a call
// to the validator. One line with content is enough to ask it: {"", "bad"} is asked about once and
// refused.
TEST_F(HostingServiceDispatch, EmptyTextIsValidWithoutAskingTheValidator)
{
    ScriptedValidator validator;
    editor->SetApplicationTextValidator(&validator);
    HelperProbe probe(editor);
    for (const Lines& lines : {Lines{}, Lines{""}, Lines{"", "", ""}})
    {
        // Starts at the opposite of the expected value, so the check passes only if the helper
        // sets it. The later use starts at true for the same reason.
        bool isEmpty = false;
        EXPECT_TRUE(probe.IsValidApplicationText(lines, isEmpty));
        EXPECT_TRUE(isEmpty);
    }
    EXPECT_EQ(validator.validAsked, 0);
    bool isEmpty = true;
    EXPECT_FALSE(probe.IsValidApplicationText({"", "bad"}, isEmpty));
    EXPECT_FALSE(isEmpty);
    EXPECT_EQ(validator.validAsked, 1);
    validator.supported = false;
    EXPECT_FALSE(probe.IsSupportedApplicationText({"x"}));
    // Without a validator everything is accepted, even the "bad" refused above. The validator is
    // also a local object and must be detached before it goes away.
    editor->SetApplicationTextValidator(nullptr);
    EXPECT_TRUE(probe.IsSupportedApplicationText({"x"}));
    EXPECT_TRUE(probe.IsValidApplicationText({"bad"}, isEmpty));
}

// The lines equal those the block started with, so the flag must come from the update itself and
// not from a comparison of old and new text.
TEST_F(HostingServiceDispatch, UpdateTextsRaisesTheChangedFlagEvenForTheSameLines)
{
    Start({"a", "b"});
    HelperProbe probe(editor);
    probe.UpdateTexts({"a", "b"}, "a<br>b<br>");
    EXPECT_TRUE(Peer::IsChanged(*editor));
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(editor->GetHtmlString(), "a<br>b<br>");
    EXPECT_TRUE(Scripts().empty()); // the text update sends nothing to the page
}

// Only the line "a" is given. The script carries the block's own HTML string for it, "a<br>", as a
// quoted text.
TEST_F(HostingServiceDispatch, RePopulateSendsTheBlocksHtmlString)
{
    Start({"a"});
    HelperProbe(editor).RePopulateHtml();
    EXPECT_EQ(Scripts(),
              std::vector<std::string>{R"(document.body.innerHTML="a<br>";PostUpdateBodyInnerHTML(false);)"});
}

// A plain test without the fixture, because it needs an editor that has no view.
TEST(HostingServiceHelpers, BrowserOfABlockWithoutViewIsReportedAndNull)
{
    // The cast gives null if the created object is of another type, and the assertion after it
    // stops the test before the pointer is used.
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    ASSERT_NE(editor, nullptr);
    Vosk::Error::ClearReportedAssertions();
    EXPECT_EQ(HelperProbe(editor).GetWebBrowser(), nullptr);
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "Always condition false: webApp != nullptr");
    // No fixture owns this editor, so the test ends it itself: first destroy, then the deletion of
    // the object.
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
}
