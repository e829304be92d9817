// wysiwyg-host: the host shell. Builds a dialog with one editor block bound to a builder property
// and shows it in a window, or runs headless (--offscreen, or when there is no display). A script
// drives it one command per line; output is one JSON object per line on standard output.
//
// Usage: wysiwyg-host [--offscreen] [--text FILE] [--style KeyIn|Wide|Multiline] [--edit]
//                     [--script FILE|-] [--screenshot FILE.png] [--host reference|none]
// Exit: 0 when the script ran, 1 when a command failed, 2 for unusable arguments or an unreadable
// script line.

#include "ShellScript.hxx"
#include "ShellSession.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"

#include <QApplication>
#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace
{

using nlohmann::json;
using wysiwyg_host::ShellOptions;

void Emit(const json& line)
{
    // Replace rather than throw on text that is not UTF-8.
    std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
}

int Usage(const std::string& why)
{
    Emit({{"error", why}});
    std::cerr << "usage: wysiwyg-host [--offscreen] [--text FILE] [--style KeyIn|Wide|Multiline] [--edit]\n"
                 "                    [--script FILE|-] [--screenshot FILE.png] [--host reference|none]\n";
    return 2;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    lines.clear();
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty())
        lines.emplace_back();
    return true;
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
    ShellOptions options;
    std::string scriptPath, screenshotPath;
    // The host application behind the block: the reference host (docs/markup.md), or none.
    std::string hostApplication = "reference";
    bool offscreen = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto value = [&](std::string& into)
        {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--offscreen")
            offscreen = true;
        else if (arg == "--edit")
            options.edit = true;
        else if (arg == "--text")
        {
            if (!value(v) || !ReadLines(v, options.lines))
                return Usage("--text needs a readable file");
        }
        else if (arg == "--style")
        {
            if (!value(v))
                return Usage("--style needs KeyIn, Wide or Multiline");
            if (v == "KeyIn")
                options.style = 0;
            else if (v == "Wide")
                options.style = 1;
            else if (v == "Multiline")
                options.style = 2;
            else
                return Usage("--style needs KeyIn, Wide or Multiline, not " + v);
        }
        else if (arg == "--script")
        {
            if (!value(scriptPath))
                return Usage("--script needs a file or -");
        }
        else if (arg == "--screenshot")
        {
            if (!value(screenshotPath))
                return Usage("--screenshot needs a file");
        }
        else if (arg == "--host")
        {
            if (!value(hostApplication) || (hostApplication != "reference" && hostApplication != "none"))
                return Usage("--host needs reference or none");
        }
        else
            return Usage("unknown argument " + arg);
    }

    // Declared before the session so that it outlives the block it is attached to.
    wysiwyg_reference::ReferenceHost referenceHost;
    if (hostApplication == "reference")
        options.attachHost = [&referenceHost](Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
        { referenceHost.AttachTo(editor); };

    std::ifstream scriptFile;
    std::istream* script = nullptr;
    if (scriptPath == "-")
        script = &std::cin;
    else if (!scriptPath.empty())
    {
        scriptFile.open(scriptPath, std::ios::binary);
        if (!scriptFile)
            return Usage("cannot read the script " + scriptPath);
        script = &scriptFile;
    }

    options.headless = offscreen || !HasDisplay();
    if (options.headless)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a screen the engine's and the platform's notes about graphics say nothing useful.
        if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
            qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;qt.webenginecontext.*=false");
    }
    Vosk::QtHost::PrepareWebEngineProcess();

    const std::string executableDir = [&]
    {
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        std::string exe = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv[0]);
        return exe.substr(0, exe.find_last_of('/'));
    }();
    Vosk::QtHost::EnsureBaseDirectory(BaseDirectoryCandidates(executableDir));

    QApplication app(argc, argv);
    Vosk::QtHost::PrepareWebEngineGraphics();
    Vosk::QtHost::QtHostServices services;
    wysiwyg_host::ShellSession session(options);
    std::string why;
    if (!session.Start(why))
    {
        Emit({{"error", why}});
        return 1;
    }

    int status = 0;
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

    if (status == 0 && !screenshotPath.empty() && !session.Screenshot(screenshotPath, why))
    {
        Emit({{"error", why}});
        status = 1;
    }
    session.Close();
    return status;
}
