#include "vosk/qt/QtWebBrowser.hxx"

#include "vosk/Error.hxx"
#include "vosk/PageFiles.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtSpelling.hxx"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <algorithm>

namespace Vosk::QtHost
{

namespace
{

// setHtml carries the page as a data URL, which the engine limits to 2 MB.
constexpr qsizetype kLargestInlinePage = 2 * 1000 * 1000 - 1024;

// The text with its ASCII letters in lower case (QByteArray::toLower takes several times as long).
QByteArray AsciiLower(QByteArrayView text)
{
    QByteArray lower(text.size(), Qt::Uninitialized);
    char* out = lower.data();
    for (const char c : text)
        *out++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// Whether the page names its own base address (a <base> element ahead of the head's scripts, styles
// and links), so that it finds its resources wherever it is loaded from.
bool NamesItsBase(const QByteArray& page)
{
    const QByteArray head =
        AsciiLower(QByteArrayView(page).first(std::min<qsizetype>(page.size(), 64 * 1024)));
    qsizetype base = head.indexOf("<base");
    while (base >= 0 && base + 5 < head.size() && !QChar::isSpace(head[base + 5]) && head[base + 5] != '>')
        base = head.indexOf("<base", base + 5);
    if (base < 0)
        return false;
    for (const char* later : {"<script", "<style", "<link", "</head", "<body"})
    {
        const qsizetype at = head.indexOf(later);
        if (at >= 0 && at < base)
            return false;
    }
    return true;
}

// The address of the channel client in the engine's resources, as pages refer to it.
const QUrl& ChannelClientAddress()
{
    static const QUrl address(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js"));
    return address;
}

// A script file's text; empty when it cannot be read.
QString ScriptText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray text = file.readAll();
    return file.error() == QFileDevice::NoError ? QString::fromUtf8(text) : QString();
}

// The process's zoom levels by key.
std::map<UString, int>& ZoomLevels()
{
    static std::map<UString, int> levels;
    return levels;
}

// The script's result as text: strings as they are, other values as JSON, nothing as "".
UString ResultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return UString();
    if (value.typeId() == QMetaType::QString)
        return UString(value.toString().toStdString());
    if (value.typeId() == QMetaType::Bool)
        return UString(value.toBool() ? "true" : "false");
    if (value.canConvert<double>() && value.typeId() != QMetaType::QVariantMap &&
        value.typeId() != QMetaType::QVariantList)
        return UString(QString::number(value.toDouble(), 'g', 17).toStdString());
    return UString(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString());
}

} // namespace

namespace
{

// Requests of the page to any address that is not on this machine are refused: the editor page and
// what it loads (its scripts, font faces, drawings) are local, and no text of the user may leave
// through an image, a frame, a fetch or a navigation. So are the page's own references to the host's
// scripts that run in its documents already (refused, they are not fetched and do not run twice).
class LocalRequestsOnly : public QWebEngineUrlRequestInterceptor
{
public:
    LocalRequestsOnly(std::function<bool(const QUrl&)> injected, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_injected(std::move(injected))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        static const QStringList local = {"file", "qrc", "data", "blob", "about"};
        if (!local.contains(info.requestUrl().scheme(), Qt::CaseInsensitive) ||
            (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeScript &&
             m_injected(info.requestUrl())))
            info.block(true);
    }

private:
    std::function<bool(const QUrl&)> m_injected;
};

// The view's page: it stays the editor page. A reload of a page given as text shows that text again;
// every other navigation away from the editor page, and every new window, is refused.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QtWebBrowser* browser, QObject* parent) : QWebEnginePage(parent), m_browser(browser)
    {
        setUrlRequestInterceptor(
            new LocalRequestsOnly([this](const QUrl& url) { return IsInjectedHostScript(url); }, this));
        // A file or link dropped on the view outside the body would replace the page.
        settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // Peer connections offer no address of this machine. Reading files by script is refused by the
        // editor page's policy (connect-src 'none'); the engine's LocalContentCanAccessFileUrls stays
        // on, as turning it off also refuses a file page's own reload.
        settings()->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    }
    void Forget() { m_browser = nullptr; }

    // The host's own scripts run in each document of the view as it is created, before anything of
    // the page: the channel client from the engine's resources, then the interop script of the
    // installation in baseDirectory (when it has one). A page's head loads them by reference; given
    // by the engine instead, they stop neither the parser nor the host's user-interface thread, which
    // a dialog of several editors keeps busy, for a fetch.
    void InjectHostScripts(const QString& baseDirectory)
    {
        static const QString channelClient = ScriptText(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        const QString interopPath =
            QDir(baseDirectory).absoluteFilePath(QString::fromUtf8(kInteropScriptPath));
        if (interopPath == m_interopPath && !scripts().find(kInteropName).isEmpty())
            return;
        for (const QString& name : {kChannelName, kInteropName})
            for (const QWebEngineScript& script : scripts().find(name))
                scripts().remove(script);
        const QString interop = ScriptText(interopPath);
        m_interopPath = interop.isEmpty() ? QString() : interopPath;
        m_channelClientInjected = !channelClient.isEmpty();
        for (const auto& [name, text] :
             {std::pair{kChannelName, channelClient}, std::pair{kInteropName, interop}})
        {
            if (text.isEmpty())
                continue;
            QWebEngineScript script;
            script.setName(name);
            script.setSourceCode(text);
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setRunsOnSubFrames(false);
            scripts().insert(script);
        }
    }
    // Whether url is a host script that runs in the page's documents already.
    bool IsInjectedHostScript(const QUrl& url) const
    {
        if (url.matches(ChannelClientAddress(), QUrl::RemoveQuery | QUrl::RemoveFragment))
            return m_channelClientInjected;
        return !m_interopPath.isEmpty() && url.isLocalFile() &&
               url.path().endsWith(QStringLiteral("/") + QString::fromUtf8(kInteropScriptPath));
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Without the browser (it is going away) the page only ever shows nothing new.
        return m_browser && m_browser->AcceptsNavigation(url, isMainFrame);
    }
    // Links and scripts that ask for a window get none.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    static inline const QString kChannelName = QStringLiteral("vosk host: qwebchannel.js");
    static inline const QString kInteropName = QStringLiteral("vosk host: interop script");
    QtWebBrowser* m_browser; // borrowed; forgotten when the browser goes
    bool m_channelClientInjected = false;
    QString m_interopPath; // the interop script that runs in the page's documents; empty for none
};

} // namespace

QtWebBrowser::QtWebBrowser(QWebEngineView* view) : m_context(std::make_unique<QObject>()), m_view(view)
{
    if (!view)
        return;
    view->setPage(new BrowserPage(this, view));
    // The browser's own context menu is offered to the observers first (event 1).
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject* context = m_context.get();
    QObject::connect(view, &QWidget::customContextMenuRequested, context,
                     [this](const QPoint& position) { OnContextMenuRequested(position); });
    QObject::connect(view, &QWebEngineView::loadStarted, context,
                     [this]
                     {
                         m_loading = true;
                         NotifyLoadActivity();
                     });
    QObject::connect(view, &QWebEngineView::loadFinished, context, [this](bool ok) { OnLoadFinished(ok); });
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, context,
                     [this](QWebEnginePage::RenderProcessTerminationStatus status, int)
                     {
                         if (status != QWebEnginePage::NormalTerminationStatus)
                             OnRendererGone();
                     });
}

QtWebBrowser::~QtWebBrowser()
{
    Close();
    CompleteAll();
    if (m_view)
        if (auto* page = dynamic_cast<BrowserPage*>(m_view->page()))
            page->Forget();
}

void QtWebBrowser::ExecuteScriptAsync(const UString& script, ScriptCompletion completion)
{
    const std::uint64_t id = m_nextId++;
    m_completions[id] = std::move(completion);
    if (m_closed || !m_view)
    {
        // Still afterwards, not inside the call; the destructor completes it if it comes first.
        QMetaObject::invokeMethod(
            m_context.get(), [this, id] { Complete(id, UString()); }, Qt::QueuedConnection);
        return;
    }
    if (m_loading)
    {
        m_waiting.emplace_back(id, script);
        return;
    }
    RunScript(id, script);
}

void QtWebBrowser::RunScript(std::uint64_t id, const UString& script)
{
    QPointer<QObject> alive(m_context.get());
    m_view->page()->runJavaScript(QString::fromStdString(script.str()),
                                  [this, alive, id](const QVariant& value)
                                  {
                                      // The engine may call back after the browser went away; it completed
                                      // the script then.
                                      if (alive)
                                          Complete(id, ResultText(value));
                                  });
}

void QtWebBrowser::Complete(std::uint64_t id, const UString& result)
{
    const auto it = m_completions.find(id);
    if (it == m_completions.end())
        return; // completed already
    ScriptCompletion completion = std::move(it->second);
    m_completions.erase(it);
    if (completion)
        completion(result);
    if (m_scriptCompleted)
        m_scriptCompleted();
}

void QtWebBrowser::AddObserver(UITools::IWebBrowserObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void QtWebBrowser::RemoveObserver(UITools::IWebBrowserObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void QtWebBrowser::FireEvent(UITools::WebBrowserEvents::Event& event)
{
    // Observers may remove themselves (or others) while the event is delivered.
    const std::vector<UITools::IWebBrowserObserver*> observers = m_observers;
    for (UITools::IWebBrowserObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnWebBrowserEvent(&event);
}

void QtWebBrowser::SetZoomKey(const UString& key)
{
    m_zoomKey = key;
    ApplyZoom();
}

void QtWebBrowser::SetZoomLevel(int level)
{
    ZoomLevels()[m_zoomKey] = level;
    ApplyZoom();
}

int QtWebBrowser::ZoomLevel() const
{
    const auto it = ZoomLevels().find(m_zoomKey);
    return it == ZoomLevels().end() ? kNaturalZoomLevel : it->second;
}

double QtWebBrowser::ZoomFactorOfLevel(int level)
{
    return std::clamp(1.0 + 0.1 * (level - kNaturalZoomLevel), 0.25, 5.0);
}

void QtWebBrowser::ApplyZoom()
{
    if (m_view)
        m_view->setZoomFactor(ZoomFactorOfLevel(ZoomLevel()));
}

void QtWebBrowser::LoadPage(const UString& page, const UString& baseDirectory)
{
    if (m_closed || !m_view)
        return;
    // Scripts asked for from now on wait for the new page.
    m_loading = true;
    const QString dir = QString::fromStdString(baseDirectory.str());
    m_inlineBase =
        QUrl::fromLocalFile(dir.isEmpty() ? QDir::currentPath() + "/" : QDir(dir).absolutePath() + "/");
    m_inlinePage.clear();
    m_pageUrl.clear();
    if (auto* view = dynamic_cast<BrowserPage*>(m_view->page()))
        view->InjectHostScripts(dir.isEmpty() ? QDir::currentPath() : dir);
    // A page that names its own base address is loaded from a file: given as text it travels as a data
    // URL, which the engine keeps many copies of for each view (its navigation entry, the history, the
    // renderer's); a file costs one. Another page is given as text, relative to the base directory,
    // unless it is too large for that. A page that another view shows already has its file.
    m_pageFile = Gateway::PageFile::Find(page.view());
    const QByteArray text = m_pageFile ? QByteArray() : QByteArray::fromStdString(page.str());
    if (!m_pageFile && (NamesItsBase(text) || text.size() > kLargestInlinePage))
        m_pageFile = Gateway::PageFile::Share(page.view());
    if (m_pageFile)
    {
        m_pageUrl = QUrl::fromLocalFile(QFile::decodeName(m_pageFile->Path().utf8_str()));
        m_view->load(m_pageUrl);
        return;
    }
    if (text.size() <= kLargestInlinePage)
    {
        m_inlinePage = text;
        m_inlineLoadPending = true;
        m_view->setHtml(QString::fromUtf8(m_inlinePage), m_inlineBase);
        return;
    }
    ERROR_lprintf("The browser could not write the page of %lld bytes to a temporary file; it is not shown.",
                  static_cast<long long>(text.size()));
    m_loading = false;
}

bool QtWebBrowser::IsEditorPageAddress(const QUrl& url) const
{
    // The page given as text comes as a data address of the engine's making (once per load asked
    // for) and is shown under its base address; a page loaded from a file (or any other address) is
    // at that address.
    if (!m_inlinePage.isEmpty())
        return url.matches(m_inlineBase, QUrl::RemoveFragment) ||
               (m_inlineLoadPending && url.scheme() == QLatin1String("data"));
    return !m_pageUrl.isEmpty() && url.matches(m_pageUrl, QUrl::RemoveFragment);
}

bool QtWebBrowser::AcceptsNavigation(const QUrl& url, bool isMainFrame)
{
    const auto refuse = [&]
    {
        if (m_navigationRefused)
            m_navigationRefused(url);
        return false;
    };
    // The editor page has no frames: nothing gets into one.
    if (!isMainFrame)
        return url.scheme() == QLatin1String("about") || refuse();
    NotifyLoadActivity();
    if (m_closed || !m_view)
        return refuse();
    if (!m_inlinePage.isEmpty() && url == m_inlineBase)
    {
        // The engine reloads a page given as text by going to its base address (a directory); the
        // page shows its text again instead. Not from inside the engine's navigation decision.
        ReloadPageLater();
        return false;
    }
    if (!IsEditorPageAddress(url))
        return refuse();
    m_inlineLoadPending = false;
    if (m_newDocument)
        m_newDocument();
    return true;
}

void QtWebBrowser::ReloadPage()
{
    if (m_closed || !m_view)
        return;
    if (!m_inlinePage.isEmpty())
    {
        m_loading = true;
        m_inlineLoadPending = true;
        m_view->setHtml(QString::fromUtf8(m_inlinePage), m_inlineBase);
    }
    else if (!m_pageUrl.isEmpty())
    {
        m_loading = true;
        m_view->load(m_pageUrl);
    }
}

void QtWebBrowser::OnRendererGone()
{
    if (m_closed || !m_view)
        return;
    // The scripts that were running in the page are gone with it; those waiting for a load still
    // wait, and run in the page loaded again.
    std::vector<std::uint64_t> running;
    for (const auto& [id, completion] : m_completions)
        if (std::none_of(m_waiting.begin(), m_waiting.end(),
                         [id = id](const auto& w) { return w.first == id; }))
            running.push_back(id);
    for (const std::uint64_t id : running)
        Complete(id, UString());
    // Scripts asked for from now on wait for the page loaded again.
    m_loading = true;
    NotifyLoadActivity();
    // The page is loaded again; its start-up tells the block, which gives it back its text.
    ReloadPageLater();
}

void QtWebBrowser::ReloadPageLater()
{
    QPointer<QObject> alive(m_context.get());
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, alive]
        {
            if (alive)
                ReloadPage();
        },
        Qt::QueuedConnection);
}

void QtWebBrowser::NotifyLoadActivity()
{
    if (m_loadActivity)
        m_loadActivity();
}

void QtWebBrowser::OnLoadFinished(bool ok)
{
    NotifyLoadActivity();
    // A navigation the engine does not ask about (to about:blank) replaced the editor page: the
    // page is loaded again, and the scripts waiting for it go on waiting.
    if (!m_closed && m_view && (!m_inlinePage.isEmpty() || !m_pageUrl.isEmpty()) &&
        !IsEditorPageAddress(m_view->url()))
    {
        if (m_navigationRefused)
            m_navigationRefused(m_view->url());
        ReloadPage();
        return;
    }
    m_loading = false;
    ApplyZoom();
    if (!m_closed)
    {
        UITools::WebBrowserEvents::Event loaded(UITools::WebBrowserEvents::PageReloaded);
        FireEvent(loaded);
    }
    // The scripts that waited run now, in the order they were asked for (the observers' own
    // scripts from event 2 were asked for after them and run after them).
    std::vector<std::pair<std::uint64_t, UString>> waiting;
    waiting.swap(m_waiting);
    for (auto& [id, script] : waiting)
    {
        if (m_loading)
        {
            // A load started by one of the scripts: the rest wait for it.
            m_waiting.emplace_back(id, script);
            continue;
        }
        if (m_closed || !m_view)
            Complete(id, UString());
        else
            RunScript(id, script);
    }
    if (m_pageLoaded)
        m_pageLoaded(ok);
}

void QtWebBrowser::SetSpellCheckLanguages(const std::vector<UString>& languages)
{
    if (!m_view || !m_view->page())
        return;
    QWebEngineProfile* profile = m_view->page()->profile();
    std::vector<std::string> wanted;
    for (const UString& language : languages)
        wanted.push_back(language.str());
    if (!wanted.empty())
        for (const std::string& always : CurrentSpellCheckSetup().alwaysDictionaries)
            if (std::find(wanted.begin(), wanted.end(), always) == wanted.end())
                wanted.push_back(always);
    QStringList names;
    for (const std::string& name : LoadableSpellCheckDictionaries(wanted))
        names << QString::fromStdString(name);
    if (profile->spellCheckLanguages() != names)
        profile->setSpellCheckLanguages(names);
    if (profile->isSpellCheckEnabled() != !names.isEmpty())
        profile->setSpellCheckEnabled(!names.isEmpty());
}

void QtWebBrowser::OnContextMenuRequested(const QPoint& position)
{
    UITools::WebBrowserEvents::PopupMenuEvent event;
    FireEvent(event);
    if (event.IsDefaultMenuBlocked() || !m_view)
        return;
    QMenu* menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(position));
}

void QtWebBrowser::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    UITools::WebBrowserEvents::Event closing(UITools::WebBrowserEvents::Closing);
    FireEvent(closing);
    m_observers.clear();
    m_waiting.clear();
    CompleteAll();
}

void QtWebBrowser::CompleteAll()
{
    // Whoever waits for a script (macro playback) must not wait for ever.
    while (!m_completions.empty())
        Complete(m_completions.begin()->first, UString());
}

} // namespace Vosk::QtHost
