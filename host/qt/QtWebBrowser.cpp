#include "vosk/qt/QtWebBrowser.hxx"

#include "vosk/Env.hxx"
#include "vosk/Error.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtSpelling.hxx"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The host's own scripts that a page refers to: the channel client from the engine's resources and
// the interop script of the installation. What a script element with that source would load.
std::optional<QByteArray> HostScript(const QUrl& source)
{
    QString path;
    if (source == QUrl(QStringLiteral("qrc:///qtwebchannel/qwebchannel.js")))
        path = QStringLiteral(":/qtwebchannel/qwebchannel.js");
    else if (source.isLocalFile() && source.path().endsWith(QStringLiteral("/") + kInteropScriptPath))
        path = source.toLocalFile();
    else
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.readAll();
    // The parser ends a script's text at "</script" and treats "<!--" in it specially: such a
    // script is left to be loaded.
    if (file.error() != QFileDevice::NoError || AsciiLower(text).contains("</script") ||
        text.contains("<!--"))
        return std::nullopt;
    return text;
}

// A tag's attributes, names in lower case, in order (a name without a value has the empty text).
std::vector<std::pair<QByteArray, QByteArray>> Attributes(const QByteArray& text)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?)re"));
    std::vector<std::pair<QByteArray, QByteArray>> attributes;
    for (auto it = attribute.globalMatch(QString::fromUtf8(text)); it.hasNext();)
    {
        const QRegularExpressionMatch match = it.next();
        QByteArray value;
        for (int v = 2; v <= 4; ++v)
            if (match.capturedStart(v) >= 0)
                value = match.captured(v).toUtf8();
        attributes.emplace_back(match.captured(1).toUtf8().toLower(), value);
    }
    return attributes;
}

// The next occurrence of any of a few tokens in a text, searched for from a position that only moves
// forward: each token's next place is remembered until the position passes it, so that the text is
// read about once for each token rather than once for each step.
class NextToken
{
public:
    NextToken(const QByteArray& text, std::vector<const char*> tokens)
        : m_text(text), m_tokens(std::move(tokens)), m_places(m_tokens.size(), -2)
    {
    }
    // Where the first of the tokens occurs from `from` on, and which token it is; -1 for none.
    std::pair<qsizetype, std::size_t> From(qsizetype from)
    {
        std::pair<qsizetype, std::size_t> earliest{-1, 0};
        for (std::size_t i = 0; i < m_tokens.size(); ++i)
        {
            if (m_places[i] != -1 && m_places[i] < from)
                m_places[i] = m_text.indexOf(m_tokens[i], from);
            if (m_places[i] >= 0 && (earliest.first < 0 || m_places[i] < earliest.first))
                earliest = {m_places[i], i};
        }
        return earliest;
    }

private:
    const QByteArray& m_text;
    std::vector<const char*> m_tokens;
    std::vector<qsizetype> m_places; // -2 not searched yet, -1 none left
};

// The page as the engine is given it from its file: the host's own scripts that its head loads
// (the channel client and the interop script) are written into it in their places, so that the
// parser does not stop at each to have it fetched (through the page's request check and the
// resource handler, both on the host's user-interface thread, which a dialog of several editors
// keeps busy). Only a classic script element with nothing but its source, a JavaScript type and a
// nonce (kept on the written element, by which the page's policy runs it),
// whose end tag follows at once, is taken; the rest of the page stays as it is, its base too.
QByteArray WithHostScripts(const QByteArray& page)
{
    const QByteArray lower = AsciiLower(page);
    const qsizetype baseAt = lower.indexOf("<base");
    const qsizetype baseEnd = baseAt < 0 ? -1 : lower.indexOf('>', baseAt);
    if (baseEnd < 0)
        return page;
    QUrl base;
    for (const auto& [name, value] : Attributes(page.mid(baseAt + 5, baseEnd - baseAt - 5)))
        if (name == "href")
            base = QUrl(QString::fromUtf8(value.trimmed()));
    if (!base.isValid())
        return page;
    static const QByteArray endTag = "</script>";
    QByteArray written;
    qsizetype copied = 0;
    qsizetype at = baseEnd;
    NextToken next(lower, {"<!--", "<style", "<script", "</head", "<body"});
    while (true)
    {
        // Comments and style sheets are stepped over whole; the head's end or the body's start ends it.
        const auto [found, token] = next.From(at);
        if (found < 0 || token > 2)
            break;
        if (token < 2)
        {
            const qsizetype end = lower.indexOf(token == 0 ? "-->" : "</style", found);
            if (end < 0)
                break;
            at = end + 3;
            continue;
        }
        const qsizetype tagEnd = lower.indexOf('>', found);
        const qsizetype closeAt = tagEnd < 0 ? -1 : lower.indexOf("</script", tagEnd);
        if (closeAt < 0)
            break;
        at = closeAt + 8;
        const char after = lower[found + 7];
        if ((after != '>' && !QChar::isSpace(after)) || closeAt != tagEnd + 1 ||
            !QByteArrayView(lower).sliced(found, tagEnd - found).contains("src"))
            continue; // another element's name, or a script of the page's own
        std::optional<QByteArray> source, type, nonce;
        bool plain = true;
        for (const auto& [name, value] : Attributes(page.mid(found + 7, tagEnd - found - 7)))
        {
            if (name == "src")
                source = value.trimmed();
            else if (name == "type")
                type = value;
            else if (name == "nonce" && !nonce &&
                     std::all_of(value.begin(), value.end(),
                                 [](char c)
                                 {
                                     return std::isalnum(static_cast<unsigned char>(c)) || c == '+' ||
                                            c == '/' || c == '=' || c == '-' || c == '_';
                                 }))
                nonce = value; // the page's policy runs the script by it, inline as well
            else
                plain = false;
        }
        if (!plain || !source || lower.mid(closeAt, endTag.size()) != endTag ||
            (type && !type->isEmpty() && type->toLower() != "text/javascript"))
            continue;
        const std::optional<QByteArray> text = HostScript(base.resolved(QUrl(QString::fromUtf8(*source))));
        if (!text)
            continue;
        written += page.mid(copied, found - copied);
        written += type ? "<script type='" + *type + "'" : QByteArray("<script");
        if (nonce)
            written += " nonce='" + *nonce + "'";
        written += ">";
        written += *text;
        written += endTag;
        copied = closeAt + endTag.size();
    }
    return copied == 0 ? page : written + page.mid(copied);
}

// The pages written to files, one for each distinct page of the process, shared by the views that
// show it and removed with the last of them. The pages are told apart by their text (a process shows
// one or two): comparing it costs less than a digest of it.
struct PageFileEntry
{
    std::string page;
    std::weak_ptr<const QTemporaryFile> file;
};
std::vector<PageFileEntry>& PageFiles()
{
    static std::vector<PageFileEntry> files;
    std::erase_if(files, [](const PageFileEntry& entry) { return entry.file.expired(); });
    return files;
}

// The file of the page when a view shows it already, else null.
std::shared_ptr<const QTemporaryFile> SharedPageFile(const std::string& page)
{
    for (const PageFileEntry& entry : PageFiles())
        if (entry.page == page)
            if (auto shared = entry.file.lock())
                return shared;
    return nullptr;
}

// Removes the page files that processes of this user left in the directory when they ended without
// removing theirs (killed, or crashed on their way out). A process holds a shared lock on each of its
// page files for as long as the file exists (WritePageFile), and the system drops the lock when the
// process ends, however it ends: a file whose lock nobody holds is no one's. The process id in the
// name only tells a person whose file it was: a directory shared with processes of another process-id
// namespace shows ids that mean nothing here, and an id is reused by unrelated processes.
//
// A file is created before its creator locks it, so a file nobody holds may also be one that its
// creator is about to lock. The creator writes the page only once it holds the lock, and holds it for
// as long as it keeps the file, so a file that has content while nobody holds its lock is one whose
// creator has let it go; an empty one is left alone. That needs no wait: the size is read while the
// lock is held exclusively here, when the creator cannot take it, and it cannot have made the file
// non-empty without taking it first. (Its lock goes as it closes the file to remove it: a clean-up in
// between removes what is going anyway.) Only a process killed between creating and locking its file
// leaves one behind for good, and that one is empty.
//
// Only regular files of this user, under their only name, with a name of the page files' pattern;
// links are not followed, and a file this user cannot open for reading is someone else's concern.
//
// Earlier versions of this host named their files "wysiwyg-page-<id>-*.html" and locked nothing: a
// running one's file would look abandoned here. Their files are judged as those versions judge them,
// by whether a process of that id exists, and files under this version's name are never theirs to
// judge (their pattern does not match it).
void RemoveAbandonedPageFiles(const QString& directory)
{
#ifdef Q_OS_UNIX
    static const QRegularExpression held(
        QStringLiteral(R"(^wysiwyg-held-page-[0-9]{1,10}-[A-Za-z0-9]+\.html$)"));
    static const QRegularExpression earlier(
        QStringLiteral(R"(^wysiwyg-page-([0-9]{1,10})-[A-Za-z0-9]+\.html$)"));
    const QFileInfoList files = QDir(directory).entryInfoList(
        {QStringLiteral("wysiwyg-held-page-*.html"), QStringLiteral("wysiwyg-page-*.html")},
        QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& info : files)
    {
        const QRegularExpressionMatch earlierName = earlier.match(info.fileName());
        if (!earlierName.hasMatch() && !held.match(info.fileName()).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(info.absoluteFilePath());
        // Neither a link followed nor a wait for a pipe or device that took the file's place.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened = {}, named = {};
        bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         opened.st_uid == ::getuid() && opened.st_nlink == 1;
        if (abandoned && earlierName.hasMatch())
        {
            // Only a process that does not exist: one that runs, or that this user may not signal,
            // may still read its file.
            const qint64 pid = earlierName.captured(1).toLongLong();
            abandoned = pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        else if (abandoned)
        {
            // A lock held by anyone (another view of this process, another process) is a file in use.
            abandoned =
                ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_size > 0;
        }
        if (abandoned && ::lstat(path.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

// The page written to a new file: one only its owner can read, with a name nobody can guess that
// carries the process's id. The file stays open with a shared lock on it for as long as it exists,
// which tells the clean-up of other processes that it is in use (RemoveAbandonedPageFiles). Null when
// it cannot be written.
std::shared_ptr<const QTemporaryFile> WritePageFile(const std::string& page, const QByteArray& text)
{
    const QString directory = QString::fromStdString(CFI_ask_temporary_directory().str());
    RemoveAbandonedPageFiles(directory);
    auto file = std::make_shared<QTemporaryFile>(directory + "/wysiwyg-held-page-" +
                                                 QString::number(QCoreApplication::applicationPid()) +
                                                 "-XXXXXX.html");
    const QByteArray written = WithHostScripts(text);
    if (!file->open())
        return nullptr;
#ifdef Q_OS_UNIX
    // Locked before anything is written: until then the file is empty, which the clean-up leaves
    // alone. A clean-up that holds the lock exclusively (to look at the empty file) lets it go at
    // once. The descriptor is closed on exec (Qt opens it so), so no program started later holds the
    // lock beyond this process.
    int locked;
    do
        locked = ::flock(file->handle(), LOCK_SH);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return nullptr;
#endif
    if (file->write(written) != written.size() || !file->flush())
        return nullptr;
#ifndef Q_OS_UNIX
    file->close();
#endif
    PageFiles().push_back({page, file});
    return file;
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
// what it loads (its scripts, the interop script, font faces, drawings) are local, and no text of the
// user may leave through an image, a frame, a fetch or a navigation.
class LocalRequestsOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        static const QStringList local = {"file", "qrc", "data", "blob", "about"};
        if (!local.contains(info.requestUrl().scheme(), Qt::CaseInsensitive))
            info.block(true);
    }
};

// The view's page: it stays the editor page. A reload of a page given as text shows that text again;
// every other navigation away from the editor page, and every new window, is refused.
class BrowserPage : public QWebEnginePage
{
public:
    BrowserPage(QtWebBrowser* browser, QObject* parent) : QWebEnginePage(parent), m_browser(browser)
    {
        setUrlRequestInterceptor(new LocalRequestsOnly(this));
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

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Without the browser (it is going away) the page only ever shows nothing new.
        return m_browser && m_browser->AcceptsNavigation(url, isMainFrame);
    }
    // Links and scripts that ask for a window get none.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    QtWebBrowser* m_browser; // borrowed; forgotten when the browser goes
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
    // A page that names its own base address is loaded from a file: given as text it travels as a data
    // URL, which the engine keeps many copies of for each view (its navigation entry, the history, the
    // renderer's); a file costs one. Another page is given as text, relative to the base directory,
    // unless it is too large for that. A page that another view shows already has its file.
    m_pageFile = SharedPageFile(page.str());
    const QByteArray text = m_pageFile ? QByteArray() : QByteArray::fromStdString(page.str());
    if (!m_pageFile && (NamesItsBase(text) || text.size() > kLargestInlinePage))
        m_pageFile = WritePageFile(page.str(), text);
    if (m_pageFile)
    {
        m_pageUrl = QUrl::fromLocalFile(m_pageFile->fileName());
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
