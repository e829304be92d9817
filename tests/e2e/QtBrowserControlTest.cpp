// The host's browser control on Qt WebEngine, driven headless: scripts and their completions, loads,
// zoom, browser events, the WebChannel bridge to the hosting services, and keyboard focus.

#include "QtTestSupport.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/EVT.hxx"
#include "vosk/Env.hxx"
#include "vosk/Error.hxx"
#include "vosk/Interop.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace
{

using namespace Vosk;
using QtHost::QtWebAppHost;
using QtHost::QtWebBrowser;
using wysiwyg_e2e::RunScript;
using wysiwyg_e2e::WaitFor;
using Services = Vosk::BrowserInterop::Infrastructure::Services::BaseHostingService;

// The service the test page talks to; it keeps what it received.
class RecordingService : public Services
{
public:
    RecordingService() : BaseHostingService("test.recording", "1.0") {}
    void DoInvokeEvent(BrowserInterop::Infrastructure::Services::IHostControlInstance*,
                       BrowserInterop::Infrastructure::Services::IHostServiceDescriptor*,
                       std::string json) override
    {
        events.push_back(json);
    }
    std::string DoInvokeMethod(BrowserInterop::Infrastructure::Services::IHostControlInstance*,
                               BrowserInterop::Infrastructure::Services::IHostServiceDescriptor*,
                               std::string json) override
    {
        methods.push_back(json);
        return "answer to " + json;
    }
    std::vector<std::string> events, methods;
};

// Registered with the browser for as long as it lives.
class RecordingObserver : public UITools::IWebBrowserObserver
{
public:
    explicit RecordingObserver(QtWebBrowser* browser) : browser(browser) { browser->AddObserver(this); }
    ~RecordingObserver() override { browser->RemoveObserver(this); }
    void OnWebBrowserEvent(UITools::WebBrowserEvents::Event* event) override
    {
        types.push_back(event->GetType());
        if (block && event->GetType() == UITools::WebBrowserEvents::PopupMenu)
            static_cast<UITools::WebBrowserEvents::PopupMenuEvent*>(event)->BlockDefaultMenu();
        if (onEvent)
            onEvent(event->GetType());
    }
    QtWebBrowser* browser;
    std::size_t Count(int type) const { return std::count(types.begin(), types.end(), type); }
    std::vector<int> types;
    bool block = false;
    std::function<void(int)> onEvent;
};

// A page with the host's interop script whose Init reports to the recording service.
// withBase names the installation directory as the page's base address.
UString TestPage(const std::string& body = "<p id='p'>page</p>", bool withBase = false)
{
    const std::string base =
        withBase
            ? "<base href='" + QUrl::fromLocalFile(WYSIWYG_TEST_BASE_DIR "/").toString().toStdString() + "'>"
            : std::string();
    return UString("<!DOCTYPE html><html><head><title>test page</title>" + base +
                   "<script src='qrc:///qtwebchannel/qwebchannel.js'></script>"
                   "<script src='zebo/menus/visualassistant/js/internal_only/hostInterop_async.js'></script>"
                   "<script>var svc = {FQN: 'test.recording', SvcVersion: '1.0'};"
                   "window.initCount = 0;"
                   "globalhostedInfo.Init = function () { window.initCount++;"
                   "  globalhostedInfo.CallHostEvent(svc, 'init ' + document.readyState); };"
                   "</script></head><body>" +
                   body + "</body></html>");
}

class QtBrowserControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Error::ClearReportedAssertions();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        parent = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(
            OM::OM_create_object(UIComp::HostInterop::UicompWebApp::kClassName));
        component = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(
            OM::OM_create_object(UIComp::HostInterop::UicompWebApp::kClassName));
        ASSERT_NE(component, nullptr);
        parent->set_dialog(&dialog);
        component->set_dialog(&dialog);
        component->set_parent(parent);
        host = std::make_unique<QtWebAppHost>(component, window.get());
        layout->addWidget(host->View());
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        window->resize(400, 200);
        window->show();
        window->activateWindow();
        instance()->RegisterService(&service);
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        OM::OM_delete_object(component);
        OM::OM_delete_object(parent);
    }
    BrowserInterop::Infrastructure::Services::HostControlInstance* instance()
    {
        return host->WebApp()->GetHostControlInstance()->GetHostControlInstance();
    }
    void LoadTestPage(const UString& page = TestPage())
    {
        component->ShowHtml(page, WYSIWYG_TEST_BASE_DIR);
        ASSERT_TRUE(WaitFor([&] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }));
    }

    RecordingService service;
    UIFW::Dialog dialog;
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    UIComp::HostInterop::UicompWebApp* parent = nullptr;
    UIComp::HostInterop::UicompWebApp* component = nullptr;
    std::unique_ptr<QtWebAppHost> host;
};

TEST_F(QtBrowserControl, ComponentGetsTheBrowserAndItsInteropWebApplication)
{
    EXPECT_EQ(component->GetWebBrowser(), host->Browser());
    EXPECT_EQ(component->GetWebApp(), host->WebApp());
    EXPECT_TRUE(PDM::HostInterop::WebAppManager::GetInstance()->Contains(host->WebApp()));
    ASSERT_NE(host->WebApp()->GetHostControlInstance(), nullptr);
    EXPECT_EQ(host->WebApp()->GetHostControlInstance()->GetBrowser(), host->Browser());
}

TEST_F(QtBrowserControl, InitRunsOnceAfterTheContentLoadedAndItsEventReachesTheService)
{
    LoadTestPage();
    ASSERT_TRUE(WaitFor([&] { return !service.events.empty(); }));
    // Init comes once the content has loaded: the document is no longer loading.
    EXPECT_TRUE(service.events.front() == "init interactive" || service.events.front() == "init complete")
        << service.events.front();
    EXPECT_EQ(RunScript(*host->Browser(), "window.initCount"), UString("1"));
}

TEST_F(QtBrowserControl, MethodAnswerGoesBackToThePagesCallback)
{
    LoadTestPage();
    host->Browser()->ExecuteScriptAsync(
        "globalhostedInfo.CallHost(svc, 'question', function (a) { window.answer = a; });", nullptr);
    ASSERT_TRUE(WaitFor([&] { return !service.methods.empty(); }));
    EXPECT_EQ(service.methods, std::vector<std::string>{"question"});
    std::string answer;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            answer = RunScript(*host->Browser(), "window.answer || ''").str();
            return !answer.empty();
        }));
    EXPECT_EQ(answer, "answer to question");
}

TEST_F(QtBrowserControl, MessagesReachOnlyTheServiceOfTheirNameAndVersion)
{
    LoadTestPage();
    std::vector<QtHost::QtWebChannelBridge::PageMessage> seen;
    host->Bridge()->SetMessageObserver([&](const auto& m) { seen.push_back(m); });
    host->Browser()->ExecuteScriptAsync(
        "globalhostedInfo.CallHostEvent({FQN: 'test.recording', SvcVersion: '2.0'}, 'wrong version');"
        "globalhostedInfo.CallHostEvent({FQN: 'test.other', SvcVersion: '1.0'}, 'wrong name');"
        "globalhostedInfo.CallHostEvent(svc, 'right');",
        nullptr);
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 3; }));
    EXPECT_FALSE(seen[0].delivered);
    EXPECT_FALSE(seen[1].delivered);
    EXPECT_TRUE(seen[2].delivered);
    EXPECT_EQ(service.events.back(), "right");
    EXPECT_EQ(std::count(service.events.begin(), service.events.end(), "wrong version"), 0);
}

TEST_F(QtBrowserControl, MessagesAfterTheHostControlInstanceWasDestroyedAreDropped)
{
    LoadTestPage();
    const std::size_t before = service.events.size();
    host->WebApp()->DestroyHostControlInstanceForBrowser(host->Browser());
    bool seen = false;
    host->Bridge()->SetMessageObserver([&](const auto& m) { seen = !m.delivered; });
    host->Browser()->ExecuteScriptAsync("globalhostedInfo.CallHostEvent(svc, 'late');", nullptr);
    ASSERT_TRUE(WaitFor([&] { return seen; }));
    EXPECT_EQ(service.events.size(), before);
}

TEST_F(QtBrowserControl, CompletionReceivesTheScriptsResultAsText)
{
    LoadTestPage();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'text ' + 1", "text 1"},
        {"6 * 7", "42"},
        {"0.5", "0.5"},
        {"true", "true"},
        {"undefined", ""},
        {"null", ""},
        {"({a: [1, 'b']})", "{\"a\":[1,\"b\"]}"},
        {"'\\u2028 \\ud83d\\ude00'", "\xE2\x80\xA8 \xF0\x9F\x98\x80"},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(RunScript(*host->Browser(), script), UString(expected)) << script;
}

TEST_F(QtBrowserControl, ScriptsAskedForDuringALoadRunInTheNewPageInOrder)
{
    LoadTestPage();
    std::vector<std::string> results;
    component->ShowHtml(TestPage("<p>second</p>"), WYSIWYG_TEST_BASE_DIR);
    EXPECT_TRUE(host->Browser()->IsLoading());
    for (const char* script : {"document.body.textContent", "'then'"})
        host->Browser()->ExecuteScriptAsync(script, [&](const UString& r) { results.push_back(r.str()); });
    ASSERT_TRUE(WaitFor([&] { return results.size() == 2; }));
    EXPECT_EQ(results, (std::vector<std::string>{"second", "then"}));
}

TEST_F(QtBrowserControl, CloseSendsEvent4OnceAndCompletesOutstandingScriptsOnce)
{
    LoadTestPage();
    RecordingObserver observer(host->Browser());
    int completions = 0;
    UString result = "unset";
    // A script that never finishes on its own before the browser goes away.
    host->Browser()->ExecuteScriptAsync("new Promise(function () {})",
                                        [&](const UString& r)
                                        {
                                            ++completions;
                                            result = r;
                                        });
    host->Close();
    host->Close();
    EXPECT_EQ(observer.types, std::vector<int>{4});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result, UString());
    EXPECT_EQ(component->GetWebBrowser(), nullptr);
    // Scripts asked of a closed browser still complete, later and once.
    int late = 0;
    host->Browser()->ExecuteScriptAsync("1", [&](const UString&) { ++late; });
    EXPECT_EQ(late, 0);
    ASSERT_TRUE(WaitFor([&] { return late == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(late, 1);
}

TEST_F(QtBrowserControl, ObserverMayRemoveItselfWhileAnEventIsDelivered)
{
    RecordingObserver first(host->Browser()), second(host->Browser());
    first.onEvent = [&](int) { host->Browser()->RemoveObserver(&first); };
    LoadTestPage();
    ASSERT_TRUE(WaitFor([&] { return !second.types.empty(); }));
    EXPECT_EQ(first.types, std::vector<int>{2});
    EXPECT_EQ(second.types, std::vector<int>{2});
    component->ShowHtml(TestPage(), WYSIWYG_TEST_BASE_DIR);
    ASSERT_TRUE(WaitFor([&] { return second.types.size() == 2; }));
    EXPECT_EQ(first.types.size(), 1u);
}

TEST_F(QtBrowserControl, ZoomLevelIsKeptPerKeyForTheProcess)
{
    QtWebBrowser& browser = *host->Browser();
    browser.SetZoomKey("zoom test A");
    EXPECT_EQ(browser.ZoomLevel(), QtWebBrowser::kNaturalZoomLevel);
    EXPECT_DOUBLE_EQ(host->View()->zoomFactor(), 1.0);
    browser.SetZoomLevel(13);
    EXPECT_NEAR(host->View()->zoomFactor(), 1.2, 1e-9);
    browser.SetZoomKey("zoom test B");
    EXPECT_DOUBLE_EQ(host->View()->zoomFactor(), 1.0);
    // Another browser of the process finds the level of the key.
    QWebEngineView view;
    QtWebBrowser another(&view);
    another.SetZoomKey("zoom test A");
    EXPECT_EQ(another.ZoomLevel(), 13);
    EXPECT_NEAR(view.zoomFactor(), 1.2, 1e-9);
    EXPECT_DOUBLE_EQ(QtWebBrowser::ZoomFactorOfLevel(-100), 0.25);
    EXPECT_DOUBLE_EQ(QtWebBrowser::ZoomFactorOfLevel(1000), 5.0);
}

// A right click in the page, as the user makes it.
void RightClick(QWebEngineView* view, QPointF at)
{
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

TEST_F(QtBrowserControl, PopupMenuEventLetsTheObserverBlockTheDefaultMenu)
{
    LoadTestPage();
    RecordingObserver observer(host->Browser());
    observer.block = true;
    RightClick(host->View(), QPointF(20, 20));
    ASSERT_TRUE(WaitFor([&] { return observer.Count(1) == 1; }));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    observer.block = false;
    // Elsewhere: the same place at once would be a double click.
    RightClick(host->View(), QPointF(120, 40));
    ASSERT_TRUE(WaitFor([&] { return observer.Count(1) == 2; }));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    QApplication::activePopupWidget()->close();
}

TEST_F(QtBrowserControl, FocusEnteringAndLeavingTheViewIsReportedToTheComponentsParent)
{
    LoadTestPage();
    MT::DialogItems items(dialog.GetDialogData());
    host->DescribeItem(items);
    EXPECT_NE(MT_ask_item_native_window(dialog.GetDialogData(), component->GetBrowserDialogItemIndex()),
              nullptr);
    other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return other->hasFocus(); }));
    dialog.ClearNotifications();
    mtSetFocusToItem(dialog.GetDialogData(), component->GetBrowserDialogItemIndex());
    ASSERT_TRUE(WaitFor([&] { return !dialog.FocusNotifications().empty(); }));
    other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return dialog.FocusNotifications().size() == 2; }));
    const auto& seen = dialog.FocusNotifications();
    EXPECT_EQ(seen[0].receiver, parent);
    EXPECT_EQ(seen[0].object, component);
    EXPECT_TRUE(seen[0].focus);
    EXPECT_EQ(seen[1].object, component);
    EXPECT_FALSE(seen[1].focus);
}

TEST_F(QtBrowserControl, TabAndShiftTabFromTheViewFollowTheWindowsTabOrderToWidgetsThatTakeTheFocus)
{
    LoadTestPage();
    // After the view in the tab order: a disabled field, a hidden one, a spin box (its focus goes to
    // its own field), the other item and a last field, whose successor is the view again.
    auto* disabled = new QLineEdit(window.get());
    disabled->setEnabled(false);
    auto* hidden = new QLineEdit(window.get());
    hidden->hide();
    auto* spin = new QSpinBox(window.get());
    auto* last = new QLineEdit(window.get());
    window->layout()->addWidget(disabled);
    window->layout()->addWidget(spin);
    window->layout()->addWidget(last);
    QWidget::setTabOrder(host->View(), disabled);
    QWidget::setTabOrder(disabled, hidden);
    QWidget::setTabOrder(hidden, spin);
    QWidget::setTabOrder(spin, other);
    QWidget::setTabOrder(other, last);
    // The layout shows the new widgets from the event loop.
    ASSERT_TRUE(WaitFor([&] { return window->isActiveWindow() && spin->isVisible() && last->isVisible(); }));
    const auto inView = [&]
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused && host->View()->isAncestorOf(focused);
    };
    const auto tab = [](bool shift)
    { return KWUI_process_accelerator("Tab", KWUI_SPECIAL_KEY_TAB, shift ? KWUI_MODIFIER_SHIFT : 0); };
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor(inView));
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    EXPECT_TRUE(tab(false));
    EXPECT_TRUE(spin->hasFocus()) << "the disabled and the hidden field are passed";
    EXPECT_TRUE(window->testAttribute(Qt::WA_KeyboardFocusChange))
        << "the window shows the focus moved by the keyboard, as after Qt's own Tab";
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor(inView));
    EXPECT_TRUE(tab(true));
    EXPECT_EQ(QApplication::focusWidget(), last) << "round the tab order from its start";
    // From a widget outside any view the page reported nothing: the focus stays.
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return other->hasFocus(); }));
    EXPECT_FALSE(tab(false));
    EXPECT_TRUE(other->hasFocus());
    // Ctrl+Tab is no navigation.
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor(inView));
    EXPECT_FALSE(KWUI_process_accelerator("Tab", KWUI_SPECIAL_KEY_TAB, KWUI_MODIFIER_CTRL));
    EXPECT_TRUE(inView());
    // A view alone in its window keeps the focus.
    for (QWidget* w :
         {static_cast<QWidget*>(other), static_cast<QWidget*>(spin), static_cast<QWidget*>(last)})
        w->setEnabled(false);
    EXPECT_FALSE(tab(false));
    EXPECT_FALSE(tab(true));
    EXPECT_TRUE(inView());
}

TEST_F(QtBrowserControl, EachViewOfADialogIsItsOwnItemWithItsOwnWindowAndFocus)
{
    // A second block's view in the same dialog, also at item 0 until described.
    auto* second = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(
        OM::OM_create_object(UIComp::HostInterop::UicompWebApp::kClassName));
    ASSERT_NE(second, nullptr);
    second->set_dialog(&dialog);
    auto secondHost = std::make_unique<QtWebAppHost>(second, window.get());
    window->layout()->addWidget(secondHost->View());
    LoadTestPage();
    second->ShowHtml(TestPage(), WYSIWYG_TEST_BASE_DIR);
    ASSERT_TRUE(
        WaitFor([&] { return secondHost->IsPageInitialised() && !secondHost->Browser()->IsLoading(); }));
    MT::DialogItems items(dialog.GetDialogData());
    host->DescribeItem(items);
    secondHost->DescribeItem(items);
    host->DescribeItem(items); // again: the view keeps its item
    EXPECT_EQ(component->GetBrowserDialogItemIndex(), 0);
    EXPECT_EQ(second->GetBrowserDialogItemIndex(), 1);
    void* firstWindow = MT_ask_item_native_window(dialog.GetDialogData(), 0);
    void* secondWindow = MT_ask_item_native_window(dialog.GetDialogData(), 1);
    EXPECT_EQ(firstWindow, reinterpret_cast<void*>(host->View()->winId()));
    EXPECT_EQ(secondWindow, reinterpret_cast<void*>(secondHost->View()->winId()));
    // The focus goes to the item asked for, and only there.
    const auto inside = [](QWidget* view)
    {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == view || view->isAncestorOf(focus));
    };
    mtSetFocusToItem(dialog.GetDialogData(), 1);
    ASSERT_TRUE(WaitFor([&] { return inside(secondHost->View()); }));
    EXPECT_FALSE(inside(host->View()));
    mtSetFocusToItem(dialog.GetDialogData(), 0);
    ASSERT_TRUE(WaitFor([&] { return inside(host->View()); }));
    EXPECT_FALSE(inside(secondHost->View()));
    secondHost.reset();
    OM::OM_delete_object(second);
}

TEST_F(QtBrowserControl, ComponentDestroyedFirstIsLeftAloneAndTheBrowserStillCloses)
{
    LoadTestPage();
    RecordingObserver observer(host->Browser());
    OM::OM_delete_object(component);
    component = nullptr;
    // Focus moving through the view reaches no component any more.
    dialog.ClearNotifications();
    host->View()->setFocus();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.FocusNotifications().empty());
    host->Close();
    EXPECT_EQ(observer.Count(4), 1u);
}

// Types the character's key press and release into the widget with the keyboard focus.
void TypeKey(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

TEST_F(QtBrowserControl, SentinelAnswersOnlyOnceThePageHasHandledTheKeysGivenBeforeIt)
{
    // The keys reach the page on another path than the sentinel's script, which may run first; its
    // answer must still come after the page handled every key given before it.
    LoadTestPage(TestPage("<div id='text' contenteditable='true'>x</div><script>"
                          "document.addEventListener('keyup', function () {"
                          "  globalhostedInfo.CallHostEvent(svc, 'keyup'); });</script>"));
    ASSERT_EQ(RunScript(*host->Browser(), "document.getElementById('text').focus(), 1"), UString("1"));
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return host->View()->isAncestorOf(QApplication::focusWidget()); }));
    const auto keyups = [&] { return std::count(service.events.begin(), service.events.end(), "keyup"); };
    for (int i = 1; i <= 60; ++i)
    {
        TypeKey(i % 2 ? QStringLiteral("a") : QStringLiteral("\u00e9"));
        long seenAtAnswer = -1;
        host->Sentinel([&] { seenAtAnswer = keyups(); });
        ASSERT_TRUE(WaitFor([&] { return seenAtAnswer >= 0; }));
        EXPECT_EQ(seenAtAnswer, i) << "key " << i;
    }
    // Typing went into the page.
    EXPECT_EQ(RunScript(*host->Browser(), "document.getElementById('text').textContent.length"),
              UString("61"));
}

// On a platform without a screen (the tests run offscreen) the caret is drawn but does not blink: a
// blinking caret makes the engine draw frames nobody sees. The view's pictures over more than two
// blink intervals are all the same, and they differ from the picture without the caret.
TEST_F(QtBrowserControl, WithoutAScreenTheCaretIsDrawnAndDoesNotBlink)
{
    LoadTestPage(TestPage("<div id='text' contenteditable='true' style='font-size: 40px; outline: none; "
                          "caret-color: #000; color: #888'>$ &lt;a&gt; \u00e9 \U0001F600</div>"));
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return host->View()->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_EQ(RunScript(*host->Browser(), "var t = document.getElementById('text'); t.focus();"
                                          "getSelection().collapse(t, t.childNodes.length);"
                                          "document.activeElement === t"),
              UString("true"));
    const auto pause = [](int milliseconds)
    {
        bool over = false;
        QTimer::singleShot(milliseconds, [&] { over = true; });
        WaitFor([&] { return over; });
    };
    const auto picture = [&] { return host->View()->grab().toImage(); };
    // The view's first frames take a while to reach its widget: wait until it shows the text, the same
    // in two pictures in a row.
    const auto showsText = [](const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    return true;
        return false;
    };
    QImage first;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            pause(100);
            const QImage next = picture();
            const bool settled = showsText(next) && next == first;
            first = next;
            return settled;
        }));
    // Five pictures 300 ms apart span 1.2 s: a caret blinking at any interval up to 600 ms would be
    // hidden in one of them and shown in another.
    for (int i = 1; i <= 4; ++i)
    {
        pause(300);
        EXPECT_EQ(picture(), first) << "picture " << i;
    }
    // The caret is in the pictures: without the focus the page draws none.
    ASSERT_EQ(RunScript(*host->Browser(), "document.getElementById('text').blur(), 1"), UString("1"));
    EXPECT_TRUE(WaitFor(
        [&]
        {
            pause(50);
            return picture() != first;
        }));
}

// What a round trip brought, for the settle rule: the page's own event messages alone, or nothing
// to go on when the host asked something of the page or gave it other input meanwhile.
TEST_F(QtBrowserControl, ARoundTripIsThePagesOwnEventsOnlyWhenTheHostDidNothingElse)
{
    LoadTestPage(TestPage("<div id='text' contenteditable='true'>x</div><script>"
                          "document.addEventListener('keyup', function (e) {"
                          "  globalhostedInfo.CallHostEvent(svc, 'keyup $ < > \u00e9 \U0001F600');"
                          "  if (e.key === '\u00e9') globalhostedInfo.CallHost(svc, 'ask', function () {});"
                          "  globalhostedInfo.CallHostEvent(svc, 'keyup done'); });</script>"));
    ASSERT_EQ(RunScript(*host->Browser(), "document.getElementById('text').focus(), 1"), UString("1"));
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return host->View()->isAncestorOf(QApplication::focusWidget()); }));
    const auto roundTrip = [&](const std::function<void()>& during)
    {
        bool answered = false;
        host->Sentinel([&] { answered = true; });
        during();
        EXPECT_TRUE(WaitFor([&] { return answered; }));
        return host->PageEventsAloneSinceSentinel();
    };
    roundTrip([] {}); // the focus moves above were other input
    EXPECT_EQ(roundTrip([] {}), std::optional<std::uint64_t>(0));
    TypeKey(QStringLiteral("a"));
    EXPECT_EQ(roundTrip([] {}), std::optional<std::uint64_t>(2));
    TypeKey(QStringLiteral("\u00e9"));
    EXPECT_EQ(roundTrip([] {}), std::nullopt) << "a method call, whose answer the page reads later";
    EXPECT_EQ(roundTrip([] { TypeKey(QStringLiteral("a")); }), std::nullopt) << "keys given during it";
    EXPECT_EQ(roundTrip([&] { host->Browser()->ExecuteScriptAsync(UString("1"), nullptr); }), std::nullopt)
        << "a script of the host's";
    EXPECT_EQ(roundTrip([&] { other->setFocus(); }), std::nullopt) << "the focus leaving the view";
}

// The page's reaction to what the host does with its messages belongs to the settled state: a script
// the service asks on the key's message, and a method's answer, each bring a further message.
TEST_F(QtBrowserControl, PagesSettleOnlyOnceWhatTheHostDidWithTheirMessagesHasComeBack)
{
    LoadTestPage(
        TestPage("<div id='text' contenteditable='true'>x</div><script>"
                 "document.addEventListener('keyup', function (e) {"
                 "  if (e.key === 'a') globalhostedInfo.CallHostEvent(svc, 'restore');"
                 "  else globalhostedInfo.CallHost(svc, 'ask', function (answer) {"
                 "    globalhostedInfo.CallHostEvent(svc, 'after ' + answer); }); });"
                 "function Restored() { document.getElementById('text').textContent = '$ <b> \u00e9';"
                 "  globalhostedInfo.CallHostEvent(svc, 'restored'); }</script>"));
    std::size_t activity = 0;
    host->Bridge()->SetMessageObserver(
        [&](const Vosk::QtHost::QtWebChannelBridge::PageMessage& m)
        {
            ++activity;
            if (m.json == "restore")
                host->Browser()->ExecuteScriptAsync(UString("Restored()"), nullptr);
        });
    host->Browser()->SetScriptCompletedHandler([&] { ++activity; });
    host->Browser()->SetLoadActivityHandler([&] { ++activity; });
    ASSERT_EQ(RunScript(*host->Browser(), "document.getElementById('text').focus(), 1"), UString("1"));
    host->View()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(WaitFor([&] { return host->View()->isAncestorOf(QApplication::focusWidget()); }));
    std::string why;
    const auto settle = [&]
    {
        return QtWebAppHost::SettlePages(
            {host.get()}, [&] { return activity; }, [] { return false; }, 20000, why);
    };
    ASSERT_TRUE(settle()) << why;
    for (int i = 0; i < 20; ++i)
    {
        service.events.clear();
        TypeKey(i % 2 ? QStringLiteral("a") : QStringLiteral("\u00e9"));
        ASSERT_TRUE(settle()) << why;
        if (i % 2)
            EXPECT_EQ(service.events, (std::vector<std::string>{"restore", "restored"})) << "key " << i;
        else
            EXPECT_EQ(service.events, (std::vector<std::string>{"after answer to ask"})) << "key " << i;
    }
    EXPECT_EQ(RunScript(*host->Browser(), "document.getElementById('text').textContent"),
              UString("$ <b> \u00e9"));
}

// The view's own page file, in a temporary directory whose name holds "$", "<", ">" and an accent,
// stays while another view's page file is written (which cleans the directory up), and the page's own
// reload shows it again from it. (The page files' store has tests of its own.)
TEST_F(QtBrowserControl, AViewsOwnPageFileOutlivesTheCleanUpAndStillReloads)
{
    QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/page files $ <\u00e9>-XXXXXX"));
    ASSERT_TRUE(directory.isValid());
    const QDir dir(directory.path());
    CFI_set_temporary_directory_override(QFile::encodeName(dir.absolutePath()).constData());
    struct Restore
    {
        ~Restore() { CFI_set_temporary_directory_override(nullptr); }
    } restore;
    const std::string base =
        QUrl::fromLocalFile(QStringLiteral(WYSIWYG_TEST_BASE_DIR "/index.html")).toString().toStdString();
    const auto pageNamingItsBase = [&](const std::string& body)
    {
        std::string page = TestPage(body).str();
        page.replace(page.find("<head>"), 6, "<head><base href='" + base + "'>");
        return UString(page);
    };
    LoadTestPage(pageNamingItsBase("<p id='p'>a page of its own 😀 $ <b>&amp;</b></p>"));
    const QString own =
        QUrl(QString::fromStdString(RunScript(*host->Browser(), "location.href").str())).toLocalFile();
    EXPECT_EQ(QFileInfo(own).absolutePath(), dir.absolutePath());

    QWebEngineView view;
    QtWebBrowser another(&view);
    another.LoadPage(pageNamingItsBase("<p id='q'> another page $ \u00e9 </p>"), WYSIWYG_TEST_BASE_DIR);
    ASSERT_TRUE(WaitFor([&] { return !another.IsLoading(); }));
    EXPECT_EQ(RunScript(another, "document.getElementById('q').textContent"),
              UString(" another page $ \u00e9 "));
    EXPECT_NE(QUrl(QString::fromStdString(RunScript(another, "location.href").str())).toLocalFile(), own);

    EXPECT_TRUE(QFileInfo::exists(own));
    RunScript(*host->Browser(), "window.mark = 'old'; location.reload()");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return !host->Browser()->IsLoading() && host->IsPageInitialised() &&
                   RunScript(*host->Browser(), "window.mark || 'new'") == UString("new");
        }));
    EXPECT_EQ(RunScript(*host->Browser(), "document.getElementById('p').textContent"),
              UString("a page of its own 😀 $ &"));
}

TEST_F(QtBrowserControl, PageNamingItsBaseIsLoadedFromOneFileSharedByItsViews)
{
    const std::string base =
        QUrl::fromLocalFile(QStringLiteral(WYSIWYG_TEST_BASE_DIR "/index.html")).toString().toStdString();
    std::string page = TestPage().str();
    page.replace(page.find("<head>"), 6, "<head><base href='" + base + "'>");
    // Its scripts resolve against its base: the interop script loads and the page starts.
    LoadTestPage(UString(page));
    const std::string address = RunScript(*host->Browser(), "location.href").str();
    EXPECT_EQ(address.rfind("file:///", 0), 0u) << address;
    EXPECT_NE(address, base);
    const QString file = QUrl(QString::fromStdString(address)).toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(file)) << address;
    {
        // Another view of the same page loads the same file.
        QWebEngineView view;
        QtWebBrowser another(&view);
        another.LoadPage(UString(page), "/nowhere");
        ASSERT_TRUE(WaitFor([&] { return !another.IsLoading(); }));
        EXPECT_EQ(RunScript(another, "location.href").str(), address);
        host->Close();
        host.reset();
        EXPECT_TRUE(QFileInfo::exists(file));
    }
    // The last view gone, its file is gone too.
    EXPECT_FALSE(QFileInfo::exists(file));
}

// The host's two scripts run in each document before the page's own, once: the page's references to
// them (the head's script elements, which stay as they are) are not fetched. Other scripts load as
// they would. The same for a page loaded from its file and one given as text.
TEST_F(QtBrowserControl, TheHostsScriptsRunOnceBeforeThePagesOwnAndTheirReferencesAreNotFetched)
{
    const std::string base =
        QUrl::fromLocalFile(QStringLiteral(WYSIWYG_TEST_BASE_DIR "/index.html")).toString().toStdString();
    for (const bool fromFile : {true, false})
    {
        SCOPED_TRACE(fromFile ? "loaded from its file" : "given as text");
        std::string page = TestPage("<p>$ <b>&lt;é&gt;</b> 😀</p>").str();
        // Each reference says when it was refused; the page's first script reads what ran before it.
        for (const std::string source : {"qrc:///qtwebchannel/qwebchannel.js",
                                         "zebo/menus/visualassistant/js/internal_only/hostInterop_async.js"})
        {
            const std::string element = "<script src='" + source + "'>";
            page.replace(page.find(element), element.size(),
                         "<script src='" + source +
                             "' onerror=\"window.refused = (window.refused || 0) + 1\">");
        }
        page.replace(
            page.find("<head>"), 6,
            std::string("<head>") + (fromFile ? "<base href='" + base + "'>" : "") +
                "<script>window.before = typeof QWebChannel + ' ' + typeof globalhostedInfo;</script>");
        page.replace(
            page.find("</head>"), 7,
            "<script src='data:text/javascript,window.fromData%3D(window.fromData||0)%2B1'></script></head>");
        service.events.clear();
        LoadTestPage(UString(page));
        const auto script = [&](const std::string& expression)
        { return RunScript(*host->Browser(), expression).str(); };
        EXPECT_EQ(script("String(location.pathname.endsWith('.html'))"), fromFile ? "true" : "false");
        EXPECT_EQ(script("window.before"), "function object");
        EXPECT_EQ(script("String(window.refused)"), "2");
        EXPECT_EQ(script("String(window.fromData)"), "1");
        EXPECT_EQ(script("document.scripts.length"), "5");
        EXPECT_EQ(script("document.scripts[1].getAttribute('src')"), "qrc:///qtwebchannel/qwebchannel.js");
        EXPECT_EQ(script("String(window.initCount)"), "1");
        ASSERT_TRUE(WaitFor([&] { return !service.events.empty(); }));
        EXPECT_EQ(service.events.size(), 1u);
        EXPECT_EQ(script("document.body.textContent"), "$ <é> 😀");
    }
}

TEST(QtHostEventWait, SleepsUntilAnEventAndEndsAtTheBound)
{
    // Nothing happens but the bound's own timer and the engine's occasional work (a few hundred
    // events a second after a view went away): the condition is asked as often as events come, not
    // in a loop that spins until the bound (hundreds of thousands of times).
    int asked = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(QtHost::RunEventsUntil(
        [&]
        {
            ++asked;
            return false;
        },
        200));
    EXPECT_GE(elapsed.elapsed(), 200);
    EXPECT_LT(asked, 2000);
    // An event makes the condition hold: the wait ends with it.
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(QtHost::RunEventsUntil([&] { return fired; }, 60000));
}

TEST_F(QtBrowserControl, RunScriptAndWaitAnswersTheResultOrNothingAtTheBound)
{
    LoadTestPage();
    EXPECT_EQ(QtHost::RunScriptAndWait(*host->Browser(), "'$ <b> \u00e9 \U0001F600 ' + 6 * 7", 60000),
              std::optional<UString>("$ <b> \u00e9 \U0001F600 42"));
    // A script that never ends on its own: nothing at the bound. Its completion comes when the
    // browser goes, after the wait gave up, and reaches nothing that went with the wait.
    EXPECT_EQ(QtHost::RunScriptAndWait(*host->Browser(), "for (;;) {}", 200), std::nullopt);
    EXPECT_EQ(host->Browser()->OutstandingScripts(), 1u);
    host->Close();
    EXPECT_EQ(host->Browser()->OutstandingScripts(), 0u);
}

// --- the view keeps the editor page ---------------------------------------------------------

// A server on the loopback address that answers every request with 404 and counts the connections:
// an address that is not local as far as the page can tell (http), which it must never reach.
class RemoteServer
{
public:
    RemoteServer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(
            &m_server, &QTcpServer::newConnection, &m_server,
            [this]
            {
                while (QTcpSocket* socket = m_server.nextPendingConnection())
                {
                    ++connections;
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [socket]
                                     {
                                         socket->readAll();
                                         socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: "
                                                       "0\r\nConnection: close\r\n\r\n");
                                         socket->disconnectFromHost();
                                     });
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                }
            });
    }
    std::string Url(const std::string& path = "/") const
    {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + path;
    }
    int connections = 0;

private:
    QTcpServer m_server;
};

// The test page, marked so that a new document would show: its title and its mark.
bool ShowsMarkedTestPage(QtWebBrowser& browser)
{
    return RunScript(browser, "document.title + ' ' + (window.mark || 'unmarked')") ==
           UString("test page kept");
}

TEST_F(QtBrowserControl, NavigationsAwayFromThePageAndNewWindowsAreRefused)
{
    RemoteServer remote;
    LoadTestPage(TestPage("<p id='p'>page</p><a id='link' href='" + remote.Url("/link") +
                          "'>a link to follow</a><a id='blank' target='_blank' href='" +
                          remote.Url("/blank") + "'>a link to a new window</a><form id='form' action='" +
                          remote.Url("/form") + "'><input name='q' value='text'></form>"));
    std::vector<std::string> refused;
    host->Browser()->SetNavigationRefusedHandler([&](const QUrl& url)
                                                 { refused.push_back(url.toString().toStdString()); });
    RunScript(*host->Browser(), "window.mark = 'kept'");
    const std::vector<std::pair<std::string, std::string>> navigations = {
        {"location.href = '" + remote.Url("/location") + "'", remote.Url("/location")},
        {"location.assign('file:///')", "file:///"},
        {"document.getElementById('link').click()", remote.Url("/link")},
        {"document.getElementById('form').submit()", remote.Url("/form?q=text")},
    };
    for (const auto& [script, url] : navigations)
    {
        SCOPED_TRACE(script);
        refused.clear();
        RunScript(*host->Browser(), script);
        ASSERT_TRUE(WaitFor([&] { return !refused.empty(); }));
        EXPECT_EQ(refused, std::vector<std::string>{url});
        EXPECT_TRUE(ShowsMarkedTestPage(*host->Browser()));
    }
    // A navigation to about:blank is not asked about: the page it replaced is loaded again.
    refused.clear();
    RunScript(*host->Browser(), "location.replace('about:blank')");
    ASSERT_TRUE(WaitFor(
        [&] { return !refused.empty() && host->IsPageInitialised() && !host->Browser()->IsLoading(); }));
    EXPECT_EQ(refused, std::vector<std::string>{"about:blank"});
    EXPECT_EQ(
        RunScript(*host->Browser(), "document.title + ' ' + (window.mark || 'new') + ' ' + window.initCount"),
        UString("test page new 1"));
    RunScript(*host->Browser(), "window.mark = 'kept'");
    // New windows: none is made, for a script or a link.
    EXPECT_EQ(RunScript(*host->Browser(), "window.open('" + remote.Url("/open") + "') === null"),
              UString("true"));
    RunScript(*host->Browser(), "document.getElementById('blank').click()");
    EXPECT_TRUE(ShowsMarkedTestPage(*host->Browser()));
    EXPECT_EQ(remote.connections, 0);
}

TEST_F(QtBrowserControl, ThePageReachesNoRemoteAddress)
{
    RemoteServer remote;
    LoadTestPage();
    std::vector<std::string> refused;
    host->Browser()->SetNavigationRefusedHandler([&](const QUrl& url)
                                                 { refused.push_back(url.toString().toStdString()); });
    // Each load ends (fails) before the test looks: a request that reached the server would have
    // been counted by then.
    RunScript(*host->Browser(),
              "window.outcomes = {};"
              "var img = new Image(); img.onload = function () { outcomes.image = 'loaded'; };"
              "img.onerror = function () { outcomes.image = 'refused'; }; img.src = '" +
                  remote.Url("/image.png") +
                  "'; document.body.appendChild(img);"
                  "fetch('" +
                  remote.Url("/fetch") +
                  "').then(function () { outcomes.fetch = 'loaded'; }, function () { outcomes.fetch = "
                  "'refused'; "
                  "});"
                  "var face = new FontFace('Remote', 'url(" +
                  remote.Url("/font.ttf") +
                  ")'); face.load().then(function () { outcomes.font = 'loaded'; }, function () { "
                  "outcomes.font = "
                  "'refused'; });"
                  "var frame = document.createElement('iframe'); frame.src = '" +
                  remote.Url("/frame") + "'; document.body.appendChild(frame);");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return RunScript(*host->Browser(), "[outcomes.image, outcomes.fetch, outcomes.font].join()") ==
                   UString("refused,refused,refused");
        }));
    ASSERT_TRUE(WaitFor([&] { return !refused.empty(); }));
    EXPECT_EQ(refused, std::vector<std::string>{remote.Url("/frame")});
    EXPECT_EQ(remote.connections, 0);
}

TEST_F(QtBrowserControl, TheEditorPagesOwnReloadShowsItAgain)
{
    // A page given as text, and one so large that it is loaded from a file.
    for (const std::string& filler : {std::string(), std::string(3 * 1000 * 1000, 'x')})
    {
        SCOPED_TRACE(filler.size());
        // The large one names its base (a page file lies in the temporary directory).
        LoadTestPage(TestPage("<p id='p'>page</p><!--" + filler + "-->", !filler.empty()));
        RunScript(*host->Browser(), "window.mark = 'old'; location.reload()");
        ASSERT_TRUE(WaitFor(
            [&]
            {
                return !host->Browser()->IsLoading() && host->IsPageInitialised() &&
                       RunScript(*host->Browser(), "document.title + ' ' + (window.mark || 'new')") ==
                           UString("test page new");
            }));
        EXPECT_EQ(RunScript(*host->Browser(), "document.getElementById('p').textContent"), UString("page"));
    }
}

// A file dropped on the view, as a file manager drops it: the drag enters and moves over the page
// until the engine has answered one move (it does so asynchronously), then the file is dropped.
void DropFile(QtWebBrowser& browser, QWebEngineView* view, const QUrl& file, QPoint at)
{
    QMimeData data;
    data.setUrls({file});
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    const UString before = RunScript(browser, "String(window.dragOvers)");
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            return RunScript(browser, "String(window.dragOvers)") != before;
        }));
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

TEST_F(QtBrowserControl, AFileDroppedOnTheViewDoesNotReplaceThePage)
{
    // The page takes drops on its catcher only; a drop elsewhere is left to the engine.
    LoadTestPage(TestPage("<p id='p' style='margin: 40px'>page</p>"
                          "<div id='catcher' style='position: fixed; left: 100px; top: 100px; width: 50px; "
                          "height: 50px'>catcher</div>"));
    std::vector<std::string> refused;
    host->Browser()->SetNavigationRefusedHandler([&](const QUrl& url)
                                                 { refused.push_back(url.toString().toStdString()); });
    RunScript(*host->Browser(), "window.mark = 'kept'; window.caught = 0; window.dragOvers = 0;"
                                "document.addEventListener('dragover', function (e) { dragOvers++;"
                                "  if (e.target.id === 'catcher') e.preventDefault(); });"
                                "document.addEventListener('drop', function (e) {"
                                "  if (e.target.id === 'catcher') { caught++; e.preventDefault(); } });");
    DropFile(*host->Browser(), host->View(), QUrl::fromLocalFile(WYSIWYG_TEST_BASE_DIR), QPoint(5, 5));
    // A second drop, which the page takes: once it arrived, the engine is done with the first.
    DropFile(*host->Browser(), host->View(), QUrl::fromLocalFile(WYSIWYG_TEST_BASE_DIR), QPoint(120, 120));
    ASSERT_TRUE(
        WaitFor([&] { return RunScript(*host->Browser(), "String(window.caught)") == UString("1"); }));
    EXPECT_TRUE(ShowsMarkedTestPage(*host->Browser()));
    EXPECT_EQ(refused, std::vector<std::string>{});
}

TEST_F(QtBrowserControl, ARendererThatDiesIsReplacedAndItsScriptsComplete)
{
    LoadTestPage();
    RecordingObserver observer(host->Browser());
    RunScript(*host->Browser(), "window.mark = 'old'");
    int completions = 0;
    UString result = "unset";
    // A page that hangs: its renderer never answers until it is ended.
    host->Browser()->ExecuteScriptAsync("for (;;) {}",
                                        [&](const UString& r)
                                        {
                                            ++completions;
                                            result = r;
                                        });
    const qint64 renderer = host->View()->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(WaitFor([&] { return completions == 1; }));
    EXPECT_EQ(result, UString());
    // The page is loaded again in a new renderer, starts once, and runs scripts.
    ASSERT_TRUE(WaitFor([&] { return observer.Count(UITools::WebBrowserEvents::PageReloaded) == 1; }));
    ASSERT_TRUE(WaitFor([&] { return host->IsPageInitialised(); }));
    EXPECT_NE(host->View()->page()->renderProcessPid(), renderer);
    EXPECT_EQ(RunScript(*host->Browser(), "(window.mark || 'new') + ' ' + window.initCount"),
              UString("new 1"));
    EXPECT_EQ(completions, 1);
}

int CountCall(void* data)
{
    ++*static_cast<int*>(data);
    return 0;
}

TEST(QtHostTimers, TimeoutsRunOnTheQtEventLoopAndRemovedOnesNever)
{
    int removed = 0, kept = 0, later = 0;
    const EVT_timeout_id_t gone = EVT_add_timeout(&CountCall, &removed, 10);
    EVT_add_timeout(&CountCall, &kept, 20);
    EVT_add_timeout(&CountCall, &later, 40);
    EXPECT_TRUE(EVT_remove_timeout(gone));
    EXPECT_EQ(kept, 0); // not before the event loop runs
    ASSERT_TRUE(WaitFor([&] { return later == 1; }));
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(EVT::PendingTimeouts(), 0u);
}

TEST(QtHostClipboard, TextGoesThroughTheSystemClipboard)
{
    ASSERT_TRUE(CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, "system \xE2\x80\xA8 text", true));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "system \xE2\x80\xA8 text");
    QApplication::clipboard()->setText("set by another program");
    TEXT_s* text = CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "set by another program");
    SM_free(text);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no browser.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Vosk::QtHost::PrepareWebEngineProcess();
    // The editor page finds the host's interop script in the build's installation directory.
    Vosk::QtHost::EnsureBaseDirectory({WYSIWYG_TEST_BASE_DIR});
    QApplication app(argc, argv);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;
    return RUN_ALL_TESTS();
}
