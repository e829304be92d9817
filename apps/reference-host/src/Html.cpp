// Annotation markup to the editor page's content model.
#include "wysiwyg_reference/Html.hxx"

#include "vosk/Color.hxx"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace wysiwyg_reference
{
namespace
{

// Zero-width space with two roles that must stay apart. The page gets it bare around drawings and
// inside empty formats, where it is no part of the text. One that the user's text really holds
// goes out through AppendText as a "Character" element, so its data-text keeps it.
constexpr std::string_view kPlaceholder = "\u200B";
constexpr std::string_view kNoBreakSpace = "\u00A0";

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte character
// counts once. FractionSvg takes its widths from this count; byte lengths would make non-ASCII
// fractions too wide.
std::size_t CodePointCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Number(double value)
{
    // Three significant digits are kept: 129.2 becomes "129", and 1030 becomes "1.03e+03", a form
    // that SVG and CSS both read as a number. The longest result fits the buffer easily.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3g", value);
    return buffer;
}

// The parts of one format element: attributes in page order, without data-text/data-closure.
struct FormatElement
{
    std::string className;
    // Empty means that the element has no "is" attribute; both AppendNodes and FormatSpecification
    // then leave it out.
    std::string is;
    // CSS text, with a font name already made a CSS string but nothing escaped for HTML yet.
    std::string style;
    std::vector<std::pair<std::string, std::string>> extra; // written before the style
};

// Shared by AppendNodes and FormatSpecification so that a format looks the same in the body and in
// a specification. The values are returned without HTML escaping, because one caller escapes them
// as attributes and the other as JSON; escaping here would do it twice.
FormatElement ElementOf(const Format& format)
{
    // Read only by the underline and strikethrough cases; a parameter other than "double" there
    // gives a solid line.
    const bool doubleLine = format.parameter == "double";
    switch (format.kind)
    {
    case FormatKind::Bold:
        // A bold or italic format can also switch the style off inside a bold or italic
        // surrounding. It then needs the explicit "normal" style and an extra attribute that says
        // false.
        if (format.parameter == "off")
            return {"BoldFormattedText", "", "font-weight:normal", {{"boldparameter", "false"}}};
        return {"BoldFormattedText", "", "font-weight:bold", {}};
    case FormatKind::Italic:
        if (format.parameter == "off")
            return {"ItalicFormattedText", "", "font-style:normal", {{"italicparameter", "false"}}};
        return {"ItalicFormattedText", "", "font-style:italic", {}};
    case FormatKind::Underline:
        return {"UnderLineFormattedText",
                "tq-decorationline",
                std::string("--lineType:underline;--lineStyle:") + (doubleLine ? "double" : "solid"),
                {}};
    case FormatKind::Strikethrough:
        return {"StrikethroughFormattedText",
                "tq-decorationline",
                std::string("--lineType:strikethrough;--lineStyle:") + (doubleLine ? "double" : "solid"),
                {}};
    case FormatKind::Overline:
        return {"OverlineFormattedText", "tq-decorationline", "--lineType:overline", {}};
    case FormatKind::Superscript:
        return {"SuperScriptFormattedText", "", "font-size:0.6em;vertical-align:super", {}};
    case FormatKind::Subscript:
        return {"SubScriptFormattedText", "", "font-size:0.6em;vertical-align:sub", {}};
    case FormatKind::Font:
        // The name is needed in two forms: quoted and escaped as a CSS string in the style, and
        // plain in "identifier".
        return {"FontFormattedText",
                "",
                "font-family:" + CssString(format.parameter),
                {{"identifier", format.parameter}, {"supportedfontformat", "15"}}};
    case FormatKind::Size:
        // The scale goes in twice, once as the page's variable and once as the real size: "1.5"
        // gives "--textScaleFactor:1.5;font-size:1.5em".
        return {"FontSizeFormattedText",
                "",
                "--textScaleFactor:" + format.parameter + ";font-size:" + format.parameter + "em",
                {}};
    case FormatKind::Color:
    {
        // std::stoi throws when the parameter does not start with a number or is out of range, so
        // a colour format built by hand must carry a numeric palette index.
        const int id = std::stoi(format.parameter);
        return {"FontColorFormattedText",
                "",
                "--colorId:" + format.parameter + ";color:" + COLOR_ask_hex_color_code(id).str(),
                {}};
    }
    }
    // Reached only for a kind outside the enumeration. The switch has no default, so a compiler
    // can warn when a new FormatKind lacks a case.
    return {};
}

// The leading space lets callers chain attributes directly. Only the value is escaped; the name
// must be a valid attribute name already.
std::string Attribute(std::string_view name, std::string_view value)
{
    return " " + std::string(name) + "=\"" + HtmlAttribute(value) + "\"";
}

std::string SvgColour(const Lettering& lettering)
{
    // The range is tested before the palette is asked, so the default index 0 never gets there.
    // Both an index out of range and an empty answer end as "currentColor", which follows the
    // colour of the surrounding text.
    const std::string hex = lettering.colorId >= 1 && lettering.colorId <= 216
                                ? COLOR_ask_hex_color_code(lettering.colorId).str()
                                : "";
    return hex.empty() ? "currentColor" : hex;
}

// A drawing is not read by itself: the element around it is named by what it shows
// (AccessibleAttributes), so that a screen reader says it once.
std::string SvgOpen(const char* kind, double widthEm, double heightEm, double viewWidth, double viewHeight,
                    double baselineEm, const Lettering& lettering)
{
    // No xmlns: the page parses drawings as HTML, whose parser puts svg in its namespace.
    return "<svg class=\"" + std::string(kind) + "\" aria-hidden=\"true\" width=\"" + Number(widthEm) +
           "em\" height=\"" + Number(heightEm) + "em\" viewBox=\"0 0 " + Number(viewWidth) + " " +
           Number(viewHeight) + "\" style=\"vertical-align:" + Number(-baselineEm) +
           "em\" fill=\"none\" stroke=\"" + SvgColour(lettering) + "\" stroke-width=\"" +
           (lettering.bold ? "11" : "7") + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">";
}

// The attributes a drawing's texts share: size, anchor, lettering.
std::string SvgTextAttributes(double size, const char* anchor, const Lettering& l)
{
    std::string out = " font-size=\"" + Number(size) + "\" text-anchor=\"" + anchor +
                      "\" stroke=\"none\" fill=\"" + SvgColour(l) + "\"";
    if (!l.fontName.empty())
        out += Attribute("font-family", CssString(l.fontName));
    if (l.bold)
        out += " font-weight=\"bold\"";
    if (l.italic)
        out += " font-style=\"italic\"";
    return out;
}

// A text at (x, y) with the attributes given (its group's when none). Its spaces stay spaces:
// xml:space is the text's own (a group's does not reach the texts in it).
std::string SvgTextAt(double x, double y, std::string_view text, const std::string& attributes = {})
{
    // XML text content: the same three references as HTML.
    std::string escaped;
    for (char c : text)
    {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" + attributes + " xml:space=\"preserve\">" +
           escaped + "</text>";
}

std::string SvgText(double x, double y, double size, const char* anchor, std::string_view text,
                    const Lettering& l)
{
    return SvgTextAt(x, y, text, SvgTextAttributes(size, anchor, l));
}

// A fraction's two parts in one group, which carries what they share: each drawing is in the body
// once a fraction, so its bytes count on every report.
std::string SvgTexts(const char* anchor, double size, const Lettering& l, const std::string& first,
                     const std::string& second)
{
    return "<g" + SvgTextAttributes(size, anchor, l) + ">" + first + second + "</g>";
}

// Drawings in a 100 x 100 box (the degree sign in 40 x 100); letters where the symbol is a letter.
std::string SymbolBody(std::string_view code, const Lettering& l)
{
    struct Drawing
    {
        std::string_view code;
        std::string_view path;
        std::string_view letters;
    };
    static const Drawing drawings[] = {
        {"dia", "M50 25 A30 30 0 1 0 50.01 25 M20 90 L80 10", ""},
        {"rad", "", "R"},
        {"sdia", "M68 30 A22 22 0 1 0 68.01 30 M44 88 L92 12", "S"},
        {"srad", "", "SR"},
        {"deg", "M20 12 A14 14 0 1 0 20.01 12", ""},
        {"pm", "M50 15 V60 M27 38 H73 M27 82 H73", ""},
        {"sq", "M20 20 H80 V80 H20 Z", ""},
        {"depth", "M50 12 V85 M30 65 L50 85 L70 65 M25 12 H75", ""},
        {"cbore", "M20 20 V80 H80 V20", ""},
        {"csink", "M15 25 L50 85 L85 25", ""},
        {"cl", "M68 25 A28 28 0 1 0 68 75 M42 15 V85 H82", ""},
        {"slope", "M15 80 H85 L15 40 Z", ""},
        {"taper", "M15 50 H85 M15 30 L85 42 M15 70 L85 58", ""},
        {"arc", "M15 70 A40 40 0 0 1 85 70", ""},
        {"flat", "M30 35 H90 L70 65 H10 Z", ""},
        {"straight", "M10 50 H90", ""},
        {"circ", "M50 15 A35 35 0 1 0 50.01 15", ""},
        {"cyl", "M50 25 A25 25 0 1 0 50.01 25 M20 85 L45 15 M55 85 L80 15", ""},
        {"par", "M30 85 L50 15 M55 85 L75 15", ""},
        {"perp", "M15 85 H85 M50 85 V15", ""},
        {"ang", "M15 85 H85 M15 85 L75 25", ""},
        {"pos", "M50 25 A25 25 0 1 0 50.01 25 M50 8 V92 M8 50 H92", ""},
        {"conc", "M50 30 A20 20 0 1 0 50.01 30 M50 12 A38 38 0 1 0 50.01 12", ""},
        {"sym", "M10 50 H90 M25 28 H75 M25 72 H75", ""},
        {"runout", "M20 80 L80 20 M55 20 H80 V45", ""},
        {"lprof", "M12 72 A38 38 0 0 1 88 72", ""},
        {"sprof", "M12 72 A38 38 0 0 1 88 72 Z", ""},
        {"mmc", "M50 8 A42 42 0 1 0 50.01 8", "M"},
        {"lmc", "M50 8 A42 42 0 1 0 50.01 8", "L"},
        {"times", "M25 25 L75 75 M75 25 L25 75", ""},
    };
    for (const Drawing& d : drawings)
    {
        if (d.code != code)
            continue;
        std::string body;
        if (!d.path.empty())
            body += "<path d=\"" + std::string(d.path) + "\"/>";
        if (!d.letters.empty())
        {
            const bool inCircle = code == "mmc" || code == "lmc";
            const double size = inCircle ? 56 : (d.letters.size() > 1 || code == "sdia" ? 70 : 92);
            const double x = code == "sdia" ? 22 : 50;
            body += SvgText(x, inCircle ? 70 : 84, size, "middle", d.letters, l);
        }
        return body;
    }
    return {};
}

// What a screen reader says for a number of a tolerance: its sign spoken; a lower deviation without
// a sign is below the nominal size.
std::string SpokenDeviation(std::string_view number, bool lower)
{
    if (number.starts_with('+'))
        return "plus " + std::string(number.substr(1));
    if (number.starts_with('-'))
        return "minus " + std::string(number.substr(1));
    if (number.starts_with("\u2212"))
        return "minus " + std::string(number.substr(std::string_view("\u2212").size()));
    return (lower ? "minus " : "plus ") + std::string(number);
}

// How the element reads to a screen reader (its role and name): a drawing is one image named by what
// it shows ("Diameter", "1 over 4", a tolerance "plus 0.1 minus 0"), whose parts, drawing and
// placeholders are not read again; a reference is a group named "reference" and its name, around
// the value it shows as text (which Edit Reference rewrites).
std::string AccessibleAttributes(const Node& node)
{
    switch (node.kind)
    {
    case Node::Kind::Symbol:
        if (const SymbolInfo* s = FindSymbol(node.text))
            return " role=\"img\"" + Attribute("aria-label", s->name);
        return {};
    case Node::Kind::Fraction:
        if (node.style && node.style->type == Vosk::Annot::FractionType::FractionTypeThreeQuarter)
            return " role=\"img\"" + Attribute("aria-label", SpokenDeviation(node.text, false) + " " +
                                                                 SpokenDeviation(node.value, true));
        return " role=\"img\"" + Attribute("aria-label", node.text + " over " + node.value);
    case Node::Kind::Reference:
        return " role=\"group\" aria-roledescription=\"reference\"" + Attribute("aria-label", node.text);
    default:
        return {};
    }
}

std::string NonEditable(std::string_view type, std::string_view dataText, std::string_view name,
                        std::string_view content, bool drawn, std::string_view accessible = {})
{
    std::string out = "<non-editable" + Attribute("reftexttype", type) + Attribute("data-text", dataText) +
                      Attribute("data-name", name) + std::string(accessible);
    if (drawn)
        out += " svgRecreationPolicy=\"Always\"";
    // Symbols, fractions and references have a tooltip and their own context menu: the page's
    // handlers get the element itself.
    if (type == "Symbol" || type == "Fraction" || type == "Reference")
        out +=
            " oncontextmenu=\"NotifyContextMenu(event, this)\" onmouseover=\"NotifyMouseHover(event, this)\""
            " onmouseout=\"NotifyMouseOut(event, this)\"";
    out += ">";
    if (drawn)
        out += std::string(kPlaceholder) + std::string(content) + std::string(kPlaceholder);
    else
        out += content;
    return out + "</non-editable>";
}

// Text whose characters the page would change on the way back (its own placeholder, and the
// no-break space that stands for a typed space there) is shown as one-character elements.
void AppendText(std::string& out, std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t nbsp = text.find(kNoBreakSpace, start);
        const std::size_t zwsp = text.find(kPlaceholder, start);
        // npos is the largest value, so the minimum is the nearer match, or npos when neither
        // occurs. For "a", a no-break space and "b", the first pass writes "a" and the element and
        // moves two bytes on; the second writes "b" and stops.
        const std::size_t at = std::min(nbsp, zwsp);
        out +=
            HtmlText(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        // The two positions can be equal only when both are npos, which has already left the loop.
        if (at == nbsp)
        {
            // HtmlText turns a typed space into a no-break space too, so a real one needs its own
            // element to be told apart.
            out += NonEditable("Character", kNoBreakSpace, "No-break space", "&nbsp;", false);
            start = at + kNoBreakSpace.size();
        }
        else
        {
            // The character itself is invisible, so a visible dot is shown in its place while
            // data-text keeps the real one.
            out += NonEditable("Character", kPlaceholder, "Zero-width space", "\u2027", false);
            start = at + kPlaceholder.size();
        }
    }
}

// A line that does not parse, as elements whose data-text give it back. The page reads "&quot;"
// and "&apos;" in a data-text as quote characters, so a line holding them is cut after their "&".
void AppendUnparsed(std::string& out, std::string_view line)
{
    std::size_t start = 0;
    // Only an "&" that begins one of the two quote references causes a cut; others stay inside
    // their piece. For "a&quot;b" the pieces are "a&" and "quot;b", which join to the same line
    // again.
    for (std::size_t at = line.find('&'); at != std::string_view::npos; at = line.find('&', at + 1))
    {
        const std::string_view rest = line.substr(at);
        if (rest.starts_with("&quot;") || rest.starts_with("&apos;"))
        {
            const std::string_view piece = line.substr(start, at + 1 - start);
            out += NonEditable("Unparsed", piece, "Unparsed text", HtmlText(piece), false);
            start = at + 1;
        }
    }
    // The rest after the last cut, or the whole line when there was none. An empty line adds no
    // element at all.
    if (start < line.size())
    {
        const std::string_view piece = line.substr(start);
        out += NonEditable("Unparsed", piece, "Unparsed text", HtmlText(piece), false);
    }
}

// Walks the tree depth first and appends to one string. Formats nest by recursion, so a line break
// inside a format becomes a "<br>" within its span and the format stays open across lines.
void AppendNodes(std::string& out, const std::vector<Node>& nodes)
{
    for (const Node& n : nodes)
    {
        switch (n.kind)
        {
        case Node::Kind::Text:
            AppendText(out, n.text);
            break;
        case Node::Kind::LineBreak:
            out += "<br>";
            break;
        case Node::Kind::Format:
        {
            const FormatElement e = ElementOf(n.format);
            out += "<span";
            if (!e.is.empty())
                out += Attribute("is", e.is);
            out += Attribute("class", e.className);
            for (const auto& [name, value] : e.extra)
                out += Attribute(name, value);
            // The opening and closing codes travel with the span, so its markup can be read from
            // the attributes without interpreting the style. OpenCode and CloseCode give raw
            // markup such as "<b>", which Attribute escapes.
            out += Attribute("style", e.style) + Attribute("data-text", OpenCode(n.format)) +
                   Attribute("data-closure", CloseCode(n.format.kind)) + ">";
            // An empty format holds the page's placeholder. It is no part of the text: the page
            // removes it and reports the text without it, so that the host's copy follows.
            if (n.children.empty())
                out += kPlaceholder;
            AppendNodes(out, n.children);
            out += "</span>";
            break;
        }
        // Symbols, fractions and references are drawn with the default lettering: text colour,
        // thin strokes and no font name of their own. They thus take colour and font from the
        // spans around them.
        default:
            out += AtomHtml(n);
        }
    }
}

// Whether the space at i of text has a blank neighbour before (or after) it, with which the browser
// would collapse it: the text's edges count as blank (the neighbour may be a line break or another
// piece's space), as do the other white-space characters and a no-break space (the bytes C2 A0).
bool CollapsesWithSpace(std::string_view text, std::size_t i, bool before)
{
    if (before ? i == 0 : i + 1 >= text.size())
        return true;
    const std::size_t at = before ? i - 1 : i + 1;
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        return true;
    if (before)
        return static_cast<unsigned char>(c) == 0xA0 && at > 0 &&
               static_cast<unsigned char>(text[at - 1]) == 0xC2;
    return static_cast<unsigned char>(c) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) == 0xA0;
}

} // namespace

std::string HtmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case ' ':
            // Only a space the browser would collapse away is written as a no-break space, as the
            // page itself keeps them: one between two other characters stays a space (and lets the
            // line wrap there), which keeps the body about half the size for ordinary prose.
            if (CollapsesWithSpace(text, i, true) || CollapsesWithSpace(text, i, false))
                out += "&nbsp;";
            else
                out += ' ';
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#%d;", c);
                out += ref;
            }
            else
                out += c;
        }
    }
    return out;
}

// Unlike HtmlText this keeps spaces as they are and escapes both kinds of quote, so markup in
// data-text keeps its ordinary spaces.
std::string HtmlAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#%d;", c);
                out += ref;
            }
            else
                out += c;
        }
    }
    return out;
}

std::string CssString(std::string_view text)
{
    std::string out = "'";
    for (char c : text)
    {
        const auto u = static_cast<unsigned char>(c);
        // Quotes, backslash and the characters of HTML end the string or the attribute; ";" ends a
        // declaration for the page's own reading of style texts. The page writes styles into JSON
        // without escaping, so every other character stays as it is.
        const bool plain =
            u >= 0x20 && u != 0x7F && std::string_view("'\"\\<>&;").find(c) == std::string_view::npos;
        if (plain)
            out += c;
        else
        {
            char hex[8];
            // The space after the hex digits ends the escape and is swallowed by the CSS reader.
            // "a;b" becomes "a\3b b"; without the space the "b" would be read as a third digit.
            std::snprintf(hex, sizeof hex, "\\%x ", u);
            out += hex;
        }
    }
    return out + "'";
}

std::string NodesHtml(const std::vector<Node>& nodes)
{
    std::string out;
    AppendNodes(out, nodes);
    return out;
}

std::string BodyHtml(const std::vector<std::string>& lines)
{
    const ParseResult parsed = Parse(lines);
    // LineBreak nodes stand only between lines, so the last line needs its own "<br>": the lines
    // "a" and "b" give "a<br>b<br>".
    if (parsed.ok())
        return NodesHtml(parsed.nodes) + "<br>";
    // Markup that does not parse is kept exactly: each line becomes elements holding it.
    std::string out;
    for (const std::string& line : lines)
    {
        AppendUnparsed(out, line);
        out += "<br>";
    }
    // Each line adds at least a "<br>", so this is empty only when there were no lines; the page
    // still gets one empty line.
    return out.empty() ? "<br>" : out;
}

std::string FragmentHtml(const std::vector<std::string>& lines)
{
    // Inserted and pasted text brings no empty format: it would be no part of the text.
    ParseResult parsed = Parse(lines);
    return parsed.ok() ? NodesHtml(WithoutEmptyFormats(std::move(parsed.nodes))) : std::string();
}

std::optional<Node> ParseAtom(std::string_view code)
{
    const ParseResult parsed = Parse({std::string(code)});
    // The node count rejects a code with text around it as well as two codes in a row.
    if (!parsed.ok() || parsed.nodes.size() != 1)
        return std::nullopt;
    const Node& n = parsed.nodes.front();
    if (n.kind != Node::Kind::Symbol && n.kind != Node::Kind::Fraction && n.kind != Node::Kind::Reference)
        return std::nullopt;
    // Returned as a copy, because the reference points into the local parse result.
    return n;
}

std::string FormatSpecification(const std::vector<std::string>& lines)
{
    ParseResult parsed = Parse(lines);
    if (!parsed.ok() && lines.size() == 1)
    {
        // A lone opening code: close it to read it.
        const std::string& code = lines.front();
        // The name ends at the parameter's ":" or, without one, at the closing ">". For "<b>" the
        // name is "b" and "<b></b>" is parsed. The length test comes first, so an empty line never
        // reaches front() or back().
        const std::size_t end = code.find_first_of(":>");
        if (code.size() > 2 && code.front() == '<' && code.back() == '>' && end != std::string::npos)
        {
            const std::string name = code.substr(1, end - 1);
            parsed = Parse({code + "</" + name + ">"});
        }
    }
    // Tests the result of either parse. A format with a neighbour, even only a line break, is no
    // single format and gives "".
    if (!parsed.ok() || parsed.nodes.size() != 1 || parsed.nodes.front().kind != Node::Kind::Format)
        return {};
    const Node& n = parsed.nodes.front();
    const FormatElement e = ElementOf(n.format);
    // The ordered type writes the keys in the order they are added here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json spec;
    spec["tag"] = "span";
    if (!e.is.empty())
        spec["is"] = e.is;
    spec["class"] = e.className;
    for (const auto& [name, value] : e.extra)
        spec[name] = value;
    spec["style"] = e.style;
    spec["data-text"] = OpenCode(n.format);
    spec["data-closure"] = CloseCode(n.format.kind);
    // The content is HTML with its own escaping, which JSON then quotes once more as a string.
    if (!n.children.empty())
        spec["DisplayValue"] = NodesHtml(n.children);
    // Compact output on one line. With the replace handler, bytes that are not UTF-8 become U+FFFD
    // instead of making dump throw.
    return spec.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SymbolSvg(const SymbolInfo& symbol, const Lettering& lettering)
{
    // The degree sign is as narrow as the character it stands for, which follows the number
    // without a gap ("45°"); the other drawings fill a square.
    const double width = symbol.code == "deg" ? 40 : 100;
    return SvgOpen("WYSIWYGSymbol", width / 100, 1.0, width, 100, 0.15, lettering) +
           SymbolBody(symbol.code, lettering) + "</svg>";
}

std::string FractionSvg(const FractionStyleInfo& style, std::string_view numerator,
                        std::string_view denominator, const Lettering& l)
{
    const double n = static_cast<double>(CodePointCount(numerator));
    const double d = static_cast<double>(CodePointCount(denominator));
    const std::string label = std::string(numerator) + "/" + std::string(denominator);
    using Vosk::Annot::FractionType;
    switch (style.type)
    {
    case FractionType::FractionTypeOneLine:
    {
        const double w = (n + d + 1) * 60 + 10;
        return SvgOpen("WYSIWYGFraction", w / 100, 1.0, w, 100, 0.2, l) +
               SvgText(w / 2, 80, 100, "middle", label, l) + "</svg>";
    }
    case FractionType::FractionTypeTwoThird:
    {
        const double size = 66;
        const double w = (n + d) * size * 0.6 + 50;
        const double h = size * 1.7;
        const double split = n * size * 0.6 + 25;
        return SvgOpen("WYSIWYGFraction", w / 100, h / 100, w, h, h / 100 - 0.8, l) + "<path d=\"M" +
               Number(split - 12) + " " + Number(h - 5) + " L" + Number(split + 12) + " 5\"/>" +
               SvgTexts("start", size, l,
                        SvgTextAt(split - 10, size * 0.8, numerator, " text-anchor=\"end\""),
                        SvgTextAt(split + 10, h - 5, denominator)) +
               "</svg>";
    }
    case FractionType::FractionTypeThreeQuarter:
    {
        const double size = 75;
        const double w = std::max(n, d) * size * 0.6 + 10;
        const double h = size * 2 + 10;
        return SvgOpen("WYSIWYGFraction", w / 100, h / 100, w, h, h / 200 - 0.35, l) +
               SvgTexts("start", size, l, SvgTextAt(5, size * 0.85, numerator),
                        SvgTextAt(5, size * 1.85 + 10, denominator)) +
               "</svg>";
    }
    default:
    {
        const double size = style.type == FractionType::FractionTypeHalf ? 50 : 100;
        const double w = std::max(n, d) * size * 0.6 + 20;
        const double h = size * 2 + 20;
        return SvgOpen("WYSIWYGFraction", w / 100, h / 100, w, h, h / 200 - 0.35, l) + "<path d=\"M5 " +
               Number(size + 10) + " H" + Number(w - 5) + "\"/>" +
               SvgTexts("middle", size, l, SvgTextAt(w / 2, size * 0.85, numerator),
                        SvgTextAt(w / 2, size * 1.85 + 20, denominator)) +
               "</svg>";
    }
    }
}

std::string AtomHtml(const Node& node, const Lettering& lettering)
{
    switch (node.kind)
    {
    case Node::Kind::Symbol:
        if (const SymbolInfo* s = FindSymbol(node.text))
            return NonEditable("Symbol", SymbolCode(s->code), s->name, SymbolSvg(*s, lettering), true,
                               AccessibleAttributes(node));
        return {};
    case Node::Kind::Fraction:
        if (!node.style)
            return {};
        return NonEditable("Fraction", FractionCode(*node.style, node.text, node.value), "Fraction",
                           FractionSvg(*node.style, node.text, node.value, lettering), true,
                           AccessibleAttributes(node));
    case Node::Kind::Reference:
        return NonEditable("Reference", ReferenceCode(node.text, node.value), node.text,
                           HtmlText(node.value.empty() ? "\u27E8" + node.text + "\u27E9" : node.value), false,
                           AccessibleAttributes(node));
    default:
        return {};
    }
}

} // namespace wysiwyg_reference
