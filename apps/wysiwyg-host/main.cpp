// wysiwyg-host: the host shell. Builds a dialog with one editor block bound to a builder property
// and shows it in a window, or runs headless (--offscreen, or when there is no display). A script
// drives it one command per line; output is one JSON object per line on standard output.
//
// Usage: wysiwyg-host [--offscreen] [--text FILE] [--style KeyIn|Wide|Multiline] [--edit]
//                     [--script FILE|-] [--screenshot FILE.png] [--host reference|none] [--blocks N]
//                     [--verbose] [--record FILE] [--replay FILE] [--spelling locale|LANGUAGE|off]
//                     [--help] [--version]
// Exit: 0 when the script ran (or for --help and --version), 1 when a command failed, 2 for unusable
// arguments (one line on standard error) or an unreadable script line.

#include "ShellScript.hxx"
#include "ShellSession.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtSpelling.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwyg_reference/Spelling.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unistd.h>
#include <variant>

namespace
{

using nlohmann::json;
using wysiwyg_host::ShellOptions;

constexpr const char* kProgram = "wysiwyg-host";

void Emit(const json& line)
{
    // Replace rather than throw on text that is not UTF-8.
    std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

// Everything the command line asks for.
struct Arguments
{
    ShellOptions options;
    std::string scriptPath, screenshotPath; // local file names; "-" for the script on standard input
    std::string recordPath, replayPath;     // the macro journal written, the one played first
    bool offscreen = false;
    bool verbose = false;
    bool referenceHost = true;   // the reference host application behind the block (docs/markup.md)
    std::string remoteDebugging; // the engine's debugging server's "[ADDRESS:]PORT"; empty: none
    // Spelling with the reference host: the language ("en-US"), "locale" (the user's locale's,
    // English without a dictionary for it) or "off".
    std::string spelling = "locale";
};

// What parsing the command line ends in: the arguments to run with, or a text to print and the exit
// status (help and version on standard output with 0, an unusable argument on standard error with 2).
struct Finished
{
    std::string text;
    int status = 0;
};

std::string Quoted(const QString& path)
{
    return "\"" + path.toStdString() + "\"";
}

// Why the file cannot serve as the option's input, or nothing when it is a readable regular file.
std::optional<std::string> UnreadableFile(const char* option, const QString& path)
{
    const QFileInfo info(path);
    const std::string name = std::string(option) + " " + Quoted(path);
    if (!info.exists())
        return name + ": no such file";
    if (info.isDir())
        return name + ": is a directory, not a file";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return name + ": cannot be read (" + file.errorString().toStdString() + ")";
    return std::nullopt;
}

// The application text of a --text file: its lines as UTF-8, a carriage return before a line feed
// and a leading byte order mark dropped. Nothing when the file is not readable UTF-8 text (why then
// says so).
std::optional<std::vector<std::string>> ReadTextFile(const QString& path, std::string& why)
{
    if (const auto unreadable = UnreadableFile("--text", path))
    {
        why = *unreadable;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        why = "--text " + Quoted(path) + ": cannot be read (" + file.errorString().toStdString() + ")";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        why = "--text " + Quoted(path) + ": cannot be read (" + file.errorString().toStdString() + ")";
        return std::nullopt;
    }
    // Stateless: a sequence cut off at the end is an error, not a remainder kept for more input.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
    {
        why = "--text " + Quoted(path) + ": is not UTF-8 text";
        return std::nullopt;
    }
    std::vector<std::string> lines;
    QStringList split = text.split(u'\n');
    // A final line feed ends the last line rather than starting another.
    if (split.size() > 1 && split.back().isEmpty())
        split.removeLast();
    for (QString& line : split)
    {
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line.toStdString());
    }
    return lines;
}

std::string HelpText(QCommandLineParser& parser)
{
    // Parsed before the application object exists, which is where the parser finds the program's name.
    QString help = parser.helpText();
    help.replace(QStringLiteral("<executable_name>"), QString::fromUtf8(kProgram));
    help += QStringLiteral(
        "\nA script is one JSON command per line; each prints its output as one JSON object per line.\n"
        "Script commands (docs/architecture.md, \"The host shell\", describes them):\n"
        "  {\"type\": TEXT}                        a real key press for each character\n"
        "  {\"key\": NAME, \"ctrl\": B, \"shift\": B, \"alt\": B}   one real key press\n"
        "  {\"call\": OPERATION, \"lines\": [...], \"type\": N}   one of the block's operations\n"
        "  {\"focus\": B}                         the block gains or loses the keyboard focus\n"
        "  {\"js\": SOURCE}                        runs script in the page, prints {\"js\": value}\n"
        "  {\"clipboard\": TEXT}                   sets the system clipboard\n"
        "  {\"wait\": MS}                          waits\n"
        "  {\"print\": WHAT}                       prints {\"print\": WHAT, \"value\": ...}\n"
        "  {\"ime\": {\"preedit\": T, \"commit\": T, \"release\": KEY}}   an input method's event\n"
        "  {\"mouse\": \"down|up|move|click\", \"x\": N, \"y\": N, \"button\": \"left|right\"}\n"
        "  {\"drag\": {\"from\": [X, Y], \"to\": [X, Y]}}   a left-button drag\n"
        "  {\"block\": N}                         later commands act on block N (from 0)\n"
        "  {\"replay\": FILE}                      plays a macro journal into the dialog\n"
        "  {\"contextmenu\": true | {\"x\": N, \"y\": N}}   a right click; prints the menu's items\n"
        "  {\"menu\": LABEL, \"answer\": TEXT}       picks the open menu's item\n"
        "  {\"hover\": {\"x\": N, \"y\": N}}           rests the pointer on a page point\n"
        "  {\"screenshot\": FILE}                   writes a picture of the block's view, prints its size\n");
    const auto names = [](const std::vector<std::string>& list)
    {
        QStringList out;
        for (const std::string& n : list)
            out << QString::fromStdString(n);
        return out.join(QStringLiteral(", "));
    };
    help +=
        QStringLiteral("Operations without arguments: ") + names(wysiwyg_host::PlainCalls()) +
        QStringLiteral(".\nOperations with \"lines\": ") + names(wysiwyg_host::LineCalls()) +
        QStringLiteral(".\nWhat \"print\" knows: ") + names(wysiwyg_host::PrintTargets()) +
        QStringLiteral(
            ".\nExit status: 0 the script ran, 1 a command failed, 2 an unusable argument or script line.\n");
    return help.toStdString();
}

// Parses the command line without the application object: Qt's own options (-style, -platform, ...)
// are not the shell's, and the application object never sees the command line.
std::variant<Arguments, Finished> ParseArguments(int argc, char** argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.push_back(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The host shell: one dialog with the editor block, in a window or headless, driven by a "
        "script."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Prints this help and exits."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Prints the version and exits."));
    const QCommandLineOption offscreen(QStringLiteral("offscreen"),
                                       QStringLiteral("Runs headless, also when there is a display."));
    const QCommandLineOption text(
        QStringLiteral("text"),
        QStringLiteral("The initial application text: a UTF-8 file, one line per line."),
        QStringLiteral("FILE"));
    const QCommandLineOption style(QStringLiteral("style"),
                                   QStringLiteral("The block's presentation style (default KeyIn)."),
                                   QStringLiteral("KeyIn|Wide|Multiline"));
    const QCommandLineOption edit(QStringLiteral("edit"),
                                  QStringLiteral("The dialog edits an existing object."));
    const QCommandLineOption script(QStringLiteral("script"),
                                    QStringLiteral("Runs the script in FILE, or from standard input for -."),
                                    QStringLiteral("FILE|-"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Writes a picture of the window after the script."),
                                        QStringLiteral("FILE.png"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("The host application behind the block: the reference "
                                                 "host (default), or none for the bare block."),
                                  QStringLiteral("reference|none"));
    const QCommandLineOption blocks(
        QStringLiteral("blocks"),
        QStringLiteral("Shows N blocks in the dialog (default 1), each bound to its own builder property "
                       "(Text, Text1, ...); {\"block\": n} chooses the block later commands act on."),
        QStringLiteral("N"));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Lets the browser engine's and Qt's diagnostics through to standard error."));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Writes the macro journal of the run into FILE."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption replay(
        QStringLiteral("replay"),
        QStringLiteral("Plays the macro journal in FILE into the dialog before the script runs."),
        QStringLiteral("FILE"));
    const QCommandLineOption remoteDebugging(
        QStringLiteral("remote-debugging"),
        QStringLiteral("Opens the browser engine's remote-debugging (DevTools) server at PORT on the "
                       "loopback address, or at ADDRESS:PORT. Anyone who reaches it can run script in "
                       "the page. Without this option none is opened, whatever "
                       "QTWEBENGINE_REMOTE_DEBUGGING says."),
        QStringLiteral("[ADDRESS:]PORT"));
    const QCommandLineOption spelling(
        QStringLiteral("spelling"),
        QStringLiteral("Spelling with the reference host: checked in the language of the user's locale "
                       "(locale, the default; English without a dictionary for it), in LANGUAGE (a tag "
                       "such as en-US), or not at all (off)."),
        QStringLiteral("locale|LANGUAGE|off"));
    parser.addOptions({help, version, offscreen, text, style, edit, script, screenshot, host, blocks, verbose,
                       record, replay, remoteDebugging, spelling});

    auto unusable = [](const std::string& why) {
        return Finished{std::string(kProgram) + ": " + why + " (see --help)\n", 2};
    };
    if (!parser.parse(words))
        return unusable(parser.errorText().toStdString());
    if (parser.isSet(help))
        return Finished{HelpText(parser), 0};
    if (parser.isSet(version))
        return Finished{std::string(kProgram) + " " + WYSIWYG_HOST_VERSION + "\n", 0};
    if (!parser.positionalArguments().isEmpty())
        return unusable("unexpected argument " + Quoted(parser.positionalArguments().front()));

    Arguments a;
    a.offscreen = parser.isSet(offscreen);
    a.verbose = parser.isSet(verbose);
    a.options.edit = parser.isSet(edit);
    if (parser.isSet(style))
    {
        static const QStringList styles = {QStringLiteral("KeyIn"), QStringLiteral("Wide"),
                                           QStringLiteral("Multiline")};
        const QString v = parser.value(style);
        a.options.style = static_cast<int>(styles.indexOf(v));
        if (a.options.style < 0)
            return unusable("--style needs KeyIn, Wide or Multiline, not " + Quoted(v));
    }
    if (parser.isSet(host))
    {
        const QString v = parser.value(host);
        if (v != QStringLiteral("reference") && v != QStringLiteral("none"))
            return unusable("--host needs reference or none, not " + Quoted(v));
        a.referenceHost = v == QStringLiteral("reference");
    }
    if (parser.isSet(blocks))
    {
        bool number = false;
        const int n = parser.value(blocks).toInt(&number);
        if (!number || n < 1 || n > 20)
            return unusable("--blocks needs a number from 1 to 20, not " + Quoted(parser.value(blocks)));
        a.options.blocks = n;
    }
    if (parser.isSet(spelling))
    {
        const QString v = parser.value(spelling);
        static const QRegularExpression tag(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
        if (!tag.match(v).hasMatch())
            return unusable("--spelling needs locale, a language such as en-US, or off, not " + Quoted(v));
        a.spelling = v.toStdString();
    }
    if (parser.isSet(remoteDebugging))
    {
        const std::string v = parser.value(remoteDebugging).toStdString();
        if (!Vosk::QtHost::IsRemoteDebuggingAddress(v))
            return unusable("--remote-debugging needs [ADDRESS:]PORT, not " +
                            Quoted(parser.value(remoteDebugging)));
        // A port alone is opened on the loopback address, not on every interface.
        a.remoteDebugging = v.find(':') == std::string::npos ? "127.0.0.1:" + v : v;
    }
    if (parser.isSet(text))
    {
        std::string why;
        auto lines = ReadTextFile(parser.value(text), why);
        if (!lines)
            return unusable(why);
        a.options.lines = std::move(*lines);
    }
    if (parser.isSet(script))
    {
        const QString path = parser.value(script);
        if (path != QStringLiteral("-"))
        {
            if (const auto why = UnreadableFile("--script", path))
                return unusable(*why);
        }
        a.scriptPath = QFile::encodeName(path).toStdString();
    }
    if (parser.isSet(screenshot))
        a.screenshotPath = QFile::encodeName(parser.value(screenshot)).toStdString();
    if (parser.isSet(record))
        a.recordPath = QFile::encodeName(parser.value(record)).toStdString();
    if (parser.isSet(replay))
    {
        const QString path = parser.value(replay);
        if (const auto why = UnreadableFile("--replay", path))
            return unusable(*why);
        a.replayPath = QFile::encodeName(path).toStdString();
        std::string why;
        if (!Vosk::UITools::MacroJournal::ReadFile(a.replayPath, why))
            return unusable("--replay " + Quoted(path) + ": " + why);
    }
    return a;
}

bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Where an installed shell finds the installation directory, then where the build laid it out.
std::vector<std::string> BaseDirectoryCandidates(const std::string& executableDir)
{
    return {executableDir + "/../share/wysiwygui", WYSIWYG_HOST_BUILD_BASE_DIR};
}

} // namespace

int main(int argc, char** argv)
{
    auto parsed = ParseArguments(argc, argv);
    if (const auto* finished = std::get_if<Finished>(&parsed))
    {
        (finished->status == 0 ? std::cout : std::cerr) << finished->text << std::flush;
        return finished->status;
    }
    Arguments& arguments = std::get<Arguments>(parsed);
    ShellOptions& options = arguments.options;
    // The single-line styles keep the first line of a text; nothing else says that the rest went.
    if (options.style != 2 && options.lines.size() > 1)
        std::cerr << kProgram << ": the " << (options.style == 1 ? "Wide" : "KeyIn")
                  << " style keeps only the first of the " << options.lines.size()
                  << " lines of --text (--style Multiline keeps them all)" << std::endl;

    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (arguments.scriptPath == "-")
        script = &std::cin;
    else if (!arguments.scriptPath.empty())
    {
        scriptFile.open(arguments.scriptPath, std::ios::binary);
        if (!scriptFile)
        {
            std::cerr << kProgram << ": --script \"" << arguments.scriptPath << "\": cannot be read\n";
            return 2;
        }
        script = &scriptFile;
    }

    options.headless = arguments.offscreen || !HasDisplay();
    if (options.headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the shell's own complaints; the engine's and Qt's only with --verbose.
    Vosk::QtHost::QuietenDiagnostics(arguments.verbose);
    Vosk::QtHost::PrepareWebEngineProcess(arguments.remoteDebugging);

    const std::string executableDir = [&]
    {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        std::string exe = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv[0]);
        return exe.substr(0, exe.find_last_of('/'));
    }();
    Vosk::QtHost::EnsureBaseDirectory(BaseDirectoryCandidates(executableDir));
    // The engine finds the spelling dictionaries from the start.
    const std::string dictionaries = wysiwyg_reference::Spelling::FindDictionariesDirectory(executableDir);
    Vosk::QtHost::PrepareSpellCheckDictionaries(dictionaries);

    // The application object gets the program's name alone, so that none of the shell's options is
    // read as one of Qt's (-style, -platform, ...).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;
    // Declared before the session so that it outlives the block it is attached to.
    wysiwyg_reference::ReferenceHost referenceHost;
    wysiwyg_reference::Spelling spelling(dictionaries,
                                         wysiwyg_reference::Spelling::DefaultPersonalListPath());
    const std::string spellingLanguage =
        !arguments.referenceHost || arguments.spelling == "off" ? std::string()
        : arguments.spelling == "locale"
            ? wysiwyg_reference::Spelling::LocaleLanguage(spelling.InstalledLanguages())
            : arguments.spelling;
    if (!spellingLanguage.empty())
        Vosk::QtHost::ConfigureSpellChecking({{"wysiwyg-drafting"}, spelling.KnownWords()});
    if (arguments.referenceHost)
        options.attachHost =
            [&referenceHost, &spelling, spellingLanguage](Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
        {
            referenceHost.AttachTo(editor);
            // The reference host's applications check spelling in the user's language.
            if (!spellingLanguage.empty())
                spelling.AttachTo(editor, {spellingLanguage});
            // The reference host's applications let the editor handle undo, redo and the word-wise
            // keys; the bare block reports them to the host as accelerators.
            editor.SetEditingKeysInEditor(true);
        };
    wysiwyg_host::ShellSession session(options);
    // "Edit Reference..." asks the session: a {"menu"} command's answer, or the user in a window.
    referenceHost.referencePrompt = [&session](const std::string& name, const std::string& value)
    { return session.AnswerPrompt("Edit Reference " + name, value); };
    std::string why;
    if (!arguments.recordPath.empty() && !session.StartRecording(arguments.recordPath, why))
    {
        std::cerr << kProgram << ": --record: " << why << "\n";
        return 2;
    }
    if (!session.Start(why))
    {
        Emit({{"error", why}});
        return 1;
    }

    int status = 0;
    if (!arguments.replayPath.empty())
    {
        std::vector<json> out;
        const bool ok = session.Replay(arguments.replayPath, out, why);
        for (const json& o : out)
            Emit(o);
        if (!ok)
        {
            Emit({{"error", "--replay: " + why}});
            status = 1;
        }
    }
    if (script)
    {
        int number = 0;
        for (std::string line; status == 0 && std::getline(*script, line);)
        {
            ++number;
            const wysiwyg_host::ParsedLine parsed = wysiwyg_host::ParseScriptLine(line);
            if (parsed.skip)
                continue;
            if (!parsed.command)
            {
                Emit({{"error", "script line " + std::to_string(number) + ": " + parsed.error},
                      {"line", number}});
                status = 2;
                break;
            }
            std::vector<json> out;
            const bool ok = session.Run(*parsed.command, out, why);
            for (const json& o : out)
                Emit(o);
            if (!ok)
            {
                Emit({{"error", "script line " + std::to_string(number) + ": " + why}, {"line", number}});
                status = 1;
            }
        }
    }
    else if (!options.headless)
        session.RunInteractively();

    if (status == 0 && !arguments.screenshotPath.empty() &&
        !session.Screenshot(arguments.screenshotPath, why))
    {
        Emit({{"error", why}});
        status = 1;
    }
    if (const auto* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro();
        status == 0 && macro && !macro->RecordingFailure().empty())
    {
        Emit({{"error", "--record: " + macro->RecordingFailure()}});
        status = 1;
    }
    session.Close();
    return status;
}
