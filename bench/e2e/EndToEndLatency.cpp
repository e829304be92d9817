// End-to-end keystroke latency through the Qt host: from the key event handed to the focused widget
// to the block's uncommitted application text holding the typed character, against a floor built in
// the same program (FloorPage: a bare editable page in the same kind of view that sends its innerHTML
// over Qt WebChannel on every input). By default the floor's message is as long as the block's
// report (measured first, one key typed in the block at each size), so that the channel carries the
// same amount for both; --floor body sends the body's innerHTML alone.
//
// Both hold the same lines with the caret at the end of the last one; the same keys are typed there.
// Each key is timed on its own: after it, the page is let settle (a round trip through the page)
// before the next key goes. The two take turns within each round (the order alternates), and the
// table shows the median over the rounds of each round's figures and of the ratio within the round.
//
//   wysiwygui_e2e_latency [--sizes 1,100,1000,5000] [--keys 200] [--rounds 3] [--warmup 10]
//                         [--host reference|none] [--floor same-size|body] [--json FILE]

#include "FloorPage.hxx"
#include "vosk/CustomMacro.hxx"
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
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;
using nlohmann::json;

// Generous bounds that only keep a broken page from hanging the benchmark; they measure nothing.
constexpr qint64 kBound = 60000;

// Sleeps between events: a loop over processEvents with a time limit would spin the host's UI thread,
// which then competes with the engine's processes for the machine.
bool WaitFor(const std::function<bool()>& condition, qint64 bound = kBound)
{
    // Callers take false as the condition not having come true in time.
    return Vosk::QtHost::RunEventsUntil(condition, bound);
}

double Milliseconds(Clock::duration d)
{
    // A duration counted in double keeps the fraction: 1500 microseconds give 1.5, where a cast to
    // whole milliseconds would give 1.
    return std::chrono::duration<double, std::milli>(d).count();
}

// Line i of the text: words, accents, a character outside the basic plane, single spaces.
std::string BenchLine(int i)
{
    return std::to_string(i + 1) + ". Größe Ø 12,5 mm \"café\" & Bohrung 😀 Seite A";
}

// The keys typed: a sentence with spaces, one character a key.
const std::string kSentence = "Quick brown fox jumps over 12 lazy dogs, then 3 more. ";

// Sends press and release straight to target with sendEvent, which returns once the handlers have
// run, so both events can live on the stack. The text keeps the character as typed while the key
// code comes from its upper case: 'q' gives 0x51, the value of Qt::Key_Q, with the text "q". No
// modifier is set, not even for a capital.
void Press(QWidget* target, QChar character)
{
    const QString text(character);
    const int key = character == ' ' ? Qt::Key_Space : static_cast<int>(character.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// Makes the window active and gives the view the keyboard focus (a bare X server or the offscreen
// platform have no window manager to activate it).
QWidget* FocusView(QWidget& window, QWebEngineView& view)
{
    // The steps depend on each other: the window is activated once it is exposed, and the view
    // asks for the focus once the window is active. A wait that runs out is not treated as a
    // failure here.
    WaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000);
    window.activateWindow();
    WaitFor([&] { return window.isActiveWindow(); }, 10000);
    view.setFocus();
    // isAncestorOf is false for the view itself, so this waits until a widget inside the view, the
    // one that takes the page's input, has the focus.
    WaitFor([&] { return QApplication::focusWidget() && view.isAncestorOf(QApplication::focusWidget()); },
            10000);
    // Key events have to reach the widget that holds the focus; the view stands in when no widget
    // has it.
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : &view;
}

// Median and 95th percentile of one run's key latencies, in milliseconds.
struct Figures
{
    double p50 = 0;
    double p95 = 0;
};

// Nearest-rank percentile: sorts its own copy and returns a measured value, without interpolating.
// With 200 samples and p = 95, ceil(190) - 1 = 189 picks the 190th smallest; with 3 samples and p
// = 50, ceil(1.5) - 1 = 1 picks the middle one. An empty input gives 0.
double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // The lower bound of 0 matters for p = 0, where the formula gives -1, a value that must not
    // reach the unsigned cast.
    const auto rank = static_cast<std::size_t>(std::max(0.0, std::ceil(p / 100 * samples.size()) - 1));
    return samples[std::min(rank, samples.size() - 1)];
}

Figures FiguresOf(const std::vector<double>& samples)
{
    return {Percentile(samples, 50), Percentile(samples, 95)};
}

// For an even count this is the lower of the two middle values, not their mean: 4 values give
// ceil(2) - 1 = 1, the second smallest.
double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 50);
}

// The editor block in a dialog, as the host shell builds it, with the reference host attached.
class BlockDialog
{
public:
    BlockDialog(const std::vector<std::string>& lines, bool referenceHost) : m_lineCount(lines.size())
    {
        Vosk::UITools::WebInterfaceCustomMacro::SetJournalActive(true);
        Vosk::Property::List list(1);
        for (const auto& l : lines)
            list.SetValue(std::make_unique<Vosk::Property::UtfString>(Vosk::UString(l)));
        m_builder.SetProperty("Text", Vosk::Property::Array(std::move(list)));
        m_commandComponent.set_edit_state(&m_editState);
        m_command.set_component(&m_commandComponent);
        wysiwyg_reference::BlockInDialog setup;
        setup.dialog = &m_dialog;
        setup.builder = &m_builder;
        setup.command = &m_command;
        setup.componentId = "wysiwyg_bench_text";
        setup.style = Editor::Multiline;
        if (referenceHost)
            setup.prepare = [this](Editor& editor) { m_referenceHost.AttachTo(editor); };
        m_editor = wysiwyg_reference::CreateBlockInDialog(setup);
        if (!m_editor)
            return;
        m_view = m_editor->GetBrowserComponent();
        if (!m_view)
            return;
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_host = std::make_unique<Vosk::QtHost::QtWebAppHost>(m_view, m_window.get());
        layout->addWidget(m_host->View());
        m_window->resize(480, 260);
        m_items = std::make_unique<Vosk::MT::DialogItems>(m_dialog.GetDialogData());
        m_host->DescribeItem(*m_items);
        m_host->Bridge()->SetMessageObserver(
            [this](const Vosk::QtHost::QtWebChannelBridge::PageMessage& m)
            {
                const Clock::time_point at = Clock::now();
                if (m.json.rfind("{\"EventType\":\"OnKeystroke\"", 0) == 0 && m.delivered)
                {
                    m_lastKeystroke = at;
                    m_lastMessageSize = static_cast<std::size_t>(
                        QString::fromUtf8(m.json.data(), static_cast<qsizetype>(m.json.size())).size());
                    ++m_keystrokes;
                }
            });
    }

    // Closes the host while the editor and its web view component still exist, then destroys the
    // editor. The host object goes before the window, because its widget sits in the window's
    // layout and a QWidget deletes its children.
    ~BlockDialog()
    {
        if (m_host)
            m_host->Close();
        if (m_editor)
            m_editor->destroy();
        m_host.reset();
        m_window.reset();
    }
    // The message observer captures this, and the editor was given the addresses of members, so
    // the object has to stay where it was built.
    BlockDialog(const BlockDialog&) = delete;
    BlockDialog& operator=(const BlockDialog&) = delete;

    bool Start(std::string& why)
    {
        if (!m_host)
        {
            why = "the editor block could not be built";
            return false;
        }
        m_window->show();
        m_editor->dialog_post_constructor(m_dialog.GetDialogData());
        if (!WaitFor([&] { return m_host->IsPageInitialised() && !m_host->Browser()->IsLoading(); }))
        {
            why = "the editor page did not start";
            return false;
        }
        m_target = FocusView(*m_window, *m_host->View());
        if (!Vosk::QtHost::RunScriptAndWait(*m_host->Browser(), "SetFocus(); SetCursorLast();", kBound) ||
            !Settle())
        {
            why = "the editor page did not take the caret";
            return false;
        }
        return true;
    }

    // One key: the time from the key event to the block's uncommitted text holding it.
    std::optional<double> Type(QChar character)
    {
        // Read before the key goes out, so that an answer handled while Press is still running is
        // noticed as well.
        const std::size_t before = m_keystrokes;
        const Clock::time_point start = Clock::now();
        Press(m_target, character);
        if (!WaitFor([&] { return m_keystrokes != before; }))
            return std::nullopt;
        // Uses the time stamped in the observer rather than the moment WaitFor returns, which
        // would add the delay of waking up.
        const double latency = Milliseconds(m_lastKeystroke - start);
        // The text the block holds now ends with the typed character.
        const auto text = m_editor->GetUncommittedApplicationText();
        // Typing adds no line break, so the line count must be the one the block was built with.
        // Comparing one byte at the end is enough because the characters of kSentence are all
        // ASCII.
        if (text.size() != m_lineCount || text.empty() || text.back().str().empty() ||
            text.back().str().back() != character.toLatin1())
        {
            std::cerr << "wysiwygui_e2e_latency: after '" << character.toLatin1() << "' the text has "
                      << text.size() << " lines (" << m_lineCount << " expected), the last \""
                      << (text.empty() ? std::string() : text.back().str()) << "\"\n";
            return std::nullopt;
        }
        // The latency is already fixed here, so settling is not part of it; it only keeps work
        // left over from this key out of the next one's time.
        if (!Settle())
            return std::nullopt;
        return latency;
    }

    // The length of the last "OnKeystroke" message, in UTF-16 code units.
    std::size_t LastMessageSize() const { return m_lastMessageSize; }

private:
    // Sends a sentinel through the page and runs events until its answer comes back; false when
    // none came.
    bool Settle()
    {
        bool answered = false;
        m_host->Sentinel([&answered] { answered = true; });
        return WaitFor([&] { return answered; });
    }

    Vosk::UIFW::Dialog m_dialog;
    Vosk::UIFW::Builder m_builder;
    Vosk::UIFW::EditState m_editState{false};
    Vosk::UIFW::CommandComponent m_commandComponent;
    Vosk::UIFW::Command m_command;
    wysiwyg_reference::ReferenceHost m_referenceHost;
    Editor* m_editor = nullptr;
    Vosk::UIComp::HostInterop::UicompWebApp* m_view = nullptr;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Vosk::QtHost::QtWebAppHost> m_host;
    std::unique_ptr<Vosk::MT::DialogItems> m_items;
    QWidget* m_target = nullptr;
    std::size_t m_lineCount = 0;
    std::size_t m_keystrokes = 0;
    std::size_t m_lastMessageSize = 0;
    Clock::time_point m_lastKeystroke;
};

// The floor in its window: the same kind of view, its page sending its innerHTML on every input.
class FloorDialog
{
public:
    FloorDialog(const std::vector<std::string>& lines, std::size_t messageSize)
    {
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_floor = std::make_unique<wysiwyg_bench::FloorPage>(lines, m_window.get(), messageSize);
        layout->addWidget(m_floor->View());
        m_window->resize(480, 260);
    }

    bool Start(std::string& why)
    {
        m_window->show();
        if (!WaitFor([&] { return m_floor->IsReady(); }))
        {
            why = "the floor page did not start";
            return false;
        }
        // No script is needed to place the caret: the page sets its own selection before it
        // reports itself ready.
        m_target = FocusView(*m_window, *m_floor->View());
        return Settle();
    }

    // Counterpart of BlockDialog::Type, with the receiver's counter and time stamp in place of the
    // observer's. The arrival of a report is enough here; its text is not compared.
    std::optional<double> Type(QChar character)
    {
        const std::size_t before = m_floor->Reports();
        const Clock::time_point start = Clock::now();
        Press(m_target, character);
        if (!WaitFor([&] { return m_floor->Reports() != before; }))
            return std::nullopt;
        const double latency = Milliseconds(m_floor->LastReport() - start);
        if (!Settle())
            return std::nullopt;
        return latency;
    }

    // The length of the last message, in UTF-16 code units.
    std::size_t LastMessageSize() const { return static_cast<std::size_t>(m_floor->LastText().size()); }

private:
    bool Settle()
    {
        bool answered = false;
        m_floor->RoundTrip([&answered] { answered = true; });
        return WaitFor([&] { return answered; });
    }

    // Declared before m_floor and so destroyed after it. FloorPage does not delete its view; the
    // window does, as the view's Qt parent.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<wysiwyg_bench::FloorPage> m_floor;
    QWidget* m_target = nullptr;
};

// Works with either dialog class: it needs Start(why) and a Type(character) that returns an
// optional latency. One failed key discards the whole run, so a result always holds exactly the
// requested number of samples.
template <typename Dialog>
std::optional<std::vector<double>> Run(Dialog& dialog, int warmup, int keys, std::string& why)
{
    if (!dialog.Start(why))
        return std::nullopt;
    std::vector<double> samples;
    for (int i = 0; i < warmup + keys; ++i)
    {
        // The sentence has 54 characters and repeats, its final space separating the copies. With
        // a warm-up of 10, the first measured key is index 10, the 'n' of "brown", and index 54 is
        // 'Q' again.
        const QChar character = QChar(kSentence[static_cast<std::size_t>(i) % kSentence.size()]);
        const auto latency = dialog.Type(character);
        if (!latency)
        {
            why = "a key did not arrive as a change of the text";
            return std::nullopt;
        }
        // Warm-up keys are typed and checked like the others; only their times are dropped.
        if (i >= warmup)
            samples.push_back(*latency);
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Vosk::QtHost::QuietenDiagnostics(false);
    Vosk::QtHost::PrepareWebEngineProcess();
    Vosk::QtHost::EnsureBaseDirectory({WYSIWYG_BENCH_BASE_DIR});
    QApplication app(argc, argv);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;

    QCommandLineParser parser;
    parser.setApplicationDescription("End-to-end keystroke latency of the editor block against a bare page");
    parser.addHelpOption();
    const QCommandLineOption sizesOption("sizes", "Line counts, comma-separated.", "list", "1,100,1000,5000");
    const QCommandLineOption keysOption("keys", "Keys measured per run.", "count", "200");
    const QCommandLineOption roundsOption("rounds", "Rounds.", "count", "3");
    const QCommandLineOption warmupOption("warmup", "Keys typed before measuring.", "count", "10");
    const QCommandLineOption hostOption("host", "reference (default) or none.", "host", "reference");
    const QCommandLineOption floorOption(
        "floor", "same-size (default): the floor's message as long as the block's; body: its innerHTML.",
        "kind", "same-size");
    const QCommandLineOption jsonOption("json", "Also write the figures as JSON.", "file");
    parser.addOptions(
        {sizesOption, keysOption, roundsOption, warmupOption, hostOption, floorOption, jsonOption});
    parser.process(app);
    std::vector<int> sizes;
    for (const QString& s : parser.value(sizesOption).split(',', Qt::SkipEmptyParts))
        sizes.push_back(s.toInt());
    const int keys = parser.value(keysOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    const int warmup = parser.value(warmupOption).toInt();
    const bool referenceHost = parser.value(hostOption) != "none";
    const bool sameSize = parser.value(floorOption) == "same-size";
    if (sizes.empty() || keys <= 0 || rounds <= 0 || warmup < 0 ||
        (!sameSize && parser.value(floorOption) != "body"))
    {
        std::cerr << "wysiwygui_e2e_latency: unusable arguments\n";
        return 2;
    }

    json results = {{"keys", keys},
                    {"rounds", rounds},
                    {"host", referenceHost ? "reference" : "none"},
                    {"floor", sameSize ? "same-size" : "body"}};
    std::printf("| lines | block p50 / p95 ms | floor p50 / p95 ms | block / floor p50 | block / floor p95 | "
                "message block / floor (characters) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const int size : sizes)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < size; ++i)
            lines.push_back(BenchLine(i));
        std::vector<double> blockP50, blockP95, floorP50, floorP95, ratioP50, ratioP95;
        // The block's report at this size: two keys typed in a block of its own (the first key's report
        // can carry more).
        std::size_t messageSize = 0;
        if (sameSize)
        {
            BlockDialog probe(lines, referenceHost);
            std::string why;
            if (!Run(probe, 1, 1, why))
            {
                std::cerr << "wysiwygui_e2e_latency: block at " << size << " lines: " << why << "\n";
                return 1;
            }
            messageSize = probe.LastMessageSize();
        }
        std::size_t blockMessage = 0, floorMessage = 0;
        for (int round = 0; round < rounds; ++round)
        {
            std::optional<std::vector<double>> block, floor;
            std::string why;
            for (int turn = 0; turn < 2; ++turn)
            {
                if ((turn == 0) == (round % 2 == 0))
                {
                    BlockDialog dialog(lines, referenceHost);
                    block = Run(dialog, warmup, keys, why);
                    if (!block)
                    {
                        std::cerr << "wysiwygui_e2e_latency: block at " << size << " lines: " << why << "\n";
                        return 1;
                    }
                    blockMessage = dialog.LastMessageSize();
                }
                else
                {
                    FloorDialog dialog(lines, messageSize);
                    floor = Run(dialog, warmup, keys, why);
                    if (!floor)
                    {
                        std::cerr << "wysiwygui_e2e_latency: floor at " << size << " lines: " << why << "\n";
                        return 1;
                    }
                    floorMessage = dialog.LastMessageSize();
                }
            }
            const Figures b = FiguresOf(*block);
            const Figures f = FiguresOf(*floor);
            blockP50.push_back(b.p50);
            blockP95.push_back(b.p95);
            floorP50.push_back(f.p50);
            floorP95.push_back(f.p95);
            ratioP50.push_back(b.p50 / f.p50);
            ratioP95.push_back(b.p95 / f.p95);
        }
        const json entry = {{"blockP50", Median(blockP50)}, {"blockP95", Median(blockP95)},
                            {"floorP50", Median(floorP50)}, {"floorP95", Median(floorP95)},
                            {"ratioP50", Median(ratioP50)}, {"ratioP95", Median(ratioP95)},
                            {"blockMessage", blockMessage}, {"floorMessage", floorMessage}};
        results["sizes"][std::to_string(size)] = entry;
        std::printf("| %d | %.2f / %.2f | %.2f / %.2f | %.2f | %.2f | %zu / %zu |\n", size, Median(blockP50),
                    Median(blockP95), Median(floorP50), Median(floorP95), Median(ratioP50), Median(ratioP95),
                    blockMessage, floorMessage);
        std::fflush(stdout);
    }
    if (parser.isSet(jsonOption))
        std::ofstream(parser.value(jsonOption).toStdString()) << results.dump(2) << "\n";
    return 0;
}
