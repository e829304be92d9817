#pragma once
// The editor page's content model for annotation markup: body HTML, insertable fragments, format
// specifications and the SVG drawings of symbols and fractions. Every piece of user text, reference
// value and font name is escaped for the place it lands in (text, attribute, CSS, SVG).

#include "wysiwyg_reference/Markup.hxx"

#include <string>
#include <string_view>
#include <vector>

namespace wysiwyg_reference
{

// The lettering a drawing is made for.
struct Lettering
{
    std::string fontName;
    int colorId = 0; // palette index 1 to 216; anything else draws in the text colour
    bool bold = false;
    bool italic = false;
};

// Text content: "&", "<", ">" as references; a space that the browser would collapse (at the
// text's edges, or next to another blank) as a no-break space, as the page holds them; any other
// space as a space.
std::string HtmlText(std::string_view text);
// A double-quoted attribute value.
std::string HtmlAttribute(std::string_view text);
// A single-quoted CSS string; quotes, backslash, "<", ">", "&", ";" and control characters escaped.
std::string CssString(std::string_view text);

// The body HTML of a whole text: every line followed by "<br>". A text that does not parse is
// shown line by line as unparsed pieces that give the lines back unchanged.
std::string BodyHtml(const std::vector<std::string>& lines);
// HTML to insert or paste: the lines joined by "<br>"; "" when the text does not parse.
std::string FragmentHtml(const std::vector<std::string>& lines);
// HTML of the nodes (LineBreak nodes as "<br>").
std::string NodesHtml(const std::vector<Node>& nodes);
// The format specification (JSON) of the one format of `lines` ("<b></b>", or only "<b>"), with the
// format's content as "DisplayValue" when it has any; "" for anything else.
std::string FormatSpecification(const std::vector<std::string>& lines);

// The single symbol, fraction or reference that `code` is, if it is exactly one.
std::optional<Node> ParseAtom(std::string_view code);

std::string SymbolSvg(const SymbolInfo& symbol, const Lettering& lettering);
std::string FractionSvg(const FractionStyleInfo& style, std::string_view numerator,
                        std::string_view denominator, const Lettering& lettering);
// The non-editable element of a symbol, fraction or reference node.
std::string AtomHtml(const Node& node, const Lettering& lettering = {});

} // namespace wysiwyg_reference
