// Prints the editor page exactly as the library shows it, so that tests and people can look at it.
//
// Usage: wysiwyg-page [--debug] [--font-faces]
//   (no option)   the page; its base URL comes from ZEBO_BASE_DIR
//   --debug       the debug page, and writes its script file WYSIWYGDebug-XXXXXX.js into the temporary
//                 directory ($TMPDIR or /tmp); the file's path goes to standard error
//   --font-faces  the font-face script for the machine's fonts

#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <cstring>
#include <iostream>

using Service = Vosk::AnnotUI::WYSIWYGHtmlService;

int main(int argc, char** argv)
{
    bool debug = false;
    bool fontFaces = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--debug") == 0)
            debug = true;
        else if (std::strcmp(argv[i], "--font-faces") == 0)
            fontFaces = true;
        else
        {
            std::cerr << "usage: wysiwyg-page [--debug] [--font-faces]\n";
            return 2;
        }
    }
    if (debug && fontFaces)
    {
        std::cerr << "wysiwyg-page: --debug and --font-faces exclude each other\n";
        return 2;
    }
    if (fontFaces)
    {
        std::cout << Service::GetFontFacesScript() << '\n';
    }
    else if (debug)
    {
        std::cout << Service::GetDebugHtmlPage(Service::GetHtmlPage(), Service::GetScriptsHeader());
        std::cerr << Service::GetDebugScriptPath() << '\n';
    }
    else
    {
        std::cout << Service::GetHtmlPage();
    }
    return std::cout.good() ? 0 : 1;
}
