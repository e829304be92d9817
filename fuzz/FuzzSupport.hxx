#pragma once
// What the fuzz targets share: a live block with a recording browser, the check that aborts the run
// with a message, and the HTML check of the reference host's output.
//
// The HTML check parses a text as the page's body content with an HTML5 parser (gumbo, the
// algorithm browsers follow), refuses every element and attribute the reference host does not write
// (and elements where it does not write them), and reads the tree back as the page's translator
// does: typed text escaped ("$" before "$", "<", ">"), no-break spaces as spaces, the page's
// placeholder U+200B dropped, an element's data-text and data-closure around its content, a
// non-editable element as its data-text alone, each <br> ending a line.

#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wysiwyg_fuzz
{

// Prints what broke, with the text it broke on, and aborts (libFuzzer keeps the input).
void Require(bool condition, const char* what, std::string_view detail = {});

// True when text is UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// True when UTF-8 text holds U+007F to U+009F or a non-character (U+FDD0 to U+FDEF, U+nFFFE,
// U+nFFFF). Browsers keep these characters in HTML; gumbo reads them as U+FFFD, so a check of the
// text read back leaves such text out.
bool HoldsCharacterGumboReplaces(std::string_view text);

// True when text holds a control character (U+0001 to U+001F, U+007F to U+009F). The generator
// writes drawings' letters with them raw, which browsers keep and gumbo does not: a check of the
// letters read back leaves such text out.
bool HoldsControl(std::string_view text);

// True when text can come back from the page exactly as checked: UTF-8 (the browser shows U+FFFD
// for other bytes), no NUL (the host's text ends there, the browser's HTML drops it) and nothing
// that HoldsCharacterGumboReplaces finds.
bool IsCheckableText(std::string_view text);

// The fuzzer's bytes as lines: split at every "\n".
std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size);

// A block with its view, a recording browser and the given application text; torn down with every
// record the host keeps of it (assertions, error-log lines, shown errors).
// Gives the block's view (its browser component, a web application) the browser; a block without one
// fails the run.
void GiveViewBrowser(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor, Vosk::UITools::IWebBrowser& browser);

// A new block in the dialog, bound to the builder's "Text" as the reference host brings one up (its
// component tree not made from the builder), multi-line through its own dialog property when asked,
// its view given the browser. The caller destroys and deletes it.
Vosk::AnnotUI::UICompWYSIWYGTextEditor& NewBlock(Vosk::UIFW::Dialog& dialog, Vosk::UIFW::Builder& builder,
                                                 Vosk::UITools::IWebBrowser& browser, bool multiline = false);

class LiveBlock
{
public:
    explicit LiveBlock(const std::vector<Vosk::UString>& text);
    ~LiveBlock();
    LiveBlock(const LiveBlock&) = delete;
    LiveBlock& operator=(const LiveBlock&) = delete;

    Vosk::AnnotUI::UICompWYSIWYGTextEditor& Editor() { return *m_editor; }
    Vosk::UITools::RecordingWebBrowser& Browser() { return m_browser; }
    // Completes every script the page was asked to run and checks that each paused macro playback
    // once and resumed it.
    void CompleteScripts();
    // Completes what the page was asked to run so far and forgets it, as bring-up does: what a
    // fuzzed call sends is counted from here.
    void ForgetScripts();

private:
    Vosk::UIFW::Dialog m_dialog;
    Vosk::UIFW::Builder m_builder;
    Vosk::UITools::RecordingWebBrowser m_browser;
    Vosk::AnnotUI::UICompWYSIWYGTextEditor* m_editor = nullptr; // owned by the object model until the end
};

// What one HTML text holds once parsed.
struct HtmlReading
{
    // The lines the page's translator would read (the running line included when not empty).
    std::vector<std::string> lines;
    // The font names of the format spans and the drawings' lettering, as the CSS reads them.
    std::vector<std::string> fontNames;
    // The text of every SVG <text> element, in document order.
    std::vector<std::string> svgTexts;
    std::size_t drawings = 0; // <svg> elements
};

// Parses html as the body's content; aborts, naming `what`, on anything the reference host does not
// write. With `exact` (the text behind the HTML is IsCheckableText), a font span's family must also
// read as its identifier.
HtmlReading ReadHostHtml(std::string_view html, const char* what, bool exact = true);

// The value of a CSS string token ('...' or "..."), escapes resolved; aborts unless text is exactly
// one string.
std::string CssStringValue(std::string_view text, const char* what);

} // namespace wysiwyg_fuzz
