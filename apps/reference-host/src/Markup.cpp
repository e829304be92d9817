// The annotation markup: parser, writer and escaping. See docs/markup.md for the grammar.
#include "wysiwyg_reference/Markup.hxx"

#include "vosk/UString.hxx"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <utility>

namespace wysiwyg_reference
{
namespace
{

using Vosk::Annot::FractionType;

// One row pairs a format kind with the name that both its opening and closing codes use.
struct FormatName
{
    FormatKind kind;
    std::string_view name;
};
// Searched in both directions: NameOf when writing, FindFormat when reading. A new kind needs a
// row here, or its codes can be neither read nor written.
constexpr FormatName kFormatNames[] = {
    {FormatKind::Bold, "b"},        {FormatKind::Italic, "i"},        {FormatKind::Underline, "u"},
    {FormatKind::Overline, "o"},    {FormatKind::Strikethrough, "s"}, {FormatKind::Superscript, "sup"},
    {FormatKind::Subscript, "sub"}, {FormatKind::Font, "f"},          {FormatKind::Size, "h"},
    {FormatKind::Color, "c"},
};

// The returned view points at a string literal, so it stays valid. A kind without a row gives an
// empty name, and OpenCode would then write "<>", which the parser refuses.
std::string_view NameOf(FormatKind kind)
{
    for (const auto& f : kFormatNames)
        if (f.kind == kind)
            return f.name;
    return "";
}

// Matches the whole name, case included, so "B" or "b:off" finds nothing. The pointer is into the
// static table, and null means unknown.
const FormatName* FindFormat(std::string_view name)
{
    for (const auto& f : kFormatNames)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Number of code points in the first `bytes` bytes (continuation bytes do not count).
std::size_t CodePoints(std::string_view text, std::size_t bytes)
{
    std::size_t n = 0;
    // In UTF-8 the bytes after a character's first have 10 as their top bits and are skipped. In
    // "é<" the "<" is at byte 2 but only one character precedes it, so Fail reports column 2.
    for (std::size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++n;
    return n;
}

bool IsDecimal(std::string_view s)
{
    // digits, optionally "." and digits; no sign, no exponent
    std::size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // Catches the empty string as well as a number that starts with its point, such as ".5".
    if (i == 0)
        return false;
    if (i == s.size())
        return true;
    // The second half refuses "1.", a point with no digit after it.
    if (s[i] != '.' || i + 1 == s.size())
        return false;
    for (++i; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Deeper nesting than any annotation needs (there are ten formats) is refused.
constexpr std::size_t kMaxFormatNesting = 64;

// A recursive descent over the lines: ParseSequence calls itself for the content of each format,
// and all levels share one position and one error. The first failure ends the whole parse.
class Parser
{
public:
    // Keeps only a reference, so the lines must outlive the parser.
    explicit Parser(const std::vector<std::string>& lines) : m_lines(lines) {}

    // Good for one call per parser, because the position and the error are not reset.
    ParseResult Run()
    {
        ParseResult result;
        // The answer is ignored because at the top level it is false both at the end of the text
        // and on a failure. Only m_error tells the two apart.
        ParseSequence(result.nodes, nullptr, 0);
        result.error = m_error;
        // A failed parse hands out no partial tree, so callers see either all the nodes or an
        // error.
        if (m_error)
            result.nodes.clear();
        return result;
    }

private:
    const std::vector<std::string>& m_lines;
    // Counted from 0, while errors report it from 1. It equals the number of lines once the end of
    // the text has been reached.
    std::size_t m_line = 0;
    // A byte offset into the current line, not a character count. Fail converts offsets to
    // columns.
    std::size_t m_pos = 0;
    std::size_t m_depth = 0; // formats open around the position
    std::optional<ParseError> m_error;

    // Keeps the first error and ignores later ones, so enclosing levels cannot overwrite the
    // precise message. The byte position is taken to lie in line m_line, which must therefore be
    // right before the call.
    void Fail(std::size_t bytePos, std::string message)
    {
        if (m_error)
            return;
        const std::string_view line = m_line < m_lines.size() ? std::string_view(m_lines[m_line]) : "";
        m_error = ParseError{m_line + 1, CodePoints(line, bytePos) + 1, std::move(message)};
    }

    // Extends the preceding text node where there is one, so that "a$$b" becomes the single node
    // "a$b" although it is read in three pieces. Nodes hold the unescaped text.
    static void AppendText(std::vector<Node>& out, std::string_view text)
    {
        if (text.empty())
            return;
        if (out.empty() || out.back().kind != Node::Kind::Text)
            out.push_back(Node{Node::Kind::Text, {}, {}, {}, nullptr, {}});
        out.back().text += text;
    }

    // Reads nodes into `out` until the closing code of `open` (consumed; answers true) or the end
    // of the text (answers false).
    bool ParseSequence(std::vector<Node>& out, const Format* open, std::size_t openLine)
    {
        while (!m_error)
        {
            if (m_line >= m_lines.size())
                break;
            const std::string& s = m_lines[m_line];
            if (m_pos >= s.size())
            {
                // A break stands between two lines, so the last line adds none: two lines give one
                // LineBreak, and a single empty line gives no nodes at all.
                if (m_line + 1 >= m_lines.size())
                {
                    ++m_line;
                    break;
                }
                // The break goes into the innermost open sequence, which is how a format can span
                // several lines.
                out.push_back(Node{Node::Kind::LineBreak, {}, {}, {}, nullptr, {}});
                ++m_line;
                m_pos = 0;
                continue;
            }
            const char c = s[m_pos];
            if (c == '$')
            {
                // Text knows just these three escapes. The others, such as "$|" or "$q", belong to
                // parameters and are refused here.
                if (m_pos + 1 < s.size() &&
                    (s[m_pos + 1] == '$' || s[m_pos + 1] == '<' || s[m_pos + 1] == '>'))
                {
                    AppendText(out, std::string_view(&s[m_pos + 1], 1));
                    m_pos += 2;
                    continue;
                }
                Fail(m_pos, "a \"$\" in text must be followed by \"$\", \"<\" or \">\"");
                return false;
            }
            if (c == '>')
            {
                Fail(m_pos, "a \">\" in text must be written \"$>\"");
                return false;
            }
            if (c != '<')
            {
                // Up to the next character that is markup. find_first_of would search the set
                // with a call of memchr for every character of the text.
                const auto special =
                    std::find_if(s.begin() + static_cast<std::ptrdiff_t>(m_pos), s.end(),
                                 [](char ch) { return ch == '$' || ch == '<' || ch == '>'; });
                // The character at m_pos is not special, so the end lies beyond it and the loop
                // advances. The cut falls before an ASCII character or at the end of the line, so
                // it cannot split a UTF-8 sequence.
                const std::size_t end = static_cast<std::size_t>(special - s.begin());
                AppendText(out, std::string_view(s).substr(m_pos, end - m_pos));
                m_pos = end;
                continue;
            }
            // A code: up to the first ">" that is not escaped.
            const std::size_t start = m_pos;
            std::size_t end = start + 1;
            // A "$" takes the next character with it, so "<f:a$>b>" ends at its last ">". An
            // unescaped "<" stops the search, since it would start another code.
            for (; end < s.size() && s[end] != '>'; ++end)
            {
                if (s[end] == '$')
                    ++end;
                else if (s[end] == '<')
                    break;
            }
            // The size is tested first because a "$" at the end of the line can push the index
            // past it. The search stays within one line, so a code cannot continue on the next.
            if (end >= s.size() || s[end] != '>')
            {
                Fail(start, "the code is not closed by \">\" on its line");
                return false;
            }
            const std::string_view body = std::string_view(s).substr(start + 1, end - start - 1);
            // Moves past the code before anything else is read, so that a nested sequence starts
            // right behind it. Errors about the code still use its start.
            m_pos = end + 1;
            if (!body.empty() && body[0] == '/')
            {
                // The whole rest of the body must be a name. "</b:off>" is therefore unknown, as
                // closing codes carry no parameter.
                const FormatName* f = FindFormat(body.substr(1));
                if (!f)
                    Fail(start, "unknown closing code <" + std::string(body) + ">");
                else if (!open)
                    Fail(start, "the closing code <" + std::string(body) + "> has no opening");
                else if (f->kind != open->kind)
                    Fail(start, "the closing code <" + std::string(body) + "> does not match the opening " +
                                    OpenCode(*open) + " on line " + std::to_string(openLine + 1));
                // True only when the closing code matched, which tells the calling level that its
                // format is complete.
                return !m_error;
            }
            Node node;
            if (!ParseCode(body, start, node))
                return false;
            if (node.kind == Node::Kind::Format)
            {
                // Every nested format is one level of recursion here and in everything that walks
                // the tree: a bound keeps a hostile text from exhausting the stack.
                if (m_depth >= kMaxFormatNesting)
                {
                    Fail(start, "formats nest deeper than " + std::to_string(kMaxFormatNesting) + " levels");
                    return false;
                }
                // Kept because the children may move m_line on, while errors about this format
                // must name the line of its opening.
                const std::size_t line = m_line;
                ++m_depth;
                // The children read the opening format through a pointer into the local node, so
                // the node may be moved into the output only after this call returns.
                const bool closed = ParseSequence(node.children, &node.format, line);
                --m_depth;
                if (!closed)
                {
                    // With no error recorded, the children simply ran out of text. Otherwise the
                    // failure happened deeper and is already described.
                    if (!m_error)
                    {
                        m_line = line;
                        Fail(start, "the code " + OpenCode(node.format) + " is never closed");
                    }
                    return false;
                }
            }
            out.push_back(std::move(node));
        }
        return false;
    }

    // Splits a parameter list at unescaped "|" and unescapes each piece.
    bool Parameters(std::string_view text, std::size_t at, std::vector<std::string>& out)
    {
        // There is at least one piece even for an empty list, and a trailing "|" adds an empty
        // one: "a|" gives "a" and "". Callers check the count and the emptiness themselves.
        out.assign(1, std::string());
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (c == '$')
            {
                // Tested before the next character is read, so a final "$" cannot read beyond the
                // text.
                if (i + 1 >= text.size())
                {
                    Fail(at, "a \"$\" at the end of a parameter");
                    return false;
                }
                // Escapes are resolved while splitting, so an escaped bar stays inside its piece:
                // "1$|2|3" gives "1|2" and "3".
                const char e = text[++i];
                switch (e)
                {
                case '$':
                case '<':
                case '>':
                case '|':
                case ';':
                    out.back() += e;
                    break;
                // The quote and the backslash are written as letters, matching EscapeParameter.
                // Their raw forms are refused below.
                case 'q':
                    out.back() += '"';
                    break;
                case 'b':
                    out.back() += '\\';
                    break;
                default:
                    Fail(at, std::string("unknown escape \"$") + e + "\" in a parameter");
                    return false;
                }
            }
            else if (c == '|')
                out.emplace_back();
            else if (c == ';' || c == '"' || c == '\\')
            {
                Fail(at, std::string("a \"") + c + "\" in a parameter must be escaped");
                return false;
            }
            else
                out.back() += c;
        }
        return true;
    }

    // The first character picks the sort of code: "#" a symbol, "%" a fraction, "@" a reference,
    // anything else a format. On false an error has been recorded and the node may be half filled,
    // so it must be discarded.
    bool ParseCode(std::string_view body, std::size_t at, Node& node)
    {
        std::vector<std::string> params;
        if (body.empty())
        {
            Fail(at, "an empty code <>");
            return false;
        }
        if (body[0] == '#')
        {
            if (!FindSymbol(body.substr(1)))
            {
                Fail(at, "unknown symbol <" + std::string(body) + ">");
                return false;
            }
            // The node keeps the code, not the glyph, so that writing it gives the same markup
            // again. PlainNodes looks the glyph up when needed.
            node.kind = Node::Kind::Symbol;
            node.text = std::string(body.substr(1));
            return true;
        }
        if (body[0] == '%')
        {
            // The style name lies between the "%" and the first colon: in "%stacked:1|2" the colon
            // is at 8, and seven characters from 1 give "stacked". A missing colon ends in the
            // same error as an unknown style.
            const std::size_t colon = body.find(':');
            const FractionStyleInfo* style =
                colon == std::string_view::npos ? nullptr : FindFractionStyle(body.substr(1, colon - 1));
            if (!style)
            {
                Fail(at, "unknown fraction style in <" + std::string(body) + ">");
                return false;
            }
            if (!Parameters(body.substr(colon + 1), at, params))
                return false;
            if (params.size() != 2 || params[0].empty() || params[1].empty())
            {
                Fail(at, "a fraction needs a numerator and a denominator separated by \"|\"");
                return false;
            }
            node.kind = Node::Kind::Fraction;
            // Points into the static table of FractionStyles, so the node does not own it and
            // copies of the node can share it.
            node.style = style;
            node.text = params[0];
            node.value = params[1];
            return true;
        }
        if (body[0] == '@')
        {
            if (!Parameters(body.substr(1), at, params))
                return false;
            // Only the name must be filled. A reference with an empty value, such as "<@n|>", is
            // accepted.
            if (params.size() != 2 || params[0].empty())
            {
                Fail(at, "a reference needs a name and a value separated by \"|\"");
                return false;
            }
            node.kind = Node::Kind::Reference;
            node.text = params[0];
            node.value = params[1];
            return true;
        }
        // Only the first colon separates, so "f:A:B" has the parameter "A:B". Without a colon the
        // whole body is the name.
        const std::size_t colon = body.find(':');
        const std::string_view name = body.substr(0, colon);
        const FormatName* f = FindFormat(name);
        if (!f)
        {
            Fail(at, "unknown code <" + std::string(body) + ">");
            return false;
        }
        std::string parameter;
        // Kept apart from the parameter's content so that "<b:>" is refused while "<b>" is
        // accepted.
        const bool hasParameter = colon != std::string_view::npos;
        if (hasParameter)
        {
            if (!Parameters(body.substr(colon + 1), at, params))
                return false;
            if (params.size() != 1)
            {
                Fail(at, "a \"|\" in a format's parameter must be escaped");
                return false;
            }
            parameter = params[0];
        }
        node.kind = Node::Kind::Format;
        node.format.kind = f->kind;
        switch (f->kind)
        {
        case FormatKind::Underline:
        case FormatKind::Strikethrough:
            if (hasParameter && parameter != "double")
            {
                Fail(at, "the line style of <" + std::string(name) + "> is \"double\" or nothing");
                return false;
            }
            break;
        case FormatKind::Bold:
        case FormatKind::Italic:
            if (hasParameter && parameter != "off")
            {
                Fail(at, "<" + std::string(name) + "> takes \"off\" or nothing");
                return false;
            }
            break;
        case FormatKind::Font:
            // Covers both "<f>" and "<f:>", as the parameter is empty either way.
            if (parameter.empty())
            {
                Fail(at, "<f> needs a font name");
                return false;
            }
            break;
        case FormatKind::Size:
        {
            // A number beyond a double's range (hundreds of digits) is refused like any other scale
            // outside the bounds: from_chars reports it where std::stod would throw.
            double scale = 0.0;
            // The form is checked first because from_chars would also take a minus sign, an
            // exponent or "inf". Any failure sets the scale to 0, which the range test below
            // refuses with the one message. A missing parameter ends there too.
            if (!IsDecimal(parameter) ||
                std::from_chars(parameter.data(), parameter.data() + parameter.size(), scale).ec !=
                    std::errc())
                scale = 0.0;
            if (!(scale >= 0.1 && scale <= 10.0))
            {
                Fail(at, "<h> needs a size scale from 0.1 to 10");
                return false;
            }
            break;
        }
        case FormatKind::Color:
        {
            // At most three digits and no leading zero, so std::stoi below can neither throw nor
            // overflow. "216" passes, while "0", "007" and "217" are refused.
            const bool digits =
                !parameter.empty() && parameter.size() <= 3 && parameter[0] != '0' &&
                std::all_of(parameter.begin(), parameter.end(), [](char d) { return d >= '0' && d <= '9'; });
            if (!digits || std::stoi(parameter) > 216)
            {
                Fail(at, "<c> needs a colour index from 1 to 216");
                return false;
            }
            break;
        }
        // The remaining kinds are overline, superscript and subscript.
        default:
            if (hasParameter)
            {
                Fail(at, "<" + std::string(name) + "> takes no parameter");
                return false;
            }
        }
        // Stored unescaped but otherwise as typed, so a size of "1.50" is written back as "1.50".
        // OpenCode escapes it again.
        node.format.parameter = parameter;
        return true;
    }
};

// Appends to the last line, so the caller must pass at least one. A break inside a format starts a
// new line without closing the format, which the parser reads back the same way.
void WriteNodes(const std::vector<Node>& nodes, std::vector<std::string>& lines)
{
    for (const Node& n : nodes)
    {
        switch (n.kind)
        {
        case Node::Kind::LineBreak:
            lines.emplace_back();
            break;
        case Node::Kind::Format:
            lines.back() += OpenCode(n.format);
            WriteNodes(n.children, lines);
            lines.back() += CloseCode(n.format.kind);
            break;
        default:
            lines.back() += WriteAtom(n);
        }
    }
}

// Walks the tree like WriteNodes and makes the same number of lines, but leaves out the codes and
// escapes nothing. The result is for reading and is not valid markup in general.
void PlainNodes(const std::vector<Node>& nodes, std::vector<std::string>& lines)
{
    for (const Node& n : nodes)
    {
        switch (n.kind)
        {
        case Node::Kind::LineBreak:
            lines.emplace_back();
            break;
        case Node::Kind::Format:
            PlainNodes(n.children, lines);
            break;
        case Node::Kind::Text:
            lines.back() += n.text;
            break;
        case Node::Kind::Symbol:
            // A code that is not in the table adds nothing to the line.
            if (const SymbolInfo* s = FindSymbol(n.text))
                lines.back() += s->glyph;
            break;
        case Node::Kind::Fraction:
            lines.back() += n.text + "/" + n.value;
            break;
        case Node::Kind::Reference:
            // Shows the value the reference carries; its name is left out.
            lines.back() += n.value;
            break;
        }
    }
}

} // namespace

// The table is built on the first call and never changed afterwards, so pointers to its entries
// stay valid.
const std::vector<SymbolInfo>& Symbols()
{
    // The first column is what stands in written markup. Renaming or removing a code makes texts
    // that use it fail to parse, while the label and the glyph can change without touching them.
    static const std::vector<SymbolInfo> symbols = {
        {"dia", "Diameter", "\u2300"},
        {"rad", "Radius", "R"},
        {"sdia", "Spherical diameter", "S\u2300"},
        {"srad", "Spherical radius", "SR"},
        {"deg", "Degree", "\u00B0"},
        {"pm", "Plus-minus", "\u00B1"},
        {"sq", "Square", "\u25A1"},
        {"depth", "Depth", "\u21A7"},
        {"cbore", "Counterbore", "\u2334"},
        {"csink", "Countersink", "\u2335"},
        {"cl", "Centre line", "\u2104"},
        {"slope", "Slope", "\u2333"},
        {"taper", "Conical taper", "\u2332"},
        {"arc", "Arc length", "\u2322"},
        {"flat", "Flatness", "\u23E5"},
        {"straight", "Straightness", "\u23E4"},
        {"circ", "Circularity", "\u25CB"},
        {"cyl", "Cylindricity", "\u232D"},
        {"par", "Parallelism", "\u2225"},
        {"perp", "Perpendicularity", "\u27C2"},
        {"ang", "Angularity", "\u2220"},
        {"pos", "Position", "\u2316"},
        {"conc", "Concentricity", "\u25CE"},
        {"sym", "Symmetry", "\u232F"},
        {"runout", "Circular run-out", "\u2197"},
        {"lprof", "Profile of a line", "\u2312"},
        {"sprof", "Profile of a surface", "\u2313"},
        {"mmc", "Maximum material condition", "\u24C2"},
        {"lmc", "Least material condition", "\u24C1"},
        {"times", "Multiplication sign", "\u00D7"},
    };
    return symbols;
}

// Exact match on the code without its "#", or null. ParseCode relies on the null to refuse unknown
// symbols.
const SymbolInfo* FindSymbol(std::string_view code)
{
    for (const SymbolInfo& s : Symbols())
        if (s.code == code)
            return &s;
    return nullptr;
}

const std::vector<FractionStyleInfo>& FractionStyles()
{
    // As with the symbols, the code is what markup stores. Each type appears in one row, so the
    // search by type has at most one match.
    static const std::vector<FractionStyleInfo> styles = {
        {"stacked", FractionType::FractionTypeFull, "Stacked"},
        {"tolerance", FractionType::FractionTypeThreeQuarter, "Tolerance (upper and lower deviation)"},
        {"small", FractionType::FractionTypeHalf, "Small stacked"},
        {"diagonal", FractionType::FractionTypeTwoThird, "Diagonal"},
        {"inline", FractionType::FractionTypeOneLine, "In one line"},
    };
    return styles;
}

const FractionStyleInfo* FindFractionStyle(std::string_view code)
{
    for (const FractionStyleInfo& s : FractionStyles())
        if (s.code == code)
            return &s;
    return nullptr;
}

// The way back from a type to its style; null for a type that has no row.
const FractionStyleInfo* FindFractionStyle(Vosk::Annot::FractionType type)
{
    for (const FractionStyleInfo& s : FractionStyles())
        if (s.type == type)
            return &s;
    return nullptr;
}

ParseResult Parse(const std::vector<std::string>& lines)
{
    Parser parser(lines);
    return parser.Run();
}

// Starts with one empty line because WriteNodes appends to the last one. No nodes therefore give
// one empty line, not an empty list.
std::vector<std::string> Write(const std::vector<Node>& nodes)
{
    std::vector<std::string> lines(1);
    WriteNodes(nodes, lines);
    return lines;
}

// Symbols, fractions and references count as text; line breaks do not, and a format counts only
// through its content. The answer comes at the first hit.
bool HoldsText(const std::vector<Node>& nodes)
{
    for (const Node& n : nodes)
    {
        if (n.kind == Node::Kind::Format ? HoldsText(n.children) : n.kind != Node::Kind::LineBreak)
            return true;
    }
    return false;
}

// Works from the inside out, so "<b><i></i></b>" vanishes whole: the inner format goes first and
// leaves the outer one empty.
std::vector<Node> WithoutEmptyFormats(std::vector<Node> nodes)
{
    std::vector<Node> out;
    out.reserve(nodes.size());
    for (Node& n : nodes)
    {
        if (n.kind != Node::Kind::Format)
        {
            out.push_back(std::move(n));
            continue;
        }
        n.children = WithoutEmptyFormats(std::move(n.children));
        // Children without text can only be line breaks at this point. They move up into the place
        // of the dropped format, which keeps the number of lines unchanged.
        if (HoldsText(n.children))
            out.push_back(std::move(n));
        else
            std::move(n.children.begin(), n.children.end(), std::back_inserter(out));
    }
    return out;
}

std::vector<std::string> WithoutEmptyFormats(const std::vector<std::string>& lines)
{
    ParseResult parsed = Parse(lines);
    // Text that does not parse is returned untouched instead of being lost. Text that does parse
    // is written anew from its tree.
    if (!parsed.ok())
        return lines;
    return Write(WithoutEmptyFormats(std::move(parsed.nodes)));
}

std::vector<std::string> PlainText(const std::vector<Node>& nodes)
{
    std::vector<std::string> lines(1);
    PlainNodes(nodes, lines);
    return lines;
}

// The counterpart of the escapes in ParseSequence: "a<b" becomes "a$<b". It is not enough for
// parameters, where more characters are special.
std::string EscapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '$' || c == '<' || c == '>')
            out += '$';
        out += c;
    }
    return out;
}

// The counterpart of Parameters: "A|B" becomes "A$|B", and a quote becomes "$q". The output holds
// no raw quote or backslash, and each semicolon in it follows a "$".
std::string EscapeParameter(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '$':
        case '<':
        case '>':
        case '|':
        case ';':
            out += '$';
            out += c;
            break;
        case '"':
            out += "$q";
            break;
        case '\\':
            out += "$b";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string OpenCode(const Format& format)
{
    std::string code = "<" + std::string(NameOf(format.kind));
    // The colon is written only with a parameter behind it, because the parser refuses an empty
    // one, as in "<b:>".
    if (!format.parameter.empty())
        code += ":" + EscapeParameter(format.parameter);
    return code + ">";
}

std::string CloseCode(FormatKind kind)
{
    return "</" + std::string(NameOf(kind)) + ">";
}

std::string SymbolCode(std::string_view code)
{
    return "<#" + std::string(code) + ">";
}

// Both parts are escaped on their own, so the bar between them is the only unescaped one and the
// parser finds exactly two pieces.
std::string FractionCode(const FractionStyleInfo& style, std::string_view numerator,
                         std::string_view denominator)
{
    return "<%" + std::string(style.code) + ":" + EscapeParameter(numerator) + "|" +
           EscapeParameter(denominator) + ">";
}

std::string ReferenceCode(std::string_view name, std::string_view value)
{
    return "<@" + EscapeParameter(name) + "|" + EscapeParameter(value) + ">";
}

// Writes a node that has no children. Formats and line breaks give an empty string, as WriteNodes
// handles them itself, and so does a fraction without a style.
std::string WriteAtom(const Node& node)
{
    switch (node.kind)
    {
    case Node::Kind::Text:
        return EscapeText(node.text);
    case Node::Kind::Symbol:
        return SymbolCode(node.text);
    case Node::Kind::Fraction:
        return node.style ? FractionCode(*node.style, node.text, node.value) : std::string();
    case Node::Kind::Reference:
        return ReferenceCode(node.text, node.value);
    default:
        return {};
    }
}

namespace
{

// Decides for both functions below which characters a text may hold. A tab is below 0x20 and so
// fails here, which is why MakeHoldable treats it beforehand.
bool Letterable(std::uint32_t cp)
{
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    const bool separator = cp == 0x2028 || cp == 0x2029;
    // The mask finds the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, just as
    // for 0xFFFF.
    const bool nonCharacter = (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
    return !(control || separator || nonCharacter);
}

} // namespace

HoldableText MakeHoldable(std::string_view text)
{
    HoldableText out;
    // Removes the carriage return left from a CRLF line end without counting it. One anywhere else
    // is a control character and counts as dropped.
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    for (std::size_t i = 0; i < text.size();)
    {
        const auto [cp, n] = Vosk::UString::DecodeUtf8At(text, i);
        // No character could be decoded here. Skipping a single byte lets decoding resume at the
        // next valid one, so the count goes up once for each such byte.
        if (n == 0)
        {
            ++out.dropped;
            ++i;
            continue;
        }
        if (cp == '\t')
        {
            out.text += ' ';
            ++out.tabs;
        }
        else if (Letterable(cp))
            out.text.append(text.substr(i, n));
        else
            ++out.dropped;
        i += n;
    }
    return out;
}

// Changes nothing and reports the first problem in reading order, unlike MakeHoldable, which
// repairs the text. A tab is reported here, not turned into a space.
std::optional<ParseError> FindUnsupported(const std::vector<std::string>& lines)
{
    for (std::size_t l = 0; l < lines.size(); ++l)
    {
        const std::string& s = lines[l];
        std::size_t column = 0;
        // The column moves by one per character while i moves by its bytes. In "é" followed by a
        // tab, the tab is at byte 2 and is reported as U+0009 in column 2.
        for (std::size_t i = 0; i < s.size(); ++column)
        {
            const auto [cp, n] = Vosk::UString::DecodeUtf8At(s, i);
            if (n == 0)
                return ParseError{l + 1, column + 1, "the text is not UTF-8"};
            if (!Letterable(cp))
            {
                // A 32-bit value has at most eight hex digits, so the buffer has room for them and
                // the terminator.
                char hex[16];
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(cp));
                return ParseError{l + 1, column + 1,
                                  "the character U+" + std::string(hex) + " cannot be lettered"};
            }
            i += n;
        }
    }
    return std::nullopt;
}

} // namespace wysiwyg_reference
