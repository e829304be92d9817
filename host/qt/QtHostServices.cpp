#include "vosk/qt/QtHostServices.hxx"

#include "vosk/Clipboard.hxx"
#include "vosk/EVT.hxx"
#include "vosk/FontList.hxx"
#include "vosk/Interop.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/Menu.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/qt/PlainText.hxx"
#include "vosk/qt/QtKeyboardInput.hxx"
#include "vosk/qt/QtWebBrowser.hxx"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unistd.h>

namespace Vosk::QtHost
{

namespace
{

// Each timeout is one single-shot QTimer; the core runs the callback.
class QtTimerScheduler : public EVT::ITimerScheduler
{
public:
    ~QtTimerScheduler() override
    {
        for (auto& [handle, timer] : m_timers)
            delete timer;
    }
    void Start(EVT_timeout_id_t handle, int milliseconds) override
    {
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout,
                         [this, handle]
                         {
                             Forget(handle);
                             EVT::Fire(handle);
                         });
        m_timers[handle] = timer;
        timer->start(milliseconds);
    }
    void Cancel(EVT_timeout_id_t handle) override { Forget(handle); }

private:
    void Forget(EVT_timeout_id_t handle)
    {
        const auto it = m_timers.find(handle);
        if (it == m_timers.end())
            return;
        it->second->stop();
        // Deleted later: Forget may run inside the timer's own signal.
        it->second->deleteLater();
        m_timers.erase(it);
    }

    std::map<EVT_timeout_id_t, QTimer*> m_timers; // owned
};

class QtClipboardStore : public Clipboard::IClipboardStore
{
public:
    UString GetText() const override
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return UString();
        const QString text = clipboard->text();
        if (!text.isEmpty())
            return UString(text.toStdString());
        // A clipboard that holds only HTML (some programs copy nothing else) gives its text content,
        // as Qt's HTML reader sees it: paragraphs and line breaks become line feeds, markup goes.
        const QMimeData* data = clipboard->mimeData();
        if (!data || !data->hasHtml())
            return UString();
        return UString(QTextDocumentFragment::fromHtml(data->html()).toPlainText().toStdString());
    }
    void SetText(const UString& text) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromStdString(text.str()));
    }
};

// The context menu and balloon tooltip the host shows now.
struct ShownByHost
{
    QPointer<QMenu> openMenu;
    QtHostServices::BalloonTip tip;
    QPointer<QWidget> tipView;
    QTimer tipDelay;
};

// How the web event service's menus and tooltips appear: a menu with the observer's items at the
// request's point, each enabled as its CanExecute says, open until the user picks an item or closes
// it (it keeps the items alive until then); a tooltip text there once the request's delay has
// passed, hidden when the pointer leaves. Headless platforms show them the same way.
UITools::WebEventService::Presenter QtPresenter(ShownByHost& shown)
{
    UITools::WebEventService::Presenter presenter;
    presenter.showMenu = [&shown](UITools::IWebBrowser* browser, std::shared_ptr<Gateway::MFW::Menu> menu,
                                  const UITools::WebEventService::ContextMenuRequest& request)
    {
        if (!menu || menu->Items().empty())
            return;
        // One context menu at a time, as a right click elsewhere closes the open one.
        if (shown.openMenu)
            shown.openMenu->close();
        auto* qtBrowser = dynamic_cast<QtWebBrowser*>(browser);
        // A child of the view, so that it goes with the view and the block behind its items.
        auto* popup = new QMenu(qtBrowser ? qtBrowser->View() : nullptr);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& item : menu->Items())
        {
            if (!item)
            {
                popup->addSeparator();
                continue;
            }
            QAction* action = popup->addAction(QString::fromUtf8(item->GetLabel()));
            action->setEnabled(item->CanExecute());
            Gateway::MFW::IAction* chosen = item.get();
            // The connection holds the menu, so the items live as long as the popup.
            QObject::connect(action, &QAction::triggered, popup,
                             [menu, chosen]
                             {
                                 const std::shared_ptr<Gateway::MFW::Menu> keep = menu;
                                 chosen->Execute();
                             });
        }
        shown.openMenu = popup;
        popup->popup(QPoint(request.cursor.GetX(), request.cursor.GetY()));
    };
    presenter.showBalloonTip = [&shown](UITools::IWebBrowser* browser, const UITools::ToolTip& tip,
                                        const UITools::WebEventService::BalloonTipRequest& request)
    {
        shown.tipDelay.stop();
        if (!request.show || tip.IsEmpty())
        {
            shown.tip = {};
            QToolTip::hideText();
            return;
        }
        QString text = QString::fromStdString(tip.GetTitle().str());
        if (!tip.GetMessage().empty())
            text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(tip.GetMessage().str());
        auto* qtBrowser = dynamic_cast<QtWebBrowser*>(browser);
        shown.tipView = qtBrowser ? qtBrowser->View() : nullptr;
        shown.tip = {true, false, text.toStdString(), request.cursor.GetX(), request.cursor.GetY()};
        shown.tipDelay.start(std::max(0, request.delayTime));
    };
    QObject::connect(&shown.tipDelay, &QTimer::timeout,
                     [&shown]
                     {
                         shown.tip.pending = false;
                         shown.tip.shown = true;
                         // The tooltip's title and message are the host's text (a reference's name
                         // and value): shown as they are, never read as rich text.
                         QToolTip::showText(QPoint(shown.tip.x, shown.tip.y),
                                            ShownAsPlainText(QString::fromStdString(shown.tip.text)),
                                            shown.tipView);
                     });
    return presenter;
}

// The dialog framework's messages as message boxes that do not stop the program; without a screen
// they are only kept.
void ShowFrameworkMessage(const UIFW::Framework::ShownError& error)
{
    if (QGuiApplication::platformName() == "offscreen")
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
                                QString::fromStdString(error.message.str()));
    // The message may quote the host's data (a journal record, a text): shown as it is.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// The widget that w gives the keyboard focus to: its deepest focus proxy, or w itself.
QWidget* FocusTarget(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// Whether w takes the keyboard focus from Tab in window, as Qt's own focus chain decides: the policy
// of the widget its focus goes to admits Tab, and w is enabled and shown.
bool TakesTabFocus(QWidget* w, const QWidget* window)
{
    const QWidget* target = FocusTarget(w);
    // As QWidget::focusNextPrevChild: every control, or only the text fields and lists (macOS).
    const Qt::FocusPolicy wanted =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus
                                                                                     : Qt::StrongFocus;
    return (target->focusPolicy() & wanted) == wanted && w->isEnabled() && w->window() == window &&
           w->isVisibleTo(window) && target->window() == window;
}

// The dialog's keyboard navigation from a browser view: the keyboard focus is in a view's page,
// which swallowed Tab or Shift+Tab and reported it. The focus moves to the next or previous widget
// of the view's window in its focus chain (its tab order) that takes Tab focus and lies outside the
// view, as QWidget::focusNextPrevChild moves it between other widgets; round the chain when the
// view is at its end. False when the focus is in no view, or no other widget takes it.
bool MoveFocusOutOfView(bool forward)
{
    QWebEngineView* view = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !view; w = w->parentWidget())
        view = qobject_cast<QWebEngineView*>(w);
    if (!view)
        return false;
    const QWidget* window = view->window();
    const auto inView = [view](const QWidget* w) { return w == view || view->isAncestorOf(w); };
    for (QWidget* w = forward ? view->nextInFocusChain() : view->previousInFocusChain(); w && w != view;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain())
    {
        if (inView(w) || inView(FocusTarget(w)) || !TakesTabFocus(w, window))
            continue;
        // As for Qt's own Tab key: the window shows where the keyboard focus went (styles draw the
        // focus frame only after a focus change by the keyboard).
        view->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

} // namespace

struct QtHostServices::Impl
{
    QtTimerScheduler timers;
    QtClipboardStore clipboard;
    ShownByHost shown;
};

QtHostServices::Impl* QtHostServices::s_current = nullptr;

QtHostServices::QtHostServices() : m_impl(std::make_unique<Impl>())
{
    s_current = m_impl.get();
    m_impl->shown.tipDelay.setSingleShot(true);
    EVT::SetTimerScheduler(&m_impl->timers);
    Clipboard::SetClipboardStore(&m_impl->clipboard);
    UITools::WebEventService::SetPresenter(QtPresenter(m_impl->shown));
    UIFW::SetErrorPresenter(&ShowFrameworkMessage);
    KeyboardInput::SetKeyboardInputFactory(QtKeyboardInputFactory());
    KWUI::SetFocusNavigator(&MoveFocusOutOfView);
    // The machine's font configuration is read at the first turn of the event loop, while the first
    // editor page is still loading, rather than when that page has loaded and asks for the font faces
    // (the block's answer to it waits for them). On this thread: fontconfig is used by Qt here too.
    QTimer::singleShot(0, [] { Gateway::FontList::LoadMachineConfiguration(); });
}

QtHostServices::~QtHostServices()
{
    KWUI::SetFocusNavigator(nullptr);
    KeyboardInput::SetKeyboardInputFactory({});
    UIFW::SetErrorPresenter(nullptr);
    UITools::WebEventService::SetPresenter({});
    if (m_impl->shown.openMenu)
        delete m_impl->shown.openMenu;
    s_current = nullptr;
    EVT::SetTimerScheduler(nullptr);
    Clipboard::SetClipboardStore(nullptr);
}

QMenu* QtHostServices::OpenContextMenu()
{
    return s_current ? s_current->shown.openMenu.data() : nullptr;
}

QtHostServices::BalloonTip QtHostServices::CurrentBalloonTip()
{
    return s_current ? s_current->shown.tip : BalloonTip{};
}

void QtHostServices::HideBalloonTip()
{
    if (!s_current)
        return;
    s_current->shown.tipDelay.stop();
    const bool had = s_current->shown.tip.pending || s_current->shown.tip.shown;
    s_current->shown.tip = {};
    if (had)
        QToolTip::hideText();
}

bool IsRemoteDebuggingAddress(const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    const std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    const std::string address = colon == std::string::npos ? std::string() : text.substr(0, colon);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::stoi(port);
    if (number < 1 || number > 65535)
        return false;
    if (colon == std::string::npos)
        return true;
    return !address.empty() && std::all_of(address.begin(), address.end(),
                                           [](char c)
                                           {
                                               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                                      (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
                                           });
}

void PrepareWebEngineProcess(const std::string& remoteDebugging, bool keepEngineNetwork)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The host hands the view's native window to the dialog (its item's window), which makes the
    // view a native child window. By default Qt then makes every sibling along the way native too:
    // the dialog's toolbars, menus and boxes, each a window of its own with a raster surface, which a
    // top-level that composites the engine's view through OpenGL cannot draw (they stay black on a
    // display with software OpenGL, as under Xvfb). Siblings stay part of their top-level instead.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // No debugging server because a parent process's environment asked for one: only the program's
    // own command line opens one.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    const QByteArray inherited = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QList<QByteArray> kept;
    for (const QByteArray& flag : inherited.split(' '))
    {
        const bool network = flag.startsWith("--proxy") || flag.startsWith("--no-proxy") ||
                             flag.startsWith("--force-webrtc-ip-handling-policy");
        if (!flag.isEmpty() && !flag.startsWith("--remote-debugging") && !(network && !keepEngineNetwork))
            kept.push_back(flag);
    }
    if (!keepEngineNetwork)
        kept << "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"
             << "--proxy-server=socks5://127.0.0.1:0"
             << "--proxy-bypass-list=<-loopback>";
    if (kept.join(' ') != inherited)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(' '));
    if (!remoteDebugging.empty() && IsRemoteDebuggingAddress(remoteDebugging))
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray::fromStdString(remoteDebugging));
    if (geteuid() != 0)
        return;
    // Only for root: the engine's sandbox cannot run as root, and it refuses to start with it.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + " ") + "--no-sandbox");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace
{

QtMessageHandler g_previousMessageHandler = nullptr;

// Qt's debug output, notes and warnings (the engine's start-up report, platform plugins' remarks,
// category warnings) and the page's console (category "js") are dropped; other critical and fatal
// messages go on.
void QuietMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (context.category && std::strcmp(context.category, "js") == 0)
        return;
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
}

} // namespace

void QuietenDiagnostics(bool verbose)
{
    if (verbose)
        return;
    // The engine's processes log on their own standard error; the level reaches its child processes.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--log-level") && !flags.contains("--enable-logging"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + " ") + "--log-level=3");
    g_previousMessageHandler = qInstallMessageHandler(&QuietMessageHandler);
}

void PrepareWebEngineGraphics()
{
    const QString platform = QGuiApplication::platformName();
    const bool unseen = platform == "offscreen" || platform == "minimal";
    // On a platform without a screen nobody sees a caret blink, yet every blink makes the engine draw
    // and composite a frame of each focused view, twice a second (about 1 % of a core per view). The
    // engine takes its blink interval from Qt's cursor flash time, and none means a steady caret.
    if (unseen)
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return; // the user chose
    // The engine draws through the context the application shares with it; a platform that could not
    // make one (no screen, a display without GL) gets software drawing.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (unseen || !shared || !shared->isValid())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

bool RunEventsUntil(const std::function<bool()>& condition, std::int64_t boundMilliseconds)
{
    // processEvents with a time limit never sleeps (it drops WaitForMoreEvents and returns when the
    // queue is empty), so a loop over it spins a core; the plain call sleeps until an event comes,
    // and the timer is the event that ends the wait at the bound.
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer bound;
    bound.setSingleShot(true);
    while (!condition())
    {
        const std::int64_t left = boundMilliseconds - elapsed.elapsed();
        if (left < 0)
            return false;
        // A QTimer takes an int of milliseconds; a longer wait wakes once a day to look again.
        constexpr std::int64_t kLongest = 24 * 3600 * 1000;
        bound.start(static_cast<int>(std::min(left, kLongest)) + 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

std::optional<UString> RunScriptAndWait(UITools::IWebBrowser& browser, const UString& script,
                                        std::int64_t boundMilliseconds)
{
    // Shared with the completion, which may come after this call gave up waiting.
    const auto result = std::make_shared<std::optional<UString>>();
    browser.ExecuteScriptAsync(script, [result](const UString& text) { *result = text; });
    RunEventsUntil([&] { return result->has_value(); }, boundMilliseconds);
    return *result;
}

std::string EnsureBaseDirectory(const std::vector<std::string>& candidates)
{
    if (const char* set = std::getenv("ZEBO_BASE_DIR"); set && *set)
        return set;
    for (const std::string& dir : candidates)
    {
        if (dir.empty() || !QFileInfo::exists(QString::fromStdString(dir + "/" + kInteropScriptPath)))
            continue;
        setenv("ZEBO_BASE_DIR", dir.c_str(), 1);
        return dir;
    }
    return {};
}

} // namespace Vosk::QtHost
