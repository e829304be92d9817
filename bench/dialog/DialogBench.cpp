// wysiwyg-dialog-bench: what editor blocks in one dialog cost against bare views, and how fast the
// host shell is (docs/performance.md has the latest table and how to read it).
//
//   bring-up   process start to every page editable and showing its text, for 1, 5 and 20 editor
//              blocks in one dialog window against as many bare views (a QWebEngineView with a
//              contenteditable body holding the same text);
//   memory     proportional set size and peak resident set of the process tree (the program and
//              the browser engine's processes) once everything is up;
//   idle CPU   of that tree over a stretch with nothing to do, of the shell waiting ({"wait": N})
//              and, when Xvfb is installed, of the shell's editor window on a bare X server and of
//              a bare view's window there with the keyboard in it;
//   shell      keys typed a second by {"type": ...} at the end of a text of --lines lines.
//
// With --trace it measures nothing and prints instead the time line of one dialog of each kind
// (the first of --sizes views): the program's steps, each view's load, each page message and when the
// text was seen, then each page's navigation timing and its start-up steps (an editor page's
// functions timed by a script the view runs; for a bare view its first layout, forced at its load).
//
// Each measurement is a fresh process; the kinds alternate within a round, and ratios are taken
// within a round, so that a machine whose speed drifts still compares like with like. Prints each
// run, then a table of medians (Markdown). Nothing is asserted: ctest runs one short round.
//
// The measured processes see the project's test fonts (six faces), or with --fonts machine the
// machine's own font configuration, every face of which the editors are offered.
//
// Usage: wysiwyg-dialog-bench [--rounds N] [--sizes 1,5,20] [--idle-ms MS] [--wait-ms MS]
//                             [--keys N] [--lines N] [--shell PATH] [--no-window] [--trace]
//                             [--fonts test|machine]

#include "ProcessTree.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwyg_reference/Html.hxx"
#include "wysiwyg_reference/Markup.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

using wysiwyg_bench::MeasureTree;
using wysiwyg_bench::TreeUsage;
using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

constexpr qint64 kBound = 120000; // keeps a broken page from hanging the benchmark; measures nothing

// --- the measured process: one dialog window with editors or bare views ---------------------------

// The text every editor and bare view shows: spaces, markup characters and characters outside the
// basic plane, as annotation text has them.
std::vector<std::string> SampleLines()
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back("Line " + std::to_string(i) +
                        ": Gr\u00f6\u00dfe $5 <A> & \"B\" \U0001F600 \U0001D400");
    return lines;
}

// What the page must show for the view to count as up: its body editable and holding the last line.
QString ShowsTextScript()
{
    const std::string last = SampleLines().back();
    QString quoted = QString::fromStdString(last);
    quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return QStringLiteral("document.body !== null && document.body.isContentEditable && "
                          "document.body.textContent.replace(/\\u00a0/g, ' ').indexOf(\"%1\") >= 0")
        .arg(quoted);
}

// One view of the dialog and whether its page has been seen up.
struct Probe
{
    QWebEngineView* view = nullptr;
    std::function<bool()> loaded; // the page is loaded (and, for an editor, initialised)
    bool asking = false;
    bool shown = false;
};

// The measured program's time line (--trace): milliseconds since it started, on standard error.
class Timeline
{
public:
    explicit Timeline(bool on) : m_on(on) { m_clock.start(); }
    bool On() const { return m_on; }
    void Note(const QString& what) const
    {
        if (m_on)
            std::cerr << QStringLiteral("%1 ms  ").arg(m_clock.nsecsElapsed() / 1e6, 8, 'f', 1).toStdString()
                      << what.toStdString() << std::endl;
    }
    void Note(const QString& what, int view) const
    {
        Note(QStringLiteral("view %1: %2").arg(view).arg(what));
    }

private:
    bool m_on;
    QElapsedTimer m_clock;
};

// The page's navigation timing, in milliseconds from the navigation's start.
QString NavigationTimingScript()
{
    return QStringLiteral(
        "(function () { var t = performance.timing, s = t.navigationStart;"
        " return 'navigation timing: response end ' + (t.responseEnd - s) + ', DOM loading ' + (t.domLoading "
        "- s) +"
        " ', interactive ' + (t.domInteractive - s) + ', DOMContentLoaded handlers ' +"
        " (t.domContentLoadedEventStart - s) + ' to ' + (t.domContentLoadedEventEnd - s) + ', load ' +"
        " (t.loadEventEnd - s) + ' ms'; })()");
}

// --trace: a script each view runs when its document is created. In an editor page it wraps the
// page's start-up steps, once its scripts have run, with timers; in a bare view it times the first
// layout of the text, forced when the page has loaded (the bare view otherwise lays its text out only
// when it paints, after it counts as up, where the editor's caret placement needs it at once). It
// changes nothing the page sends or shows; times are milliseconds from the navigation's start.
QString StartupStepsScript(bool editor)
{
    static const char* const common = R"(
(function () {
    var steps = window.__wysiwygBenchSteps = [];
    var depth = 0;
    function mark(name) { steps.push([name, performance.now(), -1, depth]); }
    function wrap(owner, name, label) {
        var original = owner && owner[name];
        if (typeof original !== 'function')
            return;
        owner[name] = function () {
            var start = performance.now();
            depth++;
            try {
                return original.apply(this, arguments);
            } finally {
                depth--;
                steps.push([label, start, performance.now() - start, depth]);
            }
        };
    }
    mark('document created');
    document.addEventListener('readystatechange', function () {
        mark('document ' + document.readyState);
        if (document.readyState === 'interactive')
            interactive(wrap);
    });
    window.addEventListener('load', function () { mark('load event'); loaded(); });
)";
    static const char* const editorPart = R"(
    function interactive(wrap) {
        var w = window.WYSIWYG || {};
        [ 'ApplySetting', 'PostUpdateBodyInnerHTML', 'LoadFontFace', 'ConfigureMultilinePresentation',
          'ConfigureSinglelinePresentation', 'SetFocus', 'OnWindowFocus', 'RemoveFocus', 'OnWindowBlur',
          'ReportClientData', 'SetCursorLast', 'UpdateFontFormatFromMBD', 'UpdateDisplayText' ]
            .forEach(function (name) { wrap(window, name, name); });
        wrap(window.globalhostedInfo, 'Init', 'globalhostedInfo.Init');
        [ [ 'SelectionUtils', [ 'Init', 'SelectAll', 'QueryCurrentFocus', 'SetCursor', 'ScrollToCaretPosition' ] ],
          [ 'HtmlElements', [ 'Init' ] ], [ 'Fractions', [ 'Init', 'ValidateAndNotifyState' ] ],
          [ 'Macro', [ 'Init' ] ], [ 'NodeManagement', [ 'CleanUpNode', 'KeepSpacesBelow' ] ],
          [ 'TextFormattingUtils', [ 'UpdateFontFormat' ] ], [ 'SvgUtils', [ 'RecreateAll' ] ],
          [ 'UnderlineOverline', [ 'UpdateAll' ] ] ]
            .forEach(function (module) {
                module[1].forEach(function (name) { wrap(w[module[0]], name, module[0] + '.' + name); });
            });
    }
    function loaded() {}
})();
)";
    static const char* const barePart = R"(
    function interactive() {}
    function loaded() {
        var start = performance.now();
        void document.body.offsetHeight;
        steps.push([ 'forced first layout of the text', start, performance.now() - start, 0 ]);
    }
})();
)";
    return QString::fromUtf8(common) + QString::fromUtf8(editor ? editorPart : barePart);
}

// The steps the script above recorded, one line each in the order they began, nested calls indented.
QString StartupStepsReportScript()
{
    return QStringLiteral(
        "(function () { var steps = (window.__wysiwygBenchSteps || []).slice();"
        " steps.sort(function (a, b) { return a[1] - b[1] || a[3] - b[3]; });"
        " return steps.map(function (s) { return 'page ' + s[1].toFixed(1) + ' ms: ' +"
        " '  '.repeat(s[3]) + s[0] + (s[2] >= 0 ? ' ' + s[2].toFixed(1) + ' ms' : ''); }).join('\\n'); })()");
}

void AddStartupStepsScript(QWebEngineView* view, bool editor)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("wysiwyg-dialog-bench start-up steps"));
    script.setSourceCode(StartupStepsScript(editor));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    view->page()->scripts().insert(script);
}

struct EditorItem
{
    Editor* editor = nullptr;
    Vosk::UIComp::HostInterop::UicompWebApp* webApp = nullptr;
    std::unique_ptr<Vosk::QtHost::QtWebAppHost> host;
};

int RunMeasuredDialog(const QString& kind, int count, bool trace)
{
    const Timeline timeline(trace);
    Vosk::QtHost::QuietenDiagnostics(false);
    Vosk::QtHost::PrepareWebEngineProcess();
    Vosk::QtHost::EnsureBaseDirectory({WYSIWYG_BENCH_BASE_DIR});
    int argc = 1;
    char name[] = "wysiwyg-dialog-bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;
    timeline.Note(QStringLiteral("application up"));

    const std::vector<std::string> lines = SampleLines();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(480, 40 + 90 * count);
    std::vector<Probe> probes;

    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    std::vector<EditorItem> editors;
    std::unique_ptr<Vosk::MT::DialogItems> items;
    if (kind == QStringLiteral("editors"))
    {
        items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
        for (int i = 0; i < count; ++i)
        {
            const std::string property = "Text" + std::to_string(i);
            Vosk::Property::List list(1);
            for (const std::string& line : lines)
                list.SetValue(std::make_unique<Vosk::Property::UtfString>(
                    Vosk::UString(wysiwyg_reference::EscapeText(line))));
            builder.SetProperty(property.c_str(), Vosk::Property::Array(std::move(list)));
            EditorItem item;
            wysiwyg_reference::BlockInDialog setup;
            setup.dialog = &dialog;
            setup.builder = &builder;
            setup.property = property;
            setup.componentId = property;
            setup.style = Editor::Multiline;
            item.editor = wysiwyg_reference::CreateBlockInDialog(setup);
            if (!item.editor)
                return 1;
            item.webApp = item.editor->GetBrowserComponent();
            item.webApp->SetBrowserDialogItemIndex(i);
            item.host = std::make_unique<Vosk::QtHost::QtWebAppHost>(item.webApp, &window);
            item.host->View()->setMinimumHeight(80);
            layout->addWidget(item.host->View());
            item.host->DescribeItem(*items);
            Vosk::QtHost::QtWebAppHost* host = item.host.get();
            if (trace)
                AddStartupStepsScript(host->View(), true);
            probes.push_back({host->View(),
                              [host] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }});
            editors.push_back(std::move(item));
        }
        window.show();
        timeline.Note(QStringLiteral("window shown"));
        for (std::size_t i = 0; i < editors.size(); ++i)
        {
            const int view = static_cast<int>(i);
            if (timeline.On())
                editors[i].host->Bridge()->SetMessageObserver(
                    [&timeline, view](const Vosk::QtHost::QtWebChannelBridge::PageMessage& message)
                    {
                        const QJsonObject envelope =
                            QJsonDocument::fromJson(QByteArray::fromStdString(message.json)).object();
                        timeline.Note(
                            QStringLiteral("message \"%1\"").arg(envelope.value("EventType").toString()),
                            view);
                    });
            timeline.Note(QStringLiteral("dialog_post_constructor"), view);
            editors[i].editor->dialog_post_constructor(dialog.GetDialogData());
        }
        timeline.Note(QStringLiteral("every block brought up"));
    }
    else
    {
        std::string body;
        for (const std::string& line : lines)
            body += wysiwyg_reference::HtmlText(line) + "<br>";
        const QString page = QString::fromStdString(
            "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body contenteditable='true'>" + body +
            "</body></html>");
        for (int i = 0; i < count; ++i)
        {
            auto* view = new QWebEngineView(&window);
            view->setMinimumHeight(80);
            layout->addWidget(view);
            auto loaded = std::make_shared<bool>(false);
            QObject::connect(view, &QWebEngineView::loadFinished, view, [loaded](bool ok) { *loaded = ok; });
            if (trace)
                AddStartupStepsScript(view, false);
            probes.push_back({view, [loaded] { return *loaded; }});
        }
        window.show();
        timeline.Note(QStringLiteral("window shown"));
        for (Probe& probe : probes)
            probe.view->setHtml(page);
        timeline.Note(QStringLiteral("every view given its page"));
    }
    for (std::size_t i = 0; i < probes.size() && timeline.On(); ++i)
    {
        const int view = static_cast<int>(i);
        QObject::connect(probes[i].view, &QWebEngineView::loadStarted,
                         [&timeline, view] { timeline.Note(QStringLiteral("load started"), view); });
        QObject::connect(probes[i].view, &QWebEngineView::loadFinished,
                         [&timeline, view] { timeline.Note(QStringLiteral("load finished"), view); });
    }

    // Each view is asked whether it shows its text once its page is up, and again after each message
    // of its page or completion of a script of the host's (a timer catches anything else), so that
    // the asking adds little to what is measured.
    const QString shows = ShowsTextScript();
    const auto ask = [&]
    {
        for (Probe& probe : probes)
        {
            if (probe.shown || probe.asking || !probe.loaded())
                continue;
            probe.asking = true;
            Probe* p = &probe;
            const int view = static_cast<int>(p - probes.data());
            probe.view->page()->runJavaScript(shows,
                                              [p, view, &timeline](const QVariant& answer)
                                              {
                                                  p->asking = false;
                                                  p->shown = answer.toBool();
                                                  if (p->shown)
                                                      timeline.Note(QStringLiteral("shows its text"), view);
                                              });
        }
    };
    auto asking = std::make_unique<QTimer>();
    QObject::connect(asking.get(), &QTimer::timeout, ask);
    for (Probe& probe : probes)
        QObject::connect(probe.view, &QWebEngineView::loadFinished, asking.get(), ask);
    for (EditorItem& item : editors)
    {
        QObject::connect(item.host->Bridge(), &Vosk::QtHost::QtWebChannelBridge::messageReceived,
                         asking.get(), ask);
        item.host->Browser()->SetScriptCompletedHandler(ask);
    }
    asking->start(10);
    const bool up = Vosk::QtHost::RunEventsUntil(
        [&] { return std::all_of(probes.begin(), probes.end(), [](const Probe& p) { return p.shown; }); },
        kBound);
    asking.reset();
    for (EditorItem& item : editors)
        item.host->Browser()->SetScriptCompletedHandler(nullptr);
    // As a user leaves a dialog: the window active and the keyboard in its first view, whose caret
    // blinks.
    if (up)
    {
        window.activateWindow();
        probes.front().view->setFocus(Qt::OtherFocusReason);
        probes.front().view->page()->runJavaScript(QStringLiteral("document.body.focus()"));
    }
    std::cout << (up ? "ready" : "failed") << std::endl;

    // Idle until standard input ends (the driver measures meanwhile).
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated,
                     [&]
                     {
                         char buffer[256];
                         if (read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0)
                         {
                             input.setEnabled(false);
                             QApplication::quit();
                         }
                     });
    if (up)
        QApplication::exec();
    for (std::size_t i = 0; i < probes.size() && up && timeline.On(); ++i)
    {
        std::optional<QString> timing;
        probes[i].view->page()->runJavaScript(NavigationTimingScript(), [&timing](const QVariant& answer)
                                              { timing = answer.toString(); });
        Vosk::QtHost::RunEventsUntil([&] { return timing.has_value(); }, kBound);
        timeline.Note(timing.value_or(QString()), static_cast<int>(i));
        std::optional<QString> steps;
        probes[i].view->page()->runJavaScript(StartupStepsReportScript(), [&steps](const QVariant& answer)
                                              { steps = answer.toString(); });
        Vosk::QtHost::RunEventsUntil([&] { return steps.has_value(); }, kBound);
        for (const QString& line : steps.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            timeline.Note(line, static_cast<int>(i));
    }

    for (EditorItem& item : editors)
    {
        item.host->Close();
        item.editor->destroy();
        Vosk::OM::OM_delete_object(item.editor);
        item.host.reset();
    }
    return up ? 0 : 1;
}

// --- the driver ---------------------------------------------------------------------------------

struct Options
{
    int rounds = 5;
    std::vector<int> sizes{1, 5, 20};
    int idleMs = 3000;
    int waitMs = 5000;
    int keys = 200;
    int lines = 100;
    QString shell = QStringLiteral(WYSIWYG_BENCH_SHELL);
    bool window = true;
    bool trace = false;
    QString self;
};

// --fonts machine: the measured processes see the machine's own fonts instead of the test fonts.
bool g_machineFonts = false;

QProcessEnvironment ChildEnvironment(bool offscreen)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (g_machineFonts)
        env.remove(QStringLiteral("FONTCONFIG_FILE"));
    else if (!env.contains(QStringLiteral("FONTCONFIG_FILE")))
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QStringLiteral(WYSIWYG_BENCH_FONTS));
    return env;
}

// Reads the process's standard output up to the next whole line; nothing when it ends first or the
// bound passes.
std::optional<QByteArray> ReadLine(QProcess& process, qint64 bound)
{
    QElapsedTimer timer;
    timer.start();
    while (!process.canReadLine())
    {
        if (timer.elapsed() > bound || process.state() == QProcess::NotRunning)
            return std::nullopt;
        process.waitForReadyRead(100);
    }
    return process.readLine().trimmed();
}

void Finish(QProcess& process)
{
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
    {
        process.kill();
        process.waitForFinished(5000);
    }
}

// CPU of the tree as a share of one core over the stretch.
double IdleCpuPercent(pid_t root, int milliseconds)
{
    const TreeUsage before = MeasureTree(root);
    QElapsedTimer timer;
    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    const TreeUsage after = MeasureTree(root);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return 100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds;
}

struct DialogRun
{
    bool ok = false;
    double bringUpMs = 0;
    TreeUsage usage;
    double idlePercent = 0;
};

// Time after the pages are up before memory is measured and the idle stretch begins: the engine
// finishes its start-up work.
constexpr int kIdleGraceMs = 500;

// The dialog offscreen, or with display given, in a window on that X server.
DialogRun MeasureDialog(const Options& o, const QString& kind, int count, const QString& display = {})
{
    DialogRun run;
    QProcess child;
    QProcessEnvironment env = ChildEnvironment(display.isEmpty());
    if (!display.isEmpty())
    {
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(o.self, {QStringLiteral("--child"), kind, QStringLiteral("--count"), QString::number(count)});
    const std::optional<QByteArray> line = ReadLine(child, kBound);
    run.bringUpMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.ok = line && *line == "ready";
    if (run.ok)
    {
        const auto pid = static_cast<pid_t>(child.processId());
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleGraceMs));
        run.usage = MeasureTree(pid);
        run.idlePercent = IdleCpuPercent(pid, o.idleMs);
    }
    Finish(child);
    return run;
}

struct ShellRun
{
    bool ok = false;
    double value = 0;
};

// The shell's CPU while it runs {"wait": waitMs}, measured inside the wait.
ShellRun MeasureShellWait(const Options& o)
{
    QProcess shell;
    shell.setProcessEnvironment(ChildEnvironment(true));
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(o.shell, {QStringLiteral("--offscreen"), QStringLiteral("--script"), QStringLiteral("-")});
    const std::string script =
        "{\"print\": \"changed\"}\n{\"wait\": " + std::to_string(o.waitMs) + "}\n{\"print\": \"changed\"}\n";
    shell.write(script.data(), static_cast<qint64>(script.size()));
    shell.closeWriteChannel();
    ShellRun run;
    if (ReadLine(shell, kBound))
    {
        const int margin = std::min(250, o.waitMs / 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(margin));
        run.value = IdleCpuPercent(static_cast<pid_t>(shell.processId()), o.waitMs - 2 * margin);
        run.ok = ReadLine(shell, kBound + o.waitMs).has_value();
    }
    Finish(shell);
    return run;
}

// Keys a second that {"type": ...} types at the end of a text of o.lines lines.
ShellRun MeasureShellTyping(const Options& o, const QString& directory)
{
    const QString textPath = directory + QStringLiteral("/text.txt");
    {
        QFile text(textPath);
        if (!text.open(QIODevice::WriteOnly))
            return {};
        for (int i = 1; i <= o.lines; ++i)
            text.write(
                QByteArray::fromStdString(wysiwyg_reference::EscapeText("Line " + std::to_string(i) +
                                                                        ": Gr\u00f6\u00dfe $5 <A> & \"B\"") +
                                          "\n"));
    }
    // Letters, spaces, an accented letter and the markup's characters, a key each.
    const QStringList pattern = {QStringLiteral("a"), QStringLiteral("b"),      QStringLiteral(" "),
                                 QStringLiteral("c"), QStringLiteral("\u00e9"), QStringLiteral("$"),
                                 QStringLiteral("<"), QStringLiteral("&"),      QStringLiteral("\""),
                                 QStringLiteral("d")};
    QString keys;
    for (int i = 0; i < o.keys; ++i)
        keys += pattern[i % pattern.size()];
    const auto line = [](const QJsonObject& command)
    { return QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString() + "\n"; };
    const std::string script = line({{"key", "End"}, {"ctrl", true}}) + line({{"print", "changed"}}) +
                               line({{"type", keys}}) + line({{"print", "changed"}});
    QProcess shell;
    shell.setProcessEnvironment(ChildEnvironment(true));
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(o.shell,
                {QStringLiteral("--offscreen"), QStringLiteral("--style"), QStringLiteral("Multiline"),
                 QStringLiteral("--text"), textPath, QStringLiteral("--script"), QStringLiteral("-")});
    shell.write(script.data(), static_cast<qint64>(script.size()));
    shell.closeWriteChannel();
    ShellRun run;
    if (ReadLine(shell, kBound))
    {
        QElapsedTimer timer;
        timer.start();
        if (ReadLine(shell, kBound))
        {
            run.value = o.keys / (static_cast<double>(timer.nsecsElapsed()) / 1e9);
            run.ok = true;
        }
    }
    Finish(shell);
    return run;
}

// A bare X server on a display it picks itself, for the shell's window; stopped with it.
class XServer
{
public:
    explicit XServer(bool start)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        int fds[2];
        if (!start || program.isEmpty() || pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string path = program.toStdString();
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> words = {path, "-displayfd",  fd,          "-screen",
                                          "0",  "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
        {
            m_pid = 0;
            close(fds[0]);
            return;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = QStringLiteral(":") + QString::fromStdString(number);
    }
    ~XServer()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const QString& Display() const { return m_display; }

private:
    pid_t m_pid = 0;
    QString m_display;
};

// The shell's editor window on the X server, left alone once it is up.
ShellRun MeasureShellWindow(const Options& o, const XServer& server)
{
    ShellRun run;
    if (server.Display().isEmpty())
        return run;
    QProcess shell;
    QProcessEnvironment env = ChildEnvironment(false);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), server.Display());
    shell.setProcessEnvironment(env);
    shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shell.start(o.shell, {});
    if (!shell.waitForStarted(kBound))
        return run;
    // The window shows no sign of being up: its start-up is over well within this.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000 + kIdleGraceMs));
    if (shell.state() == QProcess::Running)
    {
        run.value = IdleCpuPercent(static_cast<pid_t>(shell.processId()), o.idleMs);
        run.ok = true;
    }
    shell.terminate();
    if (!shell.waitForFinished(10000))
    {
        shell.kill();
        shell.waitForFinished(5000);
    }
    return run;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// The time line of one dialog of each kind, as the measured program prints it.
int RunTrace(const Options& o)
{
    int failures = 0;
    for (const QString& kind : {QStringLiteral("editors"), QStringLiteral("bare")})
    {
        std::cerr << kind.toStdString() << ", " << o.sizes.front() << " in the dialog:" << std::endl;
        QProcess child;
        child.setProcessEnvironment(ChildEnvironment(true));
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(o.self, {QStringLiteral("--child"), kind, QStringLiteral("--count"),
                             QString::number(o.sizes.front()), QStringLiteral("--trace")});
        const std::optional<QByteArray> line = ReadLine(child, kBound);
        failures += !line || *line != "ready";
        Finish(child);
    }
    return failures == 0 ? 0 : 1;
}

int RunBenchmark(const Options& o)
{
    // Per size, per kind, the runs of every round in order.
    std::map<int, std::map<QString, std::vector<DialogRun>>> dialogs;
    std::vector<double> waits, windows, bareWindows, typing;
    QTemporaryDir directory;
    const XServer server(o.window);
    int failures = 0;
    const QStringList kinds = {QStringLiteral("bare"), QStringLiteral("editors")};
    for (int round = 1; round <= o.rounds; ++round)
    {
        for (const int size : o.sizes)
            for (int k = 0; k < 2; ++k)
            {
                // The kinds take turns at going first.
                const QString& kind = kinds[(k + round) % 2];
                const DialogRun run = MeasureDialog(o, kind, size);
                std::cout << "round " << round << ": " << size << " " << kind.toStdString() << ": "
                          << (run.ok ? "" : "FAILED ") << "bring-up " << Fixed(run.bringUpMs, 1)
                          << " ms, PSS " << Fixed(run.usage.pssMiB, 1) << " MiB, private dirty "
                          << Fixed(run.usage.privateMiB, 1) << " MiB, peak RSS "
                          << Fixed(run.usage.peakRssMiB, 1) << " MiB, " << run.usage.processes
                          << " processes, idle CPU " << Fixed(run.idlePercent, 2) << " %" << std::endl;
                failures += !run.ok;
                dialogs[size][kind].push_back(run);
            }
        const ShellRun wait = MeasureShellWait(o);
        std::cout << "round " << round << ": shell waiting: " << (wait.ok ? "" : "FAILED ")
                  << Fixed(wait.value, 2) << " % of a core" << std::endl;
        failures += !wait.ok;
        waits.push_back(wait.value);
        const ShellRun typed = MeasureShellTyping(o, directory.path());
        std::cout << "round " << round << ": shell typing at " << o.lines
                  << " lines: " << (typed.ok ? "" : "FAILED ") << Fixed(typed.value, 1) << " keys/s"
                  << std::endl;
        failures += !typed.ok;
        typing.push_back(typed.value);
        if (o.window && !server.Display().isEmpty())
        {
            const ShellRun window = MeasureShellWindow(o, server);
            std::cout << "round " << round << ": shell window idle: " << (window.ok ? "" : "FAILED ")
                      << Fixed(window.value, 2) << " % of a core" << std::endl;
            failures += !window.ok;
            windows.push_back(window.value);
            // The same on the same server for a bare contenteditable view with the keyboard in it:
            // what any focused editable page costs there (its caret blinks too).
            const DialogRun bare = MeasureDialog(o, QStringLiteral("bare"), 1, server.Display());
            std::cout << "round " << round << ": bare view window idle: " << (bare.ok ? "" : "FAILED ")
                      << Fixed(bare.idlePercent, 2) << " % of a core" << std::endl;
            failures += !bare.ok;
            bareWindows.push_back(bare.idlePercent);
        }
    }

    // Ratios within each round, then their median.
    auto ratio = [](const std::vector<DialogRun>& a, const std::vector<DialogRun>& b, auto figure)
    {
        std::vector<double> r;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (figure(b[i]) > 0)
                r.push_back(figure(a[i]) / figure(b[i]));
        return Median(r);
    };
    auto median = [](const std::vector<DialogRun>& runs, auto figure)
    {
        std::vector<double> v;
        for (const DialogRun& r : runs)
            v.push_back(figure(r));
        return Median(v);
    };
    const auto bringUp = [](const DialogRun& r) { return r.bringUpMs; };
    const auto pss = [](const DialogRun& r) { return r.usage.pssMiB; };
    const auto own = [](const DialogRun& r) { return r.usage.privateMiB; };
    const auto peak = [](const DialogRun& r) { return r.usage.peakRssMiB; };
    const auto idle = [](const DialogRun& r) { return r.idlePercent; };

    std::cout
        << "\n| views | bring-up editors / bare (ms) | ratio | PSS editors / bare (MiB) | ratio | private "
           "dirty "
           "editors / bare (MiB) | ratio | peak RSS editors / bare (MiB) | ratio | idle CPU editors / bare "
           "(% of a core) |\n"
           "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const int size : o.sizes)
    {
        const auto& e = dialogs[size][QStringLiteral("editors")];
        const auto& b = dialogs[size][QStringLiteral("bare")];
        std::cout << "| " << size << " | " << Fixed(median(e, bringUp), 0) << " / "
                  << Fixed(median(b, bringUp), 0) << " | " << Fixed(ratio(e, b, bringUp), 2) << " | "
                  << Fixed(median(e, pss), 1) << " / " << Fixed(median(b, pss), 1) << " | "
                  << Fixed(ratio(e, b, pss), 2) << " | " << Fixed(median(e, own), 1) << " / "
                  << Fixed(median(b, own), 1) << " | " << Fixed(ratio(e, b, own), 2) << " | "
                  << Fixed(median(e, peak), 1) << " / " << Fixed(median(b, peak), 1) << " | "
                  << Fixed(ratio(e, b, peak), 2) << " | " << Fixed(median(e, idle), 2) << " / "
                  << Fixed(median(b, idle), 2) << " |\n";
    }
    // What each view after the first adds: (figure of n - figure of 1) / (n - 1), within each round,
    // in PSS and in private dirty memory.
    if (std::find(o.sizes.begin(), o.sizes.end(), 1) != o.sizes.end())
    {
        std::cout << "\n| views | PSS of a further editor / bare view (MiB) | ratio | private dirty of a "
                     "further editor / bare view (MiB) | ratio |\n|---|---|---|---|---|\n";
        for (const int size : o.sizes)
        {
            if (size == 1)
                continue;
            std::cout << "| " << size;
            for (const auto& figure : {std::function<double(const DialogRun&)>(pss), {own}})
            {
                std::vector<double> further[2], ratios;
                for (std::size_t i = 0; i < static_cast<std::size_t>(o.rounds); ++i)
                {
                    double added[2] = {0, 0};
                    for (int k = 0; k < 2; ++k)
                    {
                        const auto& runs = dialogs[size][kinds[k]];
                        const auto& ones = dialogs[1][kinds[k]];
                        if (i < runs.size() && i < ones.size())
                            added[k] = (figure(runs[i]) - figure(ones[i])) / (size - 1);
                        further[k].push_back(added[k]);
                    }
                    if (added[0] > 0)
                        ratios.push_back(added[1] / added[0]);
                }
                std::cout << " | " << Fixed(Median(further[1]), 1) << " / " << Fixed(Median(further[0]), 1)
                          << " | " << Fixed(Median(ratios), 2);
            }
            std::cout << " |\n";
        }
    }
    std::cout << "\n| shell | median |\n|---|---|\n"
              << "| waiting ({\"wait\": " << o.waitMs << "}), % of a core | " << Fixed(Median(waits), 2)
              << " |\n"
              << "| typing at the end of " << o.lines << " lines, keys/s | " << Fixed(Median(typing), 0)
              << " |\n";
    if (!windows.empty())
        std::cout << "| editor window idle on a bare X server, % of a core | " << Fixed(Median(windows), 2)
                  << " |\n"
                  << "| bare contenteditable window idle there, the keyboard in it, % of a core | "
                  << Fixed(Median(bareWindows), 2) << " |\n";
    std::cout << std::flush;
    if (failures > 0)
        std::cerr << "wysiwyg-dialog-bench: " << failures << " runs failed" << std::endl;
    return failures > 0 ? 1 : 0;
}

std::optional<std::vector<int>> Sizes(const QString& text)
{
    std::vector<int> sizes;
    for (const QString& word : text.split(u','))
    {
        bool ok = false;
        const int n = word.toInt(&ok);
        if (!ok || n < 1 || n > 100)
            return std::nullopt;
        sizes.push_back(n);
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.push_back(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Bring-up, memory and idle CPU of editor blocks in a dialog "
                       "against bare views, and the host shell's speed."));
    parser.addHelpOption();
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Rounds (default 5)."),
                                    QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption sizes(QStringLiteral("sizes"),
                                   QStringLiteral("Views in the dialog (default 1,5,20)."),
                                   QStringLiteral("N,..."), QStringLiteral("1,5,20"));
    const QCommandLineOption idleMs(QStringLiteral("idle-ms"),
                                    QStringLiteral("Idle stretch measured (default 3000)."),
                                    QStringLiteral("MS"), QStringLiteral("3000"));
    const QCommandLineOption waitMs(QStringLiteral("wait-ms"),
                                    QStringLiteral("The shell's wait (default 5000)."), QStringLiteral("MS"),
                                    QStringLiteral("5000"));
    const QCommandLineOption keys(QStringLiteral("keys"),
                                  QStringLiteral("Keys the shell types (default 200)."), QStringLiteral("N"),
                                  QStringLiteral("200"));
    const QCommandLineOption lines(QStringLiteral("lines"),
                                   QStringLiteral("Lines of the text the shell types into (default 100)."),
                                   QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption shell(QStringLiteral("shell"),
                                   QStringLiteral("The host shell (default: this build's)."),
                                   QStringLiteral("PATH"), QStringLiteral(WYSIWYG_BENCH_SHELL));
    const QCommandLineOption noWindow(QStringLiteral("no-window"),
                                      QStringLiteral("Leaves out the shell's window on a bare X server."));
    const QCommandLineOption trace(
        QStringLiteral("trace"), QStringLiteral("Prints the time line of one dialog of each kind instead."));
    const QCommandLineOption fonts(QStringLiteral("fonts"),
                                   QStringLiteral("test: the project's test fonts (default); machine: the "
                                                  "machine's own font configuration."),
                                   QStringLiteral("test|machine"), QStringLiteral("test"));
    const QCommandLineOption child(QStringLiteral("child"), QStringLiteral("Internal: the measured dialog."),
                                   QStringLiteral("editors|bare"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("Internal: views in it."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions(
        {rounds, sizes, idleMs, waitMs, keys, lines, shell, noWindow, trace, fonts, child, count});
    if (!parser.parse(words))
    {
        std::cerr << "wysiwyg-dialog-bench: " << parser.errorText().toStdString() << std::endl;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
    {
        std::cout << parser.helpText().toStdString();
        return 0;
    }
    if (parser.isSet(child))
        return RunMeasuredDialog(parser.value(child), std::max(1, parser.value(count).toInt()),
                                 parser.isSet(trace));

    Options o;
    const auto chosenSizes = Sizes(parser.value(sizes));
    bool ok[5] = {};
    o.rounds = parser.value(rounds).toInt(&ok[0]);
    o.idleMs = parser.value(idleMs).toInt(&ok[1]);
    o.waitMs = parser.value(waitMs).toInt(&ok[2]);
    o.keys = parser.value(keys).toInt(&ok[3]);
    o.lines = parser.value(lines).toInt(&ok[4]);
    const QString fontsChosen = parser.value(fonts);
    g_machineFonts = fontsChosen == QStringLiteral("machine");
    if (!chosenSizes || !std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) ||
        (!g_machineFonts && fontsChosen != QStringLiteral("test")) || o.rounds < 1 || o.idleMs < 100 ||
        o.waitMs < 100 || o.keys < 1 || o.lines < 1)
    {
        std::cerr << "wysiwyg-dialog-bench: unusable argument (see --help)" << std::endl;
        return 2;
    }
    o.sizes = *chosenSizes;
    o.shell = parser.value(shell);
    o.window = !parser.isSet(noWindow);
    o.trace = parser.isSet(trace);
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    o.self = n > 0 ? QString::fromLocal8Bit(path, static_cast<qsizetype>(n)) : words.front();
    QCoreApplication app(argc, argv);
    return o.trace ? RunTrace(o) : RunBenchmark(o);
}
