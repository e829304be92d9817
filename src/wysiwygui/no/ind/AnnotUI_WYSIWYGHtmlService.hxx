#pragma once
// The editor page's builder and the script commands the native side runs in the page.

#include "vosk/Annot.hxx"
#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <cstddef>
#include <functional>
#include <vector>

namespace Vosk::UI::Comp
{
class HtmlView;
}
namespace Vosk::UITools
{
class IWebBrowser;
}

namespace Vosk::AnnotUI
{

class WYSIWYGHtmlElementData;
class IWYSIWYGSandBoxService;
struct TextFormatOptions;

class WYSIWYGHtmlService
{
public:
    WYSIWYGHtmlService() = delete;

    // --- page assembly ---------------------------------------------------------------------
    // The whole editor page, generated once per process.
    static UString GetHtmlPage();
    // The two external script elements of the page's head.
    static UString GetScriptsHeader();
    // The page's script and style elements carry this nonce, drawn once per process; its policy
    // runs no other script element and applies no other style element.
    static UString GetPageNonce();
    // The page's Content-Security-Policy (a meta element after its base): its own script and style
    // elements (by the nonce), the event handlers the page and the host's elements write (by their
    // texts' SHA-256: the body's Notify... handlers and NotifyContextMenu, NotifyMouseHover and
    // NotifyMouseOut with (event, this)), eval for the host's caret scripts, style attributes, and
    // font files by file URL; nothing else loads: no fetch, images, style sheets, frames, plugins,
    // workers or forms.
    static UString GetContentSecurityPolicy();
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
    // writes that file. Script elements that stand in scriptsHeader stay. When the file cannot be
    // written whole, the page as it is (its scripts inline).
    static UString GetDebugHtmlPage(const UString& page, const UString& scriptsHeader);
    // Writes the script text into a new debug script file, WYSIWYGDebug-XXXXXX.js in the temporary
    // directory: created exclusively under a name of its own (never a file or link another user
    // left there), readable and writable by this user alone. Answers its path, or empty (and no
    // file) when it could not be written whole.
    static UString WriteDebugScriptFile(const UString& script);
    // The debug script file written last by this process; empty before the first.
    static UString GetDebugScriptPath();
    // The first opening text at or after start, or npos. block becomes the text from that opening up
    // to and including the first closing text after it, or empty when no closing text follows.
    static std::size_t FindTaggedBlock(const UString& text, std::size_t start, const UString& opening,
                                       const UString& closing, UString& block);
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // --- escaping --------------------------------------------------------------------------
    // Rewrites text so that it can stand between double quotes or apostrophes in a generated script
    // and the script's string literal then holds exactly the original text. The result holds no
    // line break and no NUL character, so no C-string layer between here and the page can cut it.
    static void EscapeScriptString(UString& text);

    // The body HTML of lines of application text shown as plain text, without the host's HTML
    // generator: every line followed by "<br>". The host's escapes "$$", "$<" and "$>" show as the
    // character they stand for; every character that HTML would read as markup is written as a
    // character reference, so the page shows exactly the characters and the page's translation
    // gives the lines back. Spaces that HTML would collapse (at either end of a line, and runs)
    // are written as U+00A0, which the translation reads as a space. U+200B, the page's own
    // placeholder character, is not written.
    static UString GetPlainTextBodyHtml(const std::vector<UString>& lines);

    // --- script commands -------------------------------------------------------------------
    // Each command takes the page's browser first. Without a browser it reports the broken
    // assumption and sends nothing; otherwise it sends one command text through ExecuteScript.
    // Commands with a text argument send nothing for an empty text.

    // Sees every command before it runs; null unless the host sets it (borrowed).
    static IWYSIWYGSandBoxService* m_sandboxService;

    // Shows the command to the sandbox service, pauses macro playback and starts the command; the
    // page's completion resumes playback, then calls done (when given). False (nothing sent) without
    // a browser.
    static bool ExecuteScript(UITools::IWebBrowser* browser, const UString& script,
                              std::function<void()> done = nullptr);

    static void ApplyFraction(UITools::IWebBrowser* browser, Annot::FractionType type);
    // The multi-line presentation for Multiline, the single-line one for every other style.
    static void ConfigurePresentation(UITools::IWebBrowser* browser,
                                      UICompWYSIWYGTextEditor::PresentationStyle style);
    static void Copy(UITools::IWebBrowser* browser);
    static void Cut(UITools::IWebBrowser* browser);
    static void Delete(UITools::IWebBrowser* browser);
    static void Paste(UITools::IWebBrowser* browser);
    // Pastes, or inserts at the caret, HTML text.
    static void PasteHtml(UITools::IWebBrowser* browser, const UString& html);
    static void InsertAtCursorPosition(UITools::IWebBrowser* browser, const UString& html);
    // Wraps the selection in the elements of a JSON array of format specifications (or one
    // specification object), sent as the JSON written anew. A text that is not a JSON array or
    // object is reported and not sent.
    static void InsertAroundCursorPosition(UITools::IWebBrowser* browser, const UString& json);
    // Loads the machine's font faces the page does not have yet.
    static void LoadFontFaces(UITools::IWebBrowser* browser);
    // Rewrites the element a context menu was opened on (the page's context-menu action).
    static void PerformContextMenuAction(UITools::IWebBrowser* browser, const WYSIWYGHtmlElementData& data);
    static void PrintCustomValidation(UITools::IWebBrowser* browser);
    static void ReplayContextMenuMacro(UITools::IWebBrowser* browser, bool onSelection);
    static void ReplaySelectionMacro(UITools::IWebBrowser* browser, int anchorLine, int anchorOffset,
                                     int focusLine, int focusOffset);
    static void SelectAll(UITools::IWebBrowser* browser);
    // The name a screen reader gives the page's text box; the empty text takes the name away.
    static void SetAccessibleName(UITools::IWebBrowser* browser, const UString& name);
    // done (when given) runs once the page has run the command.
    static void SetFocus(UITools::IWebBrowser* browser, bool focus, std::function<void()> done = nullptr);
    // Applies the options' settings to the page's body.
    static void SetTextFormatOptions(UITools::IWebBrowser* browser, const TextFormatOptions& options);
    // Replaces the page's body and lets the page settle it (selecting everything when selectAll).
    static void SetBodyInnerHtml(UITools::IWebBrowser* browser, const UString& html, bool selectAll);
    static void UpdateDisplay(UITools::IWebBrowser* browser);
    // The page's edit history: undo or redo one step (nothing when there is none), and, before the
    // block sets back the body of an edit it refused, forget what that edit did to the history.
    static void Undo(UITools::IWebBrowser* browser);
    static void Redo(UITools::IWebBrowser* browser);
    static void DropRejectedEdit(UITools::IWebBrowser* browser);
    // Before the block sets back the body the page itself reported (an emptied page's line break):
    // the page's edit history goes on.
    static void KeepEditHistory(UITools::IWebBrowser* browser);
    // Whether the page handles Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the word-wise keys itself (true) or
    // reports them as accelerators (false, the page's default).
    static void ConfigureEditingKeys(UITools::IWebBrowser* browser, bool inEditor);
    // Whether the engine checks the spelling of the page's text (the text box's spellcheck
    // attribute; false, the page's default).
    static void ConfigureSpellCheck(UITools::IWebBrowser* browser, bool check);
    // Replaces the word the last right click was on with the replacement, keeping its characters'
    // formats, and reports the edit; nothing when the page no longer holds that word there (or
    // either text is empty).
    static void ReplaceSpellingWord(UITools::IWebBrowser* browser, const UString& word,
                                    const UString& replacement);

    // --- end of script commands -----------------------------------------------------------
};

} // namespace Vosk::AnnotUI
