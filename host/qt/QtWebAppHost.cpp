#include "vosk/qt/QtWebAppHost.hxx"

#include "vosk/Interop.hxx"
#include "vosk/MT.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <cstdlib>

namespace Vosk::QtHost
{

QtWebAppHost::QtWebAppHost(UIComp::HostInterop::UicompWebApp* component, QWidget* parent)
    : m_component(component), m_view(new QWebEngineView(parent)),
      m_browser(std::make_unique<QtWebBrowser>(m_view)),
      m_webApp(std::make_shared<PDM::HostInterop::WebApp>())
{
    m_webApp->CreateHostControlInstanceForBrowser(m_browser.get());
    PDM::HostInterop::WebAppManager::GetInstance()->AddWebApp(m_webApp);

    m_channel = new QWebChannel(this);
    m_bridge = new QtWebChannelBridge(m_webApp, this);
    m_channel->registerObject(QtWebChannelBridge::kChannelName, m_bridge);
    m_view->page()->setWebChannel(m_channel);
    connect(m_bridge, &QtWebChannelBridge::sentinelReceived, this,
            [this](int token)
            {
                const auto it = m_sentinels.find(token);
                if (it == m_sentinels.end())
                    return;
                std::function<void()> done = std::move(it->second);
                m_sentinels.erase(it);
                done();
            });
    connect(qApp, &QApplication::focusChanged, this, &QtWebAppHost::OnFocusChanged);
    // On the application: the widget inside the view that takes the keys is the engine's own and
    // changes with the page's renderer.
    qApp->installEventFilter(this);
    // A new document has to start up again; a navigation the browser refused leaves the page as it is.
    m_browser->SetNewDocumentHandler([this] { m_bridge->ResetPageInitialised(); });
    // A page that goes away takes the sentinels it was asked to answer with it: the new page answers.
    connect(m_view, &QWebEngineView::loadFinished, this,
            [this](bool)
            {
                for (const auto& [token, done] : m_sentinels)
                    SendSentinel(token);
                // The keyboard focus the renderer took with it comes back to the page loaded again.
                if (m_focusLostWithRenderer && m_view && !m_closed)
                {
                    m_focusLostWithRenderer = false;
                    m_view->setFocus(Qt::OtherFocusReason);
                }
            });
    // A renderer that dies takes the widget with the keyboard focus with it; that is no focus loss of
    // the user's, which would commit the text (the browser loads the page again).
    connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int)
            {
                if (status != QWebEnginePage::NormalTerminationStatus &&
                    Contains(QApplication::focusWidget()))
                    m_focusLostWithRenderer = true;
            });

    if (m_component)
    {
        m_component->SetWebBrowser(m_browser.get());
        m_component->SetWebApp(m_webApp);
        m_component->SetShowHandler(&QtWebAppHost::Show, this);
        m_component->SetDestroyHandler(&QtWebAppHost::ComponentDestroyed, this);
    }
}

QtWebAppHost::~QtWebAppHost()
{
    Close();
    // The view goes with the browser: nothing may reach a browser without its view.
    m_browser.reset();
    delete m_view;
}

void QtWebAppHost::Show(UIComp::HostInterop::UicompWebApp&, const UString& page, const UString& base,
                        void* self)
{
    auto* host = static_cast<QtWebAppHost*>(self);
    if (host->m_browser)
        host->m_browser->LoadPage(page, base);
}

void QtWebAppHost::DescribeItem(MT::DialogItems& items)
{
    if (!m_component || m_closed)
        return;
    void* window = m_view ? reinterpret_cast<void*>(m_view->winId()) : nullptr;
    // Each view is an item of its own: a dialog with several blocks has as many views, and one
    // shared item would send every block's focus and keys to the last view described.
    int item = m_component->GetBrowserDialogItemIndex();
    if (items.ComponentOf(item) && items.NativeWindow(item) != window)
    {
        item = 0;
        while (items.ComponentOf(item))
            ++item;
        m_component->SetBrowserDialogItemIndex(item);
    }
    items.SetNativeWindow(item, window);
    QPointer<QWebEngineView> view = m_view;
    items.SetFocusHandler(item,
                          [view]
                          {
                              if (view)
                                  view->setFocus(Qt::OtherFocusReason);
                          });
}

void QtWebAppHost::ComponentDestroyed(UIComp::HostInterop::UicompWebApp&, void* self)
{
    // The dialog's components went before the window: the browser stays until Close, the component
    // is not touched again.
    auto* host = static_cast<QtWebAppHost*>(self);
    host->m_component = nullptr;
    disconnect(qApp, &QApplication::focusChanged, host, &QtWebAppHost::OnFocusChanged);
}

void QtWebAppHost::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    disconnect(qApp, &QApplication::focusChanged, this, &QtWebAppHost::OnFocusChanged);
    qApp->removeEventFilter(this);
    // Observers learn first, while the component still has its browser.
    if (m_browser)
        m_browser->Close();
    if (m_component)
    {
        m_component->SetShowHandler(nullptr, nullptr);
        m_component->SetDestroyHandler(nullptr, nullptr);
        m_component->SetWebBrowser(nullptr);
        m_component = nullptr;
    }
    m_sentinels.clear();
    // The web application stays until the last holder lets go (the block removes it from the
    // manager on event 4); a host whose block did not do so removes it here.
    PDM::HostInterop::WebAppManager::GetInstance()->RemoveWebApp(m_webApp);
}

bool QtWebAppHost::Contains(const QWidget* widget) const
{
    return widget && m_view && (widget == m_view || m_view->isAncestorOf(widget));
}

QWidget* QtWebAppHost::ViewWidget(const QObject* watched) const
{
    if (!m_view || !watched)
        return nullptr;
    if (watched == m_view)
        return m_view;
    for (QWidget* child : m_view->findChildren<QWidget*>())
        if (static_cast<const QObject*>(child) == watched)
            return child;
    return nullptr;
}

void QtWebAppHost::OnFocusChanged(QWidget* old, QWidget* now)
{
    const bool had = Contains(old), has = Contains(now);
    if (had == has || !m_component)
        return;
    // The focus went nowhere because its widget died with the renderer: it comes back with the page.
    // Any other move (the user's, to another widget) is a focus loss as always.
    if (m_focusLostWithRenderer && !now)
        return;
    m_focusLostWithRenderer = false;
    // The dialog framework tells the component's parent (the block) about its child.
    UIComp::HostInterop::UicompWebApp* component = m_component;
    if (UICOMP* parent = component->ask_parent())
        parent->keyboard_focus_notify(component, has);
    else
        component->keyboard_focus_notify(component, has);
}

namespace
{

bool HasSupplementaryCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// The newest Chromium known to cut a key event's text to one UTF-16 unit: Qt WebEngine 6.4's.
constexpr int kLastChromiumCuttingKeyText = 102;

// Whether the engine lacks "key-text-outside-bmp" (the page tests' name): its key events cut a text
// outside the basic plane to one UTF-16 unit. Known by the engine's Chromium major version; an
// engine whose version does not read as one is taken to lack it.
bool EngineLacksKeyTextOutsideBmp()
{
    static const bool lacks = []
    {
        const int major = std::atoi(qWebEngineChromiumVersion());
        return major <= kLastChromiumCuttingKeyText;
    }();
    return lacks;
}

} // namespace

void QtWebAppHost::NoteInput(QObject* watched, QEvent::Type type)
{
    switch (type)
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Counted once, where the engine takes the keys: a key the renderer's widget leaves goes on
        // to the view, its parent, and passes here again.
        if (m_view && watched == (m_view->focusProxy() ? m_view->focusProxy() : m_view.data()))
            ++m_keyEvents;
        return;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (ViewWidget(watched))
            m_otherInput = true;
        return;
    default:
        return;
    }
}

bool QtWebAppHost::eventFilter(QObject* watched, QEvent* event)
{
    if (m_closed)
        return false;
    // Qt WebEngine 6.4 (where the engine lacks "key-text-outside-bmp") makes a key press's character
    // event from its text cut to one UTF-16 unit of the code point, so "😀" (U+1F600) types
    // U+F600 and "𝐀" (U+1D400) types U+D400. Such a press goes to the page as a key without text
    // (keydown "Unidentified", as for a key an input method takes) followed by the text as an
    // input-method commit, which the engine carries whole. Its release goes on as it is. A press
    // with Ctrl, Alt or Meta is a shortcut, not typing, and goes on too.
    if (event->type() != QEvent::KeyPress)
    {
        NoteInput(watched, event->type());
        return false;
    }
    QWidget* widget = ViewWidget(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!widget || !EngineLacksKeyTextOutsideBmp() || !HasSupplementaryCharacter(key->text()) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    {
        NoteInput(watched, event->type());
        return false;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, key->modifiers(), key->nativeScanCode(),
                    key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(), 1,
                    key->device());
    QApplication::sendEvent(widget, &press);
    QInputMethodEvent commit;
    commit.setCommitString(key->text());
    QApplication::sendEvent(widget, &commit);
    return true;
}

bool QtWebAppHost::IsPageInitialised() const
{
    return m_bridge && m_bridge->IsPageInitialised();
}

std::size_t QtWebAppHost::OutstandingScripts() const
{
    return m_browser ? m_browser->OutstandingScripts() : 0;
}

void QtWebAppHost::Sentinel(std::function<void()> done)
{
    if (!m_browser || m_closed)
        return;
    const int token = m_nextSentinel++;
    m_sentinels[token] = std::move(done);
    SendSentinel(token);
}

void QtWebAppHost::SendSentinel(int token)
{
    // Not through the browser's script queue: the sentinel must not count as outstanding work. The page
    // learns how many keys the view was given and whether anything else came since the last sentinel
    // (other input, a script), which it cannot tell apart from what it has handled
    // (web/hostInterop_async.js).
    if (!m_view)
        return;
    // A script of the host's may have done anything a frame brings out (a navigation, a focus move).
    const std::uint64_t scripts = m_browser ? m_browser->ScriptsAsked() : 0;
    const bool otherInput = m_otherInput || scripts != m_scriptsAtSentinel;
    m_otherInput = false;
    m_scriptsAtSentinel = scripts;
    m_keysAtSentinel = m_keyEvents;
    m_eventsAtSentinel = m_bridge ? m_bridge->EventsReceived() : 0;
    m_methodCallsAtSentinel = m_bridge ? m_bridge->MethodCallsReceived() : 0;
    m_view->page()->runJavaScript(
        QString("window.hostInteropControl && window.hostInteropControl.Sentinel(%1, %2, %3);")
            .arg(token)
            .arg(m_keyEvents)
            .arg(otherInput ? "true" : "false"));
}

std::optional<std::uint64_t> QtWebAppHost::PageEventsAloneSinceSentinel() const
{
    if (!m_bridge || !m_browser || m_otherInput || m_keyEvents != m_keysAtSentinel ||
        m_browser->ScriptsAsked() != m_scriptsAtSentinel ||
        m_bridge->MethodCallsReceived() != m_methodCallsAtSentinel)
        return std::nullopt;
    return m_bridge->EventsReceived() - m_eventsAtSentinel;
}

bool QtWebAppHost::SettlePages(const std::vector<QtWebAppHost*>& hosts,
                               const std::function<std::size_t()>& activity,
                               const std::function<bool()>& gone, std::int64_t boundMilliseconds,
                               std::string& why)
{
    QElapsedTimer timer;
    timer.start();
    // Every page: a key or a focus move in one may reach another (a commit on focus loss).
    const auto idle = [&]
    {
        for (const QtWebAppHost* host : hosts)
            if (host->OutstandingScripts() != 0 || host->Browser()->IsLoading() || !host->IsPageInitialised())
                return false;
        return true;
    };
    int quiet = 0;
    while (quiet < 2)
    {
        if (timer.elapsed() > boundMilliseconds)
        {
            why = "the page did not settle";
            return false;
        }
        if (hosts.empty() || gone())
            return true;
        // A page being loaded settles once it is up again.
        if (!RunEventsUntil([&] { return gone() || idle(); }, boundMilliseconds))
        {
            why = "the page did not finish loading or a script in it did not complete";
            return false;
        }
        if (gone())
            return true;
        const std::size_t before = activity();
        std::size_t answered = 0;
        for (QtWebAppHost* host : hosts)
            host->Sentinel([&answered] { ++answered; });
        if (!RunEventsUntil([&] { return answered == hosts.size() || gone(); }, boundMilliseconds))
        {
            why = "the page did not answer";
            return false;
        }
        if (gone())
            return true;
        const std::size_t moved = activity() - before;
        if (!idle())
            quiet = 0;
        else if (moved == 0)
            ++quiet;
        else
        {
            // A method call's answer goes back on the channel, which the page may read after it
            // answered the sentinel, and a script or input may bring out more: only the pages' own
            // event messages, sent before their answers, leave nothing for them to handle.
            std::uint64_t events = 0;
            bool alone = true;
            for (const QtWebAppHost* host : hosts)
            {
                const std::optional<std::uint64_t> own = host->PageEventsAloneSinceSentinel();
                alone = alone && own.has_value();
                events += own.value_or(0);
            }
            quiet = alone && events == moved ? 1 : 0;
        }
    }
    return true;
}

} // namespace Vosk::QtHost
