// Feeds arbitrary annotation texts to the reference host's markup parser and HTML generator.
//
// Input: the lines of one text, separated by "\n". Checks: a text the parser takes is written back
// exactly and parses again; the body HTML of every text, the insertion fragment, the format
// specification, and each symbol, fraction and reference element (drawn in the lettering named by
// the first line) parse as HTML holding only what the generator writes (FuzzSupport.hxx), and read
// back as the page would they give the text's lines again, so that nothing typed or set by the host
// is lost or becomes markup.

#include "FuzzSupport.hxx"
#include "wysiwyg_reference/Html.hxx"
#include "wysiwyg_reference/Markup.hxx"

#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

namespace
{

using namespace wysiwyg_reference;
using wysiwyg_fuzz::ReadHostHtml;
using wysiwyg_fuzz::Require;

// Lines as JSON, so that a report shows every character.
std::string Joined(const std::vector<std::string>& lines)
{
    return nlohmann::json(lines).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string Compared(const std::vector<std::string>& text, const std::vector<std::string>& read)
{
    return "text " + Joined(text) + ", read " + Joined(read);
}

// Text that cannot come back exactly (FuzzSupport.hxx) is checked for structure only.
bool PageCanHold(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines)
        if (!wysiwyg_fuzz::IsCheckableText(l))
            return false;
    return true;
}

// Every size scale the parser took is a number in its bounds, however many digits it was written with.
void CheckScales(const std::vector<Node>& nodes)
{
    for (const Node& n : nodes)
    {
        if (n.kind != Node::Kind::Format)
            continue;
        if (n.format.kind == FormatKind::Size)
        {
            const std::string& p = n.format.parameter;
            double scale = 0.0;
            const auto read = std::from_chars(p.data(), p.data() + p.size(), scale);
            Require(read.ec == std::errc() && read.ptr == p.data() + p.size() && scale >= 0.1 &&
                        scale <= 10.0,
                    "a size scale taken is a number from 0.1 to 10", p);
        }
        CheckScales(n.children);
    }
}

void CheckAtoms(const std::vector<Node>& nodes, const Lettering& lettering, bool exact)
{
    for (const Node& n : nodes)
    {
        if (n.kind == Node::Kind::Format)
        {
            CheckAtoms(n.children, lettering, exact);
            continue;
        }
        if (n.kind != Node::Kind::Symbol && n.kind != Node::Kind::Fraction && n.kind != Node::Kind::Reference)
            continue;
        const auto reading = ReadHostHtml(AtomHtml(n, lettering), "an element", exact);
        if (!exact)
            continue;
        Require(reading.lines == std::vector<std::string>{WriteAtom(n)}, "an element reads as its markup",
                Compared({WriteAtom(n)}, reading.lines));
        if (n.kind != Node::Kind::Reference && !lettering.fontName.empty())
            for (const std::string& font : reading.fontNames)
                Require(font == lettering.fontName, "a drawing is lettered in the font asked for", font);
        if (n.kind == Node::Kind::Fraction && !wysiwyg_fuzz::HoldsControl(n.text) &&
            !wysiwyg_fuzz::HoldsControl(n.value))
        {
            const std::vector<std::string> texts = reading.svgTexts;
            const bool asLabel = texts == std::vector<std::string>{n.text + "/" + n.value};
            Require(asLabel || texts == std::vector<std::string>{n.text, n.value},
                    "a fraction's drawing letters its numerator and denominator", WriteAtom(n));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines = wysiwyg_fuzz::SplitLines(data, size);
    const bool exact = PageCanHold(lines);
    const ParseResult parsed = Parse(lines);
    (void)FindUnsupported(lines);
    if (parsed.ok())
    {
        Require(Write(parsed.nodes) == lines, "a parsed text is written back as it was", Joined(lines));
        Require(Parse(Write(parsed.nodes)).ok(), "a written text parses");
        CheckScales(parsed.nodes);
        (void)PlainText(parsed.nodes);
    }
    else
    {
        Require(parsed.error->line >= 1 && parsed.error->line <= lines.size(),
                "an error names a line of the text");
    }

    // The page reads a text without its formats that hold no text (docs/markup.md).
    const std::vector<std::string> readBack = WithoutEmptyFormats(lines);
    const auto body = ReadHostHtml(BodyHtml(lines), "the body", exact);
    if (exact)
        Require(body.lines == readBack, "the body reads as the text", Compared(readBack, body.lines));

    const std::string fragment = FragmentHtml(lines);
    // Nothing to insert for a text that holds nothing, not even a line break.
    Require(fragment.empty() == !parsed.ok() || (parsed.ok() && WithoutEmptyFormats(parsed.nodes).empty()),
            "a fragment exactly for a text that parses");
    if (!fragment.empty())
    {
        const auto reading = ReadHostHtml(fragment + "<br>", "the fragment", exact);
        if (exact)
            Require(reading.lines == readBack, "the fragment reads as the text",
                    Compared(readBack, reading.lines));
    }

    const std::string specification = FormatSpecification(lines);
    if (!specification.empty())
    {
        const auto json = nlohmann::ordered_json::parse(specification, nullptr, false);
        Require(json.is_object(), "a format specification is a JSON object", specification);
        for (const auto& [key, value] : json.items())
        {
            Require(value.is_string(), "a format specification holds texts", specification);
            if (key == "DisplayValue")
                (void)ReadHostHtml(value.get<std::string>(), "a format's display value", exact);
            else
                Require(key == "tag" || key == "is" || key == "class" || key == "style" ||
                            key == "data-text" || key == "data-closure" || key == "boldparameter" ||
                            key == "italicparameter" || key == "identifier" || key == "supportedfontformat",
                        "a format specification names only the format element's attributes", key);
        }
    }

    if (parsed.ok())
    {
        Lettering lettering;
        lettering.fontName = lines.front();
        lettering.colorId = static_cast<int>(size % 300);
        lettering.bold = size % 2 == 1;
        lettering.italic = size % 3 == 1;
        CheckAtoms(parsed.nodes, lettering, exact);
    }
    return 0;
}
