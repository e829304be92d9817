#pragma once
// The editor page's builder and the script commands the native side runs in the page.

#include "vosk/UString.hxx"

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

    // --- debug aids ------------------------------------------------------------------------
    static UString GetDebugHtmlPage(const UString& page, const UString& scriptsHeader);

    // --- escaping --------------------------------------------------------------------------
    // Rewrites text so that it can stand between double quotes or apostrophes in a generated script
    // and the script's string literal then holds exactly the original text.
    static void EscapeScriptString(UString& text);

    // --- script commands -------------------------------------------------------------------

    // --- end of script commands -----------------------------------------------------------
};

} // namespace Vosk::AnnotUI
