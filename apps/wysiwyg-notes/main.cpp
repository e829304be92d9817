// wysiwyg-notes: a small annotation-text editor on the editor block and the reference host. Opens a
// note (one application-text line per line, UTF-8), edits it in a dialog with a formatting toolbar,
// a symbols palette and fraction buttons, and saves it.
//
// Headless runs (--offscreen, or no display) for scripts and tests:
//   --sample-session   a short edit (end of text, typed words, focus out of the block), then OK,
//                      printing the application text, one line per line
//   --session FILE     runs the steps of FILE (JSON lines, see Session.hxx) on the window first
//   --finish ok|cancel how the dialog ends after the sample session (or right away without it)
//   --save-as FILE     then writes the note as File > Save As does
//   --screenshot FILE  then writes a PNG of the window
// --verbose lets the browser engine's and Qt's diagnostics through (they are quiet otherwise).
// A note's file that does not exist yet starts an empty note that File > Save writes there.
// Exit: 0 done, 1 the session failed, 2 unusable arguments or an unreadable note.

#include "NoteFile.hxx"
#include "NotesWindow.hxx"
#include "Session.hxx"
#include "SpellingMenu.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtSpelling.hxx"
#include "wysiwyg_reference/Spelling.hxx"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace
{

constexpr const char* kVersion = WYSIWYG_NOTES_VERSION;

bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int Refuse(const std::string& why)
{
    std::cerr << "wysiwyg-notes: " << why << std::endl;
    return 2;
}

void PrintLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::cout << line << '\n';
    std::cout.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Edits an annotation note (one line of application text per line, UTF-8).");
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption offscreen("offscreen", "Run without a window (also when there is no display).");
    const QCommandLineOption sample(
        "sample-session", "Run a short built-in edit, end the dialog and print the application text.");
    const QCommandLineOption session("session", "Run the steps of FILE (JSON lines) on the window first.",
                                     "FILE");
    const QCommandLineOption finish("finish", "End the dialog with ok or cancel (after the sample session).",
                                    "ok|cancel");
    const QCommandLineOption saveAs("save-as", "Then write the note to FILE.", "FILE");
    const QCommandLineOption screenshot("screenshot", "Then write a PNG picture of the window to FILE.",
                                        "FILE");
    const QCommandLineOption remoteDebugging(
        "remote-debugging",
        "Open the browser engine's remote-debugging (DevTools) server at PORT on the loopback address, or "
        "at ADDRESS:PORT. Anyone who reaches it can run script in the page. Without this option none is "
        "opened, whatever QTWEBENGINE_REMOTE_DEBUGGING says.",
        "[ADDRESS:]PORT");
    const QCommandLineOption verbose("verbose", "Show the browser engine's and Qt's diagnostics.");
    parser.addOptions({offscreen, session, sample, finish, saveAs, screenshot, verbose, remoteDebugging});
    parser.addPositionalArgument(
        "note", "The note's file; without one, or when it does not exist yet, the note starts empty.",
        "[note]");

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments))
        return Refuse(parser.errorText().toStdString());
    if (parser.isSet(helpOption) || parser.isSet(versionOption))
    {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName("wysiwyg-notes");
        QCoreApplication::setApplicationVersion(kVersion);
        if (parser.isSet(versionOption))
            parser.showVersion();
        parser.showHelp(0);
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Refuse("one note at a time");
    const QString finishWith = parser.isSet(finish) ? parser.value(finish) : QString();
    if (!finishWith.isEmpty() && finishWith != "ok" && finishWith != "cancel")
        return Refuse("--finish needs ok or cancel, not " + finishWith.toStdString());

    std::string debuggingAddress;
    if (parser.isSet(remoteDebugging))
    {
        debuggingAddress = parser.value(remoteDebugging).toStdString();
        if (!Vosk::QtHost::IsRemoteDebuggingAddress(debuggingAddress))
            return Refuse("--remote-debugging needs [ADDRESS:]PORT, not " + debuggingAddress);
        // A port alone is opened on the loopback address, not on every interface.
        if (debuggingAddress.find(':') == std::string::npos)
            debuggingAddress = "127.0.0.1:" + debuggingAddress;
    }

    const std::string sessionPath =
        parser.isSet(session) ? parser.value(session).toStdString() : std::string();
    if (parser.isSet(session) && access(sessionPath.c_str(), R_OK) != 0)
        return Refuse("cannot read the session " + sessionPath);

    std::vector<std::string> lines{""};
    std::string path;
    bool fromFile = false;
    if (!positional.isEmpty())
    {
        path = positional.front().toStdString();
        // A name that is nothing yet is a new note of that name; anything else must be readable.
        const QFileInfo info(positional.front());
        if (info.exists() || info.isSymLink())
        {
            std::string why;
            if (!wysiwyg_notes::ReadNote(path, lines, why))
                return Refuse(why);
            fromFile = true;
        }
    }

    const bool headless = parser.isSet(offscreen) || !HasDisplay();
    const bool scripted = parser.isSet(session) || parser.isSet(sample) || !finishWith.isEmpty() ||
                          parser.isSet(saveAs) || parser.isSet(screenshot);
    if (headless)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's start-up report and its notes about graphics and fonts say nothing a user of the
    // application needs; the application's own messages do not go through Qt's message handler.
    Vosk::QtHost::QuietenDiagnostics(parser.isSet(verbose));
    Vosk::QtHost::PrepareWebEngineProcess(debuggingAddress);
    const std::string executableDir = [&]
    {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        std::string p = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string(argv[0]);
        return p.substr(0, p.find_last_of('/'));
    }();
    // Where an installed application finds the installation directory, then where the build laid it out.
    Vosk::QtHost::EnsureBaseDirectory({executableDir + "/../share/wysiwygui", WYSIWYG_NOTES_BUILD_BASE_DIR});
    // The engine finds the spelling dictionaries from the start.
    const std::string dictionaries = wysiwyg_reference::Spelling::FindDictionariesDirectory(executableDir);
    Vosk::QtHost::PrepareSpellCheckDictionaries(dictionaries);

    QApplication app(argc, argv);
    QApplication::setApplicationName("wysiwyg-notes");
    QApplication::setApplicationVersion(kVersion);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;
    wysiwyg_notes::NotesSpelling::Install(dictionaries);
    wysiwyg_notes::NotesWindow window(lines, path, fromFile);
    std::string why;
    if (!window.Start(why))
        return Refuse(why), 1;

    if (!scripted)
    {
        if (headless)
            return Refuse("no display: use --sample-session, --finish, --save-as or --screenshot"), 1;
        return QApplication::exec();
    }

    auto fail = [&](const std::string& what)
    {
        std::cerr << "wysiwyg-notes: " << what << std::endl;
        return 1;
    };
    if (parser.isSet(session) && !wysiwyg_notes::RunSession(window, sessionPath, std::cout, why))
        return fail(why);
    if (parser.isSet(sample))
    {
        const std::vector<std::string> opened = window.BlockText();
        if (!window.Key("End", true, false, why) || !window.Type(" - CHECKED", why) ||
            !window.LeaveBlock(why))
            return fail(why);
        // The focus loss committed the edit into the block: from here only the undo mark brings
        // the opened text back.
        if (window.BlockText() == opened)
            return fail("the edit did not reach the block");
    }
    if (parser.isSet(sample) || !finishWith.isEmpty())
    {
        if (!(finishWith == "cancel" ? window.Cancel(why) : window.Ok(why)))
            return fail(why);
        PrintLines(window.ApplicationText());
    }
    if (parser.isSet(saveAs) && !window.SaveAs(parser.value(saveAs).toStdString(), why))
        return fail(why);
    if (parser.isSet(screenshot) && !window.Screenshot(parser.value(screenshot).toStdString(), why))
        return fail(why);
    return 0;
}
