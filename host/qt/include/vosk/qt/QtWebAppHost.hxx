#pragma once
// Gives a web-app component a real browser: a QWebEngineView in the dialog's window, the browser
// control over it, the page's WebChannel with the host's bridge, and the interop web application
// with its host control instance (registered with the web-app manager).
//
// The component is borrowed; the host lets go of it when it is destroyed first. Closing sends the
// browser's event 4.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWebEngineView>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWebChannel;
class QWidget;

namespace Vosk
{
class UString;
}
namespace Vosk::UIComp::HostInterop
{
class UicompWebApp;
}
namespace Vosk::PDM::HostInterop
{
class WebApp;
}
namespace Vosk::MT
{
class DialogItems;
}

namespace Vosk::QtHost
{

class QtWebBrowser;
class QtWebChannelBridge;

class QtWebAppHost : public QObject
{
    Q_OBJECT

public:
    // The view becomes a child of parent (the caller places it in a layout).
    QtWebAppHost(UIComp::HostInterop::UicompWebApp* component, QWidget* parent);
    ~QtWebAppHost() override;

    // Describes the browser's item (the component's browser dialog item index) in the dialog's item
    // table: its native window and how the host gives it keyboard focus. When the table already has
    // that item for another window (another block's view), the view takes the first free item and
    // the component's index becomes that. The table is borrowed.
    void DescribeItem(MT::DialogItems& items);

    // The browser goes away: event 4 to its observers, then the component (if it is still there) loses
    // its browser and the keyboard focus is no longer reported. Idempotent.
    void Close();

    QWebEngineView* View() const { return m_view; }
    QtWebBrowser* Browser() const { return m_browser.get(); }
    QtWebChannelBridge* Bridge() const { return m_bridge; }
    const std::shared_ptr<PDM::HostInterop::WebApp>& WebApp() const { return m_webApp; }

    // Messages received and scripts outstanding: what the page still has to settle.
    bool IsPageInitialised() const;
    std::size_t OutstandingScripts() const;
    // Calls done once the page has run everything asked of it before and its answers have come
    // back through the channel (a sentinel round trip): at once when, since the last sentinel, the
    // view was given nothing but keys and the page has had them all, else after the page's next
    // animation frame (other input, a script of the host's). Not called when the host closes first.
    void Sentinel(std::function<void()> done);

    // The page's event messages since the last sentinel when they are all that happened since: no
    // method call, no script of the host's, no input to the view. Nothing otherwise.
    std::optional<std::uint64_t> PageEventsAloneSinceSentinel() const;

    // Waits until the pages of the hosts have settled: every page up, no script outstanding, and two
    // sentinel round trips in a row during which activity (every page message, script completion and
    // load counted by the caller) did not move (key events and navigations reach the host on other
    // paths than scripts and messages). A round trip during which nothing but the pages' event
    // messages came, while the hosts asked nothing of the pages and gave them no input, counts as the
    // first of the two: the pages sent them before answering, so they had handled everything, and
    // what the host did with them shows in the second. True when settled, or when gone() says the
    // hosts went meanwhile (they are not touched after that); false with why after the bound.
    static bool SettlePages(const std::vector<QtWebAppHost*>& hosts,
                            const std::function<std::size_t()>& activity, const std::function<bool()>& gone,
                            std::int64_t boundMilliseconds, std::string& why);

protected:
    // Key presses on the view whose text lies outside the basic plane go on as input-method commits;
    // input to the view is noted for the sentinels.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFocusChanged(QWidget* old, QWidget* now);
    // Counts the keys the view's renderer widget is given; notes other input to the view.
    void NoteInput(QObject* watched, QEvent::Type type);
    void SendSentinel(int token);
    bool Contains(const QWidget* widget) const;
    // The view or one of its widgets that is the object, found by address; null for any other object.
    // Qt also delivers events to objects being destroyed (the engine's window when its renderer's
    // item goes), which must not be asked anything (qobject_cast calls a virtual function).
    QWidget* ViewWidget(const QObject* watched) const;
    static void Show(UIComp::HostInterop::UicompWebApp& view, const UString& page, const UString& base,
                     void* self);
    static void ComponentDestroyed(UIComp::HostInterop::UicompWebApp& view, void* self);

    UIComp::HostInterop::UicompWebApp* m_component; // borrowed; null after Close or its destruction
    bool m_closed = false;
    QPointer<QWebEngineView> m_view; // owned through its Qt parent
    std::unique_ptr<QtWebBrowser> m_browser;
    QWebChannel* m_channel = nullptr;       // owned through Qt parent (this)
    QtWebChannelBridge* m_bridge = nullptr; // owned through Qt parent (this)
    std::shared_ptr<PDM::HostInterop::WebApp> m_webApp;
    bool m_focusLostWithRenderer = false; // the view had the keyboard focus when its renderer died
    int m_nextSentinel = 1;
    std::uint64_t m_keyEvents = 0;         // key presses and releases given to the view so far
    bool m_otherInput = true;              // other input reached the view since the last sentinel
    std::uint64_t m_scriptsAtSentinel = 0; // scripts the browser had been asked for at the last sentinel
    std::uint64_t m_keysAtSentinel = 0;    // key events, page events and method calls at the last sentinel
    std::uint64_t m_eventsAtSentinel = 0;
    std::uint64_t m_methodCallsAtSentinel = 0;
    std::map<int, std::function<void()>> m_sentinels;
};

} // namespace Vosk::QtHost
