/*
 * Stops the fuzzer at the first broken promise, runs an editor block against a test browser, and
 * reads the host's HTML back into text lines that can be compared with what was asked for.
 * LiveBlock creates the block through NewBlock, and its ForgetScripts sets the point from which
 * CompleteScripts counts scripts and playback pauses. ReadHostHtml parses the HTML with Gumbo and
 * hands the tree to Reader, which checks elements and attributes against lists of what the host
 * writes while it rebuilds the lines. Failed checks end in Require, which aborts the process, so
 * code after a check may rely on its condition.
 */
#include "FuzzSupport.hxx"

#include "vosk/Error.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/Macro.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UString.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gumbo.h>
#include <memory>

namespace wysiwyg_fuzz
{

// Reports on stderr and aborts, so it does not return when the condition is false. Callers use it
// as a guard before they dereference a pointer or index into text.
void Require(bool condition, const char* what, std::string_view detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    // The precision is needed because a string_view need not end in a NUL. A NUL inside the detail
    // still ends the printed text early.
    if (!detail.empty())
        std::fprintf(stderr, "  at: %.*s\n", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

bool IsUtf8(std::string_view s)
{
    return Vosk::UString::IsUtf8(s);
}

// Looks for the C1 controls with U+007F, and for the noncharacters. Text holding one of them does
// not come back from the parser as it was sent, so it cannot be compared.
bool HoldsCharacterGumboReplaces(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const auto [cp, n] = Vosk::UString::DecodeUtf8At(text, i);
        // The mask matches the last two code points of each plane: 0x1FFFF & 0xFFFE is 0xFFFE, and
        // so is 0xFFFE & 0xFFFE.
        if ((cp >= 0x7F && cp <= 0x9F) || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return true;
        // A decode that consumes nothing still advances by one byte, otherwise the loop would
        // never end.
        i += n == 0 ? 1 : n;
    }
    return false;
}

// Adds the characters below U+0020, tab and line feed included, to those Gumbo replaces. NUL is
// left out, so a caller that cares about it has to test for it separately. The cast to unsigned
// char keeps UTF-8 bytes from 0x80 up from counting as negative, and so as controls, where char is
// signed.
bool HoldsControl(std::string_view text)
{
    return HoldsCharacterGumboReplaces(text) ||
           std::any_of(text.begin(), text.end(),
                       [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x20; });
}

// Text has to pass this before a test may demand that it comes back from the HTML unchanged.
bool IsCheckableText(std::string_view text)
{
    return IsUtf8(text) && text.find('\0') == std::string_view::npos && !HoldsCharacterGumboReplaces(text);
}

// Starts with one line, so the result is never empty: no input gives one empty line, and "a" with
// a line feed after it gives "a" and an empty line. A carriage return stays in its line.
std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    return lines;
}

// --- the live block ------------------------------------------------------------------------

void GiveViewBrowser(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor, Vosk::UITools::IWebBrowser& browser)
{
    Vosk::UIComp::HostInterop::UicompWebApp* view = editor.GetBrowserComponent();
    Require(view != nullptr, "the block has its view");
    view->SetWebBrowser(&browser);
}

// Puts a block into the dialog and connects it to the test browser before handing it out. Whoever
// calls this also ends the block, with destroy() and then OM_delete_object(), as LiveBlock's
// destructor does.
Vosk::AnnotUI::UICompWYSIWYGTextEditor& NewBlock(Vosk::UIFW::Dialog& dialog, Vosk::UIFW::Builder& builder,
                                                 Vosk::UITools::IWebBrowser& browser, bool multiline)
{
    using Vosk::AnnotUI::UICompWYSIWYGTextEditor;
    wysiwyg_reference::BlockInDialog setup;
    setup.dialog = &dialog;
    setup.builder = &builder;
    setup.initFromBuilder = false;
    if (multiline)
        setup.prepare = [](UICompWYSIWYGTextEditor& editor)
        {
            // The multi-line style comes through the block's own dialog property.
            const Vosk::Property::EnumValue style("PresentationStyle", 0, UICompWYSIWYGTextEditor::Multiline,
                                                  {});
            editor.set_property(&style);
        };
    UICompWYSIWYGTextEditor* editor = wysiwyg_reference::CreateBlockInDialog(setup);
    Require(editor != nullptr, "the block's class is registered and has its view");
    GiveViewBrowser(*editor, browser);
    return *editor;
}

// Setting the text may run scripts of its own; forgetting them last makes the counts start with
// the event under test.
LiveBlock::LiveBlock(const std::vector<Vosk::UString>& text)
{
    m_editor = &NewBlock(m_dialog, m_builder, m_browser);
    m_editor->SetApplicationText(text);
    ForgetScripts();
}

// Scripts still pending are completed first, so that none of them completes after the reset. The
// script list and the playback counts have to be cleared together, because CompleteScripts
// compares one with the other.
void LiveBlock::ForgetScripts()
{
    m_browser.CompleteAll();
    m_browser.ClearScripts();
    Vosk::Macro::ResetPlaybackCounts();
}

// Pending scripts are completed while the block still exists, and the block is destroyed before
// its object is deleted. The assertions, log lines, shown errors and accelerator requests are kept
// outside the block; clearing them keeps one input's leftovers from reaching the next, since a
// fuzzer runs many inputs in one process.
LiveBlock::~LiveBlock()
{
    m_browser.CompleteAll();
    m_editor->destroy();
    Vosk::OM::OM_delete_object(m_editor);
    Vosk::Error::ClearReportedAssertions();
    Vosk::Error::ClearLogLines();
    UIFW_ask_uifw()->ClearShownErrors();
    Vosk::KWUI::ClearAcceleratorRequests();
}

// Both counts run from the last ForgetScripts, not from the last call of this method. The pause
// depth can be checked only after the completion, which is when a paused playback is expected to
// have been resumed.
void LiveBlock::CompleteScripts()
{
    m_browser.CompleteAll();
    Require(Vosk::Macro::PlaybackPauseDepth() == 0, "every paused playback was resumed");
    Require(Vosk::Macro::PlaybackPauseCount() == static_cast<int>(m_browser.Scripts().size()),
            "one pause per command");
}

// --- CSS strings ---------------------------------------------------------------------------

namespace
{

// Appends the code point as UTF-8 of one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2
// 82 AC.
void AppendCodePoint(std::string& out, std::uint32_t cp)
{
    // CSS turns an escaped zero, a surrogate or a number above 0x10FFFF into U+FFFD, and none of
    // the last two could be written as valid UTF-8.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The -1 for anything but a hex digit also ends the digit loop in CssStringValue.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The string token of CSS Syntax: a backslash before up to six hex digits (and one white space
// after them) is that code point, before a line feed nothing, before anything else that character.
std::string CssStringValue(std::string_view text, const char* what)
{
    // The text includes its quotes, and either kind may open it. Malformed input aborts with the
    // caller's description instead of giving a partial value.
    Require(!text.empty() && (text[0] == '\'' || text[0] == '"'), what, text);
    const char quote = text[0];
    std::string out;
    std::size_t i = 1;
    for (;;)
    {
        // Tested on each pass, because every branch below moves i forward and may leave it at the
        // end of the text.
        Require(i < text.size(), what, text); // the string must be closed
        const char c = text[i];
        if (c == quote)
            break;
        Require(c != '\n' && c != '\r' && c != '\f', what, text); // a bad string
        if (c != '\\')
        {
            out += c;
            ++i;
            continue;
        }
        ++i;
        Require(i < text.size(), what, text);
        if (text[i] == '\n')
        {
            ++i;
            continue;
        }
        if (HexValue(text[i]) < 0)
        {
            // An escaped quote lands here and becomes part of the value, so it does not close the
            // string.
            out += text[i++];
            continue;
        }
        std::uint32_t cp = 0;
        // Six digits give at most 0xFFFFFF, so cp cannot overflow.
        for (int n = 0; n < 6 && i < text.size() && HexValue(text[i]) >= 0; ++n, ++i)
            cp = cp * 16 + static_cast<std::uint32_t>(HexValue(text[i]));
        // This white space ends the escape and is not part of the value. A backslash followed by
        // "41 b" reads as "Ab"; without the space the digits would run on to 0x41B.
        if (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
            ++i;
        AppendCodePoint(out, cp);
    }
    // The loop leaves i on the closing quote, so a semicolon or a second family name after it is
    // refused.
    Require(i + 1 == text.size(), "a CSS string and nothing after it", text);
    return out;
}

// --- reading the host's HTML ---------------------------------------------------------------

namespace
{

// Destroying with the default options fits the parse in ReadHostHtml, which changes only the
// fragment fields of its copy and leaves the memory functions as they are.
struct GumboDeleter
{
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// Gumbo has no tag value for a custom element such as non-editable, so its name is cut out of the
// source text. That text keeps its capitals, hence the lowering, which leaves non-ASCII bytes
// alone.
std::string ElementName(const GumboElement& e)
{
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.length);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return name;
}

// Gumbo splits the prefix off a namespaced attribute: "xml:space" arrives as "space" in the XML
// namespace. Putting it back lets the name be compared with the allowed lists as it was written.
std::string AttributeName(const GumboAttribute& a)
{
    switch (a.attr_namespace)
    {
    case GUMBO_ATTR_NAMESPACE_XML:
        return std::string("xml:") + a.name;
    case GUMBO_ATTR_NAMESPACE_XLINK:
        return std::string("xlink:") + a.name;
    case GUMBO_ATTR_NAMESPACE_XMLNS:
        return std::string(a.name) == "xmlns" ? "xmlns" : std::string("xmlns:") + a.name;
    default:
        return a.name;
    }
}

// Null means the attribute is missing, while an empty value gives an empty string. The pointer
// belongs to the parse tree and lasts as long as it does.
const char* Attribute(const GumboElement& e, const char* name)
{
    const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
    return a ? a->value : nullptr;
}

bool Allowed(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Walks the tree in document order, collecting text in line and moving it to reading.lines at each
// break. The three flags tell what surrounds a node; they are passed by value, so what one child
// sets does not reach its siblings.
class Reader
{
public:
    Reader(const char* what, std::string_view html, bool exact) : m_what(what), m_html(html), m_exact(exact)
    {
    }

    // The node has to be an element, since its union member is read without a test.
    void Children(const GumboNode& node, bool inNonEditable, bool inSvg, bool inSvgText)
    {
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            Node(*static_cast<const GumboNode*>(children.data[i]), inNonEditable, inSvg, inSvgText);
    }

    HtmlReading reading;
    // The line still being built. Text after the last break stays here until ReadHostHtml adds it.
    std::string line;

private:
    void Fail(const char* why) { Require(false, why, m_html); }
    void Check(bool condition, const char* why)
    {
        if (!condition)
        {
            // Names the HTML being read first, because Fail aborts and prints only the reason and
            // the HTML.
            std::fprintf(stderr, "in %s:\n", m_what);
            Fail(why);
        }
    }

    void Text(std::string_view text, bool inNonEditable, bool inSvgText)
    {
        // This test has to precede the next one: drawings are allowed only inside non-editable
        // elements, so the lettering would otherwise be dropped. The entry appended to was added
        // by Node before it visited the children.
        if (inSvgText)
        {
            reading.svgTexts.back() += text;
            return;
        }
        if (inNonEditable)
            return; // the element is its data-text; its placeholders and content are not text
        for (std::size_t i = 0; i < text.size();)
        {
            if (text.substr(i, 3) == "\u200B")
                i += 3;
            else if (text.substr(i, 2) == "\u00A0")
            {
                line += ' ';
                i += 2;
            }
            else
            {
                // A literal one of these characters is written with a dollar sign before it, which
                // tells it from a control code: "a<b" in the page becomes "a$<b", and "$" becomes
                // "$$".
                if (text[i] == '$' || text[i] == '<' || text[i] == '>')
                    line += '$';
                line += text[i++];
            }
        }
    }

    // data-text and data-closure as the page's translator reads them: "&apos;" and "&quot;" in
    // the value stand for the quote characters.
    static std::string PageAttribute(const char* value)
    {
        std::string v = value ? value : "";
        // The parser has already resolved one level of character references, so what is replaced
        // here was escaped twice. The search goes on behind the inserted quote.
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"&apos;", "'"}, {"&quot;", "\""}})
            for (std::size_t at = v.find(from); at != std::string::npos; at = v.find(from, at + to.size()))
                v.replace(at, from.size(), to);
        return v;
    }

    // Whether an element holds text as the page's translator sees it: a character other than the
    // placeholder, or a non-editable element. A format that holds none is no part of the text.
    static bool HoldsText(const GumboNode& node)
    {
        if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE)
        {
            const std::string_view text(node.v.text.text);
            // Steps by the three bytes of the placeholder and stops at the first piece that
            // differs, so it never gets out of step with the characters. An empty text holds
            // nothing.
            for (std::size_t at = 0; at < text.size(); at += 3)
                if (text.substr(at, 3) != "\u200B")
                    return true;
            return false;
        }
        if (node.type != GUMBO_NODE_ELEMENT)
            return false;
        const GumboElement& e = node.v.element;
        const std::string name = ElementName(e);
        if (name == "non-editable")
            return true;
        for (unsigned i = 0; i < e.children.length; ++i)
            if (HoldsText(*static_cast<const GumboNode*>(e.children.data[i])))
                return true;
        return false;
    }

    // Checks the element and its attributes first, then writes its opening code, its children and
    // its closing code, so that the codes enclose the text in line.
    void Node(const GumboNode& node, bool inNonEditable, bool inSvg, bool inSvgText)
    {
        switch (node.type)
        {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
            // White space counts too, so even a blank between two shapes of a drawing is refused.
            Check(!inSvg || inSvgText, "text directly inside a drawing");
            Text(node.v.text.text, inNonEditable, inSvgText);
            return;
        case GUMBO_NODE_ELEMENT:
            break;
        default:
            // Fail does not return, so the code below always has an element.
            Fail("a comment, CDATA section or template in the host's HTML");
        }
        const GumboElement& e = node.v.element;
        const std::string name = ElementName(e);
        std::vector<std::string_view> allowed;
        if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
        {
            Check(!inSvg, "an HTML element inside a drawing");
            if (name == "br")
            {
                Check(!inNonEditable, "a line break inside a non-editable element");
                allowed = {};
            }
            else if (name == "span")
            {
                Check(!inNonEditable, "a format inside a non-editable element");
                allowed = {"is",
                           "class",
                           "style",
                           "data-text",
                           "data-closure",
                           "boldparameter",
                           "italicparameter",
                           "identifier",
                           "supportedfontformat"};
            }
            else if (name == "non-editable")
            {
                Check(!inNonEditable, "a non-editable element inside another");
                allowed = {"reftexttype",         "data-text",
                           "data-name",           "role",
                           "aria-label",          "aria-roledescription",
                           "svgrecreationpolicy", "oncontextmenu",
                           "onmouseover",         "onmouseout"};
                const char* type = Attribute(e, "reftexttype");
                Check(type && Allowed(type, {"Symbol", "Fraction", "Reference", "Character", "Unparsed"}),
                      "a non-editable element of a kind the host does not write");
                // The only script the host writes: the page's own menu and tooltip handlers, verbatim.
                const std::pair<const char*, const char*> handlers[] = {
                    {"oncontextmenu", "NotifyContextMenu(event, this)"},
                    {"onmouseover", "NotifyMouseHover(event, this)"},
                    {"onmouseout", "NotifyMouseOut(event, this)"}};
                for (const auto& [handler, call] : handlers)
                {
                    const char* value = Attribute(e, handler);
                    Check(!value || std::string_view(value) == call,
                          "an element handler other than the page's");
                }
            }
            else
                Fail("an HTML element the host does not write");
        }
        else if (e.tag_namespace == GUMBO_NAMESPACE_SVG)
        {
            if (name == "svg")
            {
                Check(inNonEditable && !inSvg, "a drawing outside a non-editable element, or inside another");
                allowed = {"xmlns",  "class",        "aria-hidden",    "width",
                           "height", "viewBox",      "style",          "fill",
                           "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin"};
                ++reading.drawings;
            }
            else if (name == "path")
            {
                Check(inSvg && !inSvgText, "a path outside a drawing");
                allowed = {"d"};
            }
            else if (name == "g")
            {
                // A fraction's two texts share their lettering in a group.
                Check(inSvg && !inSvgText, "a group outside a drawing");
                allowed = {"font-size",   "text-anchor", "stroke",    "fill",
                           "font-family", "font-weight", "font-style"};
            }
            else if (name == "text")
            {
                Check(inSvg && !inSvgText, "lettering outside a drawing");
                allowed = {"x",    "y",           "font-size",   "text-anchor", "stroke",
                           "fill", "font-family", "font-weight", "font-style",  "xml:space"};
            }
            else
                Fail("an SVG element the host does not write");
        }
        else
            Fail("an element of a namespace the host does not write");

        // An attribute missing from the element's list aborts, so a new one in the host's HTML has
        // to be added to the lists above.
        for (unsigned i = 0; i < e.attributes.length; ++i)
        {
            const auto& a = *static_cast<const GumboAttribute*>(e.attributes.data[i]);
            const std::string attribute = AttributeName(a);
            if (std::find(allowed.begin(), allowed.end(), attribute) == allowed.end())
            {
                std::fprintf(stderr, "element <%s>, attribute %s in %s\n", name.c_str(), attribute.c_str(),
                             m_what);
                Fail("an attribute the host does not write");
            }
        }
        if (name == "span")
        {
            const char* className = Attribute(e, "class");
            const char* style = Attribute(e, "style");
            Check(className && style, "a format span without its class and style");
            if (std::string_view(className) == "FontFormattedText")
            {
                const std::string_view s(style);
                // "font-family:" has 12 characters. The rest must be a single quoted CSS string,
                // with not even a space before it.
                Check(s.substr(0, 12) == "font-family:", "a font span's style is its family");
                const std::string family = CssStringValue(s.substr(12), "the font span's family");
                const char* identifier = Attribute(e, "identifier");
                // The identifier has to be present in either mode; without the exact mode it may
                // differ from the family.
                Check(identifier && (!m_exact || family == identifier),
                      "a font span's family is its identifier");
                reading.fontNames.push_back(family);
            }
        }
        if (name == "g")
            if (const char* family = Attribute(e, "font-family"))
                reading.fontNames.push_back(CssStringValue(family, "the lettering's family"));
        if (name == "text")
        {
            if (const char* family = Attribute(e, "font-family"))
                reading.fontNames.push_back(CssStringValue(family, "the lettering's family"));
            // Added before the children are visited, because Text appends to the last entry.
            // Lettering without text still gets its empty entry.
            reading.svgTexts.emplace_back();
        }

        if (name == "br")
        {
            Check(e.children.length == 0, "a line break holds nothing");
            // An empty line is kept: "a", two breaks and "b" give three lines. A break inside a
            // format leaves the opening code on the earlier line and the closing code on the later
            // one.
            reading.lines.push_back(line);
            line.clear();
            return;
        }
        const bool nonEditable = name == "non-editable";
        // Codes are written outside non-editable elements and drawings. A non-editable element
        // gives its data-text even when it is empty, a format only when it holds text, so one
        // around a lone placeholder adds neither code. The codes go in as they are, without the
        // dollar signs Text adds.
        const bool codes = !inNonEditable && !inSvg && (nonEditable || HoldsText(node));
        if (codes)
            if (const char* text = Attribute(e, "data-text"); text && *text)
                line += PageAttribute(text);
        Children(node, inNonEditable || nonEditable, inSvg || name == "svg", inSvgText || name == "text");
        if (codes && !nonEditable)
            if (const char* closure = Attribute(e, "data-closure"); closure && *closure)
                line += PageAttribute(closure);
    }

    const char* m_what;
    std::string_view m_html;
    bool m_exact;
};

} // namespace

HtmlReading ReadHostHtml(std::string_view html, const char* what, bool exact)
{
    // Parsing as a fragment of a body keeps the parser from adding a head and body that the host
    // did not write. The root it returns is its own wrapper, so reading starts at the root's
    // children; the root itself would fail the element check.
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_BODY;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    const std::unique_ptr<GumboOutput, GumboDeleter> output(
        gumbo_parse_with_options(&options, html.data(), html.size()));
    Require(output != nullptr, "the HTML parser answers", what);
    Reader reader(what, html, exact);
    reader.Children(*output->root, false, false, false);
    // A last line is added only when it holds something: empty HTML gives no lines, and a break at
    // the very end adds no empty line after it.
    if (!reader.line.empty())
        reader.reading.lines.push_back(reader.line);
    return std::move(reader.reading);
}

} // namespace wysiwyg_fuzz
