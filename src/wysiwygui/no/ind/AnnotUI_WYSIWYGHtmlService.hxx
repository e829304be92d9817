#pragma once
// The editor page's builder and the script commands the native side runs in the page.

#include "vosk/UString.hxx"

#include <cstddef>

namespace Vosk::UI::Comp
{
class HtmlView;
}

namespace Vosk::AnnotUI
{

class WYSIWYGHtmlElementData;

class WYSIWYGHtmlService
{
public:
    WYSIWYGHtmlService() = delete;

    // --- page assembly ---------------------------------------------------------------------
    // The whole editor page, generated once per process.
    static UString GetHtmlPage();
    // The two external script elements of the page's head.
    static UString GetScriptsHeader();
    // Loads the page (or the debug page while the "WYSIWYG Visualizer" flag is on) into the view.
    static void ShowHtmlPage(UI::Comp::HtmlView* htmlView);
    // A script that loads the machine's font faces the document does not have yet.
    static UString GetFontFacesScript();
    // One element-update fragment for the context-menu element; select it (true) or extend the
    // selection over it (false).
    static UString GetHtmlElementUpdateScript(const WYSIWYGHtmlElementData& data, bool selectElement);
    // The script that rewrites (and may duplicate) the element a context menu was opened on.
    static UString GetContextMenuActionScript(const WYSIWYGHtmlElementData& data);

    // The host's installation directory ("ZEBO_BASE_DIR"), read once per process.
    static UString GetInstallationDirectory();

    // --- debug aids ------------------------------------------------------------------------
    // The page with every inline script moved into the debug script file, which it loads instead;
    // writes that file. Script elements that stand in scriptsHeader stay.
    static UString GetDebugHtmlPage(const UString& page, const UString& scriptsHeader);
    // Replaces the debug script file with the script text.
    static void WriteDebugScriptFile(const UString& script);
    // Where the debug script file is written: WYSIWYGDebug.js in the temporary directory.
    static UString GetDebugScriptPath();
    // The first opening text at or after start, or npos. block becomes the text from that opening up
    // to and including the first closing text after it, or empty when no closing text follows.
    static std::size_t FindTaggedBlock(const UString& text, std::size_t start, const UString& opening,
                                       const UString& closing, UString& block);
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // --- escaping --------------------------------------------------------------------------
    // Rewrites text so that it can stand between double quotes or apostrophes in a generated script
    // and the script's string literal then holds exactly the original text.
    static void EscapeScriptString(UString& text);

    // --- script commands -------------------------------------------------------------------

    // --- end of script commands -----------------------------------------------------------
};

} // namespace Vosk::AnnotUI
