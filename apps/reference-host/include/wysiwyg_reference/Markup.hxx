#pragma once
// The reference host's annotation markup (docs/markup.md): a parse tree, the parser, the writer and
// the escaping of user text. The parser reads the lines of one annotation as a whole, because a
// format may open on one line and close on a later one.

#include "vosk/Annot.hxx"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wysiwyg_reference
{

enum class FormatKind
{
    Bold,
    Italic,
    Underline,
    Overline,
    Strikethrough,
    Superscript,
    Subscript,
    Font,
    Size,
    Color
};

struct Format
{
    FormatKind kind = FormatKind::Bold;
    // Underline and strikethrough: "" (one line) or "double"; font: the family name; size: the
    // scale as written ("1.5"); colour: the palette index as written ("24"). Empty otherwise.
    std::string parameter;
    friend bool operator==(const Format&, const Format&) = default;
};

struct SymbolInfo
{
    std::string_view code;  // as written after "<#"
    std::string_view name;  // the name shown to the user
    std::string_view glyph; // the Unicode text that stands for it in plain text
};
// Every drafting symbol of the markup, in the order of the documentation.
const std::vector<SymbolInfo>& Symbols();
const SymbolInfo* FindSymbol(std::string_view code);

struct FractionStyleInfo
{
    std::string_view code; // as written after "<%"
    Vosk::Annot::FractionType type;
    std::string_view name;
};
const std::vector<FractionStyleInfo>& FractionStyles();
const FractionStyleInfo* FindFractionStyle(std::string_view code);
const FractionStyleInfo* FindFractionStyle(Vosk::Annot::FractionType type);

struct Node
{
    enum class Kind
    {
        Text,      // literal characters in `text`
        LineBreak, // the end of one line and the start of the next
        Format,    // `format` around `children`
        Symbol,    // `text` is the symbol's code
        Fraction,  // `style`, `text` the numerator, `value` the denominator
        Reference  // `text` the name, `value` the value
    };
    Kind kind = Kind::Text;
    std::string text;
    std::string value;
    Format format;
    const FractionStyleInfo* style = nullptr;
    std::vector<Node> children;
};

struct ParseError
{
    std::size_t line = 0;   // 1-based
    std::size_t column = 0; // 1-based, in code points
    std::string message;
};

struct ParseResult
{
    std::vector<Node> nodes; // the whole text, lines separated by LineBreak nodes
    std::optional<ParseError> error;
    bool ok() const { return !error.has_value(); }
};

ParseResult Parse(const std::vector<std::string>& lines);

// The markup lines of a tree (the inverse of Parse for every text Parse accepts).
std::vector<std::string> Write(const std::vector<Node>& nodes);

// A format that holds no text (nothing but line breaks, or nothing at all) is no part of the text:
// a format applied at a caret is pending until text is typed into it (docs/markup.md). The editor
// page never gives one back, so a host's text holding one reads back without it.
// Whether the nodes hold text: a character, a symbol, a fraction or a reference.
bool HoldsText(const std::vector<Node>& nodes);
// The nodes without the formats that hold no text; the line breaks inside those stay in place.
std::vector<Node> WithoutEmptyFormats(std::vector<Node> nodes);
// The text as the editor gives it back: the lines without their empty formats, in the one spelling
// of the markup. Lines that do not parse are given back unchanged, as the editor shows them.
std::vector<std::string> WithoutEmptyFormats(const std::vector<std::string>& lines);

// User text as markup: "$", "<" and ">" get a "$" in front.
std::string EscapeText(std::string_view text);
// A code's parameter as markup (docs/markup.md, "Parameters").
std::string EscapeParameter(std::string_view text);

std::string OpenCode(const Format& format);
std::string CloseCode(FormatKind kind);
std::string SymbolCode(std::string_view code);
std::string FractionCode(const FractionStyleInfo& style, std::string_view numerator,
                         std::string_view denominator);
std::string ReferenceCode(std::string_view name, std::string_view value);
// The markup of one node that is not a format or line break (symbols, fractions, references, text).
std::string WriteAtom(const Node& node);

// The text as a reader sees it: formats dropped, symbols as their glyphs, fractions as "n/d",
// references as their values. Lines stay lines.
std::vector<std::string> PlainText(const std::vector<Node>& nodes);

// Characters the host cannot letter: control characters, non-characters and text that is not UTF-8.
// Answers the first offending position, if any.
std::optional<ParseError> FindUnsupported(const std::vector<std::string>& lines);

// Text from elsewhere made into text the host can letter (docs/markup.md, "Text from other
// programs"): a tab becomes one space, a carriage return ending the line goes, and every other
// character FindUnsupported refuses is dropped, as is every byte that is not UTF-8.
struct HoldableText
{
    std::string text;
    std::size_t tabs = 0;    // tabs made spaces
    std::size_t dropped = 0; // characters (or stray bytes) dropped
};
HoldableText MakeHoldable(std::string_view text);

} // namespace wysiwyg_reference
