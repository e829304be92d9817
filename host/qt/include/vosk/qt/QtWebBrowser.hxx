#pragma once
// The host's browser control on Qt WebEngine: IWebBrowser over a QWebEngineView.
//
// Not a QObject: moc cannot read the host's headers. Qt connections live on an owned context object.
//
// Scripts asked for while a page is loading wait until it has loaded, then run in order. Every
// completion is called exactly once on the user-interface thread: with the script's result, or with
// the empty text when the browser goes away first. Zoom levels are kept per zoom key for the whole
// process. Observers receive event 1 (popup menu; the default menu is shown unless blocked), 2 (a
// page finished loading: settings sent before are gone) and 4 (the browser is going away).

#include "vosk/PageFiles.hxx"
#include "vosk/UString.hxx"
#include "vosk/WebBrowser.hxx"

#include <QByteArray>
#include <QPointer>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class QPoint;
class QWebEngineView;

namespace Vosk::QtHost
{

class QtWebBrowser : public UITools::IWebBrowser
{
public:
    // The zoom level a reset gives: the page at its natural size.
    static constexpr int kNaturalZoomLevel = 11;

    // The view is borrowed and must outlive the browser or be destroyed through it (Close first).
    explicit QtWebBrowser(QWebEngineView* view);
    // Closes the browser if that has not happened yet.
    ~QtWebBrowser() override;

    void ExecuteScriptAsync(const UString& script, ScriptCompletion completion) override;
    void AddObserver(UITools::IWebBrowserObserver* observer) override;
    void RemoveObserver(UITools::IWebBrowserObserver* observer) override;
    void SetZoomKey(const UString& key) override;
    void SetZoomLevel(int level) override;
    // The view's profile checks spelling in the languages and the host's dictionaries
    // (vosk/qt/QtSpelling.hxx); an empty list turns its checking off. The profile is shared by the
    // views that use it: the last list given holds for all of them.
    void SetSpellCheckLanguages(const std::vector<UString>& languages) override;

    // Loads the page text; relative addresses resolve against baseDirectory (a directory path). A
    // reload of the page (the user's, or the page's own) shows the same text again, and so does the
    // view when its renderer dies. The view never shows anything but this page: every navigation
    // elsewhere, every new window and every request to a remote address is refused.
    void LoadPage(const UString& page, const UString& baseDirectory);
    // Whether url is the editor page's own address (the one place that knows how the page is loaded).
    bool IsEditorPageAddress(const QUrl& url) const;
    // For the view's page: whether it may go to url; a reload of the page given as text is done here.
    bool AcceptsNavigation(const QUrl& url, bool isMainFrame);
    // Tells the observers that the browser goes away (event 4), then completes every outstanding
    // script with the empty text. Later scripts complete at once with the empty text. Idempotent.
    void Close();

    QWebEngineView* View() const { return m_view; }
    // Scripts asked for whose completion has not been called yet.
    std::size_t OutstandingScripts() const { return m_completions.size(); }
    // Scripts asked for so far, completed or not.
    std::uint64_t ScriptsAsked() const { return m_nextId - 1; }
    bool IsLoading() const { return m_loading; }
    const UString& ZoomKey() const { return m_zoomKey; }
    // The level in force for the current key.
    int ZoomLevel() const;
    // The view's zoom factor for a level: 1.0 at level 11, 10% more or less per level, within the
    // engine's limits (0.25 to 5).
    static double ZoomFactorOfLevel(int level);

    // Called after each script's completion (the shell waits for the page to settle on it).
    void SetScriptCompletedHandler(std::function<void()> handler) { m_scriptCompleted = std::move(handler); }
    // Called when a navigation of the page is asked for, and when a load starts or finishes.
    void SetLoadActivityHandler(std::function<void()> handler) { m_loadActivity = std::move(handler); }
    void NotifyLoadActivity();
    // Called with the address of each navigation the view refused (of the page or of a frame in it).
    void SetNavigationRefusedHandler(std::function<void(const QUrl&)> handler)
    {
        m_navigationRefused = std::move(handler);
    }
    // Called when the view goes to a new document of the editor page (a refused navigation keeps the
    // document it had, although the engine reports a load starting and failing).
    void SetNewDocumentHandler(std::function<void()> handler) { m_newDocument = std::move(handler); }
    // Called when a page finished loading, after event 2 was sent.
    void SetPageLoadedHandler(std::function<void(bool ok)> handler) { m_pageLoaded = std::move(handler); }

private:
    void RunScript(std::uint64_t id, const UString& script);
    void Complete(std::uint64_t id, const UString& result);
    void CompleteAll();
    void FireEvent(UITools::WebBrowserEvents::Event& event);
    void OnLoadFinished(bool ok);
    void OnContextMenuRequested(const QPoint& position);
    // Loads the editor page again, as it was given.
    void ReloadPage();
    // The same, from the event loop (not from inside one of the engine's own calls).
    void ReloadPageLater();
    // The page's renderer process ended without being asked to.
    void OnRendererGone();
    void ApplyZoom();

    QByteArray m_inlinePage; // the page given as text, for reloads
    QUrl m_inlineBase;
    bool m_inlineLoadPending = false; // the page given as text is being loaded: its data address is ours
    QUrl m_pageUrl;                   // the page's address when it is loaded from one (a large page's file)
    std::shared_ptr<const Gateway::PageFile> m_pageFile; // the page's file, shared by the views showing it
    std::unique_ptr<QObject> m_context; // receives the view's signals for as long as the browser lives
    QPointer<QWebEngineView> m_view;
    std::function<void()> m_scriptCompleted;
    std::function<void()> m_loadActivity;
    std::function<void(bool)> m_pageLoaded;
    std::function<void(const QUrl&)> m_navigationRefused;
    std::function<void()> m_newDocument;
    bool m_closed = false;
    bool m_loading = false;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, ScriptCompletion> m_completions;  // outstanding, by id
    std::vector<std::pair<std::uint64_t, UString>> m_waiting; // asked for during a load, in order
    std::vector<UITools::IWebBrowserObserver*> m_observers;   // borrowed
    UString m_zoomKey;
};

} // namespace Vosk::QtHost
