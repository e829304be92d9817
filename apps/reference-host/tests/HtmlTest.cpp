// The generator's HTML: the page's content model for each form of the markup, and escaping that no
// user text, reference value or font name can get around.
#include "wysiwyg_reference/Html.hxx"

#include <gtest/gtest.h>
#include <random>

using namespace wysiwyg_reference;
using Lines = std::vector<std::string>;

namespace
{

// The page's context-menu and tooltip handlers on symbols, fractions and references.
const std::string kHandlers =
    R"js( oncontextmenu="NotifyContextMenu(event, this)" onmouseover="NotifyMouseHover(event, this)")js"
    R"js( onmouseout="NotifyMouseOut(event, this)")js";
// The opening tag that bold text is expected to get, shared by several cases. data-text and
// data-closure carry the markup that opens and closes the format, escaped as attribute values; a
// case adds the content and the closing span itself.
const std::string kBold = R"(<span class="BoldFormattedText" style="font-weight:bold" data-text="&lt;b&gt;" )"
                          R"(data-closure="&lt;/b&gt;">)";

// One tag of generated HTML: its name and its attribute names, in order.
struct Tag
{
    // Keeps the structure of a tag and leaves out attribute values and text. Two pages with
    // different user text therefore compare equal as long as the text has added, removed or
    // reordered nothing.
    std::string name;
    std::vector<std::string> attributes;
    friend bool operator==(const Tag&, const Tag&) = default;
};

// Reads the tags of HTML written with double-quoted attributes only. Fails the test on anything
// else: a raw ">" in text, a quote or "<" inside an attribute value, an unfinished tag.
std::vector<Tag> TagsOf(const std::string& html)
{
    // One pass over the string: text is skipped, and each "<" starts a tag that is read up to its
    // ">". After a failure the tags found so far are returned, so the caller's comparison may fail
    // as well.
    std::vector<Tag> tags;
    std::size_t i = 0;
    // "/" counts as part of a name, so a closing tag is recorded as "/span" with no attributes and
    // the order of opening and closing tags is compared too.
    auto isName = [](char c)
    { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '/'; };
    while (i < html.size())
    {
        // A ">" that ends a tag is consumed by the inner loop below, so one met here stands in
        // text, where the generator should have written a reference.
        if (html[i] == '>')
        {
            ADD_FAILURE() << "a raw \">\" in text at " << i << " of " << html;
            return tags;
        }
        if (html[i] != '<')
        {
            ++i;
            continue;
        }
        Tag tag;
        ++i;
        while (i < html.size() && isName(html[i]))
            tag.name += html[i++];
        for (;;)
        {
            while (i < html.size() && html[i] == ' ')
                ++i;
            if (i >= html.size())
            {
                ADD_FAILURE() << "an unfinished tag in " << html;
                return tags;
            }
            if (html[i] == '>')
            {
                ++i;
                break;
            }
            // Reached after an attribute or a space, as in a self-closing drawing element.
            // Directly behind the name the "/" would already have been taken into the name.
            if (html.compare(i, 2, "/>") == 0)
            {
                i += 2;
                break;
            }
            std::string name;
            while (i < html.size() && html[i] != '=' && html[i] != ' ' && html[i] != '>')
                name += html[i++];
            // The tests run from left to right: i is known to be inside the string before html[i]
            // is read, and html[i + 1] is then at worst the terminating null, which std::string
            // allows to be read.
            if (name.empty() || i >= html.size() || html[i] != '=' || html[i + 1] != '"')
            {
                ADD_FAILURE() << "an attribute without a double-quoted value at " << i << " of " << html;
                return tags;
            }
            i += 2;
            const std::size_t end = html.find('"', i);
            // The value ends at the next quote. If user text brought in a raw quote, the value
            // would end early and the rest would be read as further attributes, which shows up as
            // a failure here or as a different attribute list. A "<" inside the value means that
            // it was not escaped.
            if (end == std::string::npos || html.substr(i, end - i).find('<') != std::string::npos)
            {
                ADD_FAILURE() << "an attribute value that does not end cleanly at " << i << " of " << html;
                return tags;
            }
            i = end + 1;
            tag.attributes.push_back(name);
        }
        tags.push_back(tag);
    }
    return tags;
}

} // namespace

// Compares complete strings, so attribute order, spacing and escaping are all fixed by these
// cases. A deliberate change to the generator's output has to be repeated here.
TEST(HtmlGenerator, EachFormOfTheMarkupBecomesThePagesContentModel)
{
    // Each entry holds a name for the trace, the markup lines and the expected body. In the markup
    // "$" escapes the next character, so "$<" is a literal "<": the reference value "5 $<m$>" is
    // shown as "5 &lt;m&gt;", while data-text keeps the "$" so that the markup can be recovered.
    // In the last case the text is cut behind the "&" of "&quot;" and of "&apos;", giving three
    // elements; "&amp;" is not cut, only escaped to "&amp;amp;".
    const std::vector<std::tuple<const char*, Lines, std::string>> cases = {
        {"no lines", {}, "<br>"},
        {"one empty line", {""}, "<br>"},
        {"spaces the browser would collapse become no-break spaces, markup characters references",
         {" a  $<b$>&$$ "},
         "&nbsp;a&nbsp;&nbsp;&lt;b&gt;&amp;$&nbsp;<br>"},
        {"a space between two other characters stays a space", {"a b é 😀 c"}, "a b é 😀 c<br>"},
        {"a space at the edge of a text piece would join its neighbour's",
         {"a <b> b</b> c"},
         "a&nbsp;" + kBold + "&nbsp;b</span>&nbsp;c<br>"},
        {"a space beside a typed no-break space",
         {"a \u00A0 b"},
         "a&nbsp;"
         R"(<non-editable reftexttype="Character" data-text=")"
         "\u00A0"
         R"(" data-name="No-break space">&nbsp;</non-editable>&nbsp;b<br>)"},
        {"two lines and an empty one", {"é", "", "😀"}, "é<br><br>😀<br>"},
        {"bold", {"<b>x</b>"}, kBold + "x</span><br>"},
        {"italic",
         {"<i>x</i>"},
         R"(<span class="ItalicFormattedText" style="font-style:italic" data-text="&lt;i&gt;" data-closure="&lt;/i&gt;">x</span><br>)"},
        {"an underline across lines holds the line break",
         {"<u>a", "b</u>"},
         R"(<span is="tq-decorationline" class="UnderLineFormattedText" style="--lineType:underline;--lineStyle:solid" )"
         R"(data-text="&lt;u&gt;" data-closure="&lt;/u&gt;">a<br>b</span><br>)"},
        {"bold turned off",
         {"<b:off>x</b>"},
         R"(<span class="BoldFormattedText" boldparameter="false" style="font-weight:normal" data-text="&lt;b:off&gt;" )"
         R"(data-closure="&lt;/b&gt;">x</span><br>)"},
        {"italic turned off",
         {"<i:off>x</i>"},
         R"(<span class="ItalicFormattedText" italicparameter="false" style="font-style:normal" )"
         R"(data-text="&lt;i:off&gt;" data-closure="&lt;/i&gt;">x</span><br>)"},
        {"double strikethrough",
         {"<s:double>x</s>"},
         R"(<span is="tq-decorationline" class="StrikethroughFormattedText" style="--lineType:strikethrough;--lineStyle:double" )"
         R"(data-text="&lt;s:double&gt;" data-closure="&lt;/s&gt;">x</span><br>)"},
        {"overline",
         {"<o>x</o>"},
         R"(<span is="tq-decorationline" class="OverlineFormattedText" style="--lineType:overline" )"
         R"(data-text="&lt;o&gt;" data-closure="&lt;/o&gt;">x</span><br>)"},
        {"superscript",
         {"<sup>2</sup>"},
         R"(<span class="SuperScriptFormattedText" style="font-size:0.6em;vertical-align:super" data-text="&lt;sup&gt;" )"
         R"(data-closure="&lt;/sup&gt;">2</span><br>)"},
        {"size",
         {"<h:1.5>x</h>"},
         R"(<span class="FontSizeFormattedText" style="--textScaleFactor:1.5;font-size:1.5em" data-text="&lt;h:1.5&gt;" )"
         R"(data-closure="&lt;/h&gt;">x</span><br>)"},
        {"colour",
         {"<c:1>x</c>"},
         R"(<span class="FontColorFormattedText" style="--colorId:1;color:#FFFFFF" data-text="&lt;c:1&gt;" )"
         R"(data-closure="&lt;/c&gt;">x</span><br>)"},
        {"a reference shows its value, escaped",
         {"<@Länge|5 $<m$>>"},
         R"(<non-editable reftexttype="Reference" data-text="&lt;@Länge|5 $&lt;m$&gt;&gt;" data-name="Länge")"
         R"( role="group" aria-roledescription="reference" aria-label="Länge")" +
             kHandlers +
             ">"
             "5 &lt;m&gt;</non-editable><br>"},
        {"a reference without value shows its name",
         {"<@Maß|>"},
         R"(<non-editable reftexttype="Reference" data-text="&lt;@Maß|&gt;" data-name="Maß")"
         R"( role="group" aria-roledescription="reference" aria-label="Maß")" +
             kHandlers +
             ">"
             "\u27E8Maß\u27E9</non-editable><br>"},
        {"a typed no-break space is kept as a one-character element",
         {"a\u00A0b"},
         "a"
         R"(<non-editable reftexttype="Character" data-text=")"
         "\u00A0"
         R"(" data-name="No-break space">&nbsp;</non-editable>b<br>)"},
        {"text that does not parse is kept line by line",
         {"a</b>", "", "<x>"},
         R"(<non-editable reftexttype="Unparsed" data-text="a&lt;/b&gt;" data-name="Unparsed text">a&lt;/b&gt;</non-editable><br><br>)"
         R"(<non-editable reftexttype="Unparsed" data-text="&lt;x&gt;" data-name="Unparsed text">&lt;x&gt;</non-editable><br>)"},
        {"unparsed text holding the page's quote references is cut after their \"&\"",
         {"<x &quot; &apos; &amp; 😀"},
         R"(<non-editable reftexttype="Unparsed" data-text="&lt;x &amp;" data-name="Unparsed text">&lt;x &amp;</non-editable>)"
         R"(<non-editable reftexttype="Unparsed" data-text="quot; &amp;" data-name="Unparsed text">quot; &amp;</non-editable>)"
         R"(<non-editable reftexttype="Unparsed" data-text="apos; &amp;amp; 😀" data-name="Unparsed text">apos; &amp;amp; 😀</non-editable><br>)"},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure; the trace then names
    // the case that failed.
    for (const auto& [name, lines, html] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(BodyHtml(lines), html);
    }
    // Font names with dots, brackets and accents stay readable in CSS: the page copies style texts
    // into JSON without escaping, so only what must be escaped is.
    EXPECT_NE(BodyHtml({"<f:Noto Sans (Mono) 2.0 é,#+>x</f>"})
                  .find(R"(style="font-family:&#39;Noto Sans (Mono) 2.0 é,#+&#39;")"),
              std::string::npos);
    // The font span, checked piece by piece: each value escaped for its place.
    const std::string font = BodyHtml({"<f:A'B$qC$;D>x</f>"});
    // "$q" stands for a double quote and "$;" for a semicolon, so the font name is A'B"C;D. The
    // identifier uses HTML references, while the style uses CSS escapes such as "\22 ". The space
    // behind the digits belongs to the escape and ends it: without it the "C" that follows would
    // be read as one more hex digit. data-text keeps the markup form with its "$".
    EXPECT_EQ(font,
              R"(<span class="FontFormattedText" identifier="A&#39;B&quot;C;D" supportedfontformat="15" )"
              R"(style="font-family:&#39;A\27 B\22 C\3b D&#39;" data-text="&lt;f:A&#39;B$qC$;D&gt;" )"
              R"(data-closure="&lt;/f&gt;">x</span><br>)");
}

TEST(HtmlGenerator, SymbolsAndFractionsAreDrawnNonEditableElements)
{
    const std::string symbol = BodyHtml({"<#dia>"});
    // rfind with position 0 can match only at the start, so the result 0 means that the HTML
    // begins with this text. Together with the check for the end of the element it fixes
    // everything around the drawing but not the drawing itself, which may change without breaking
    // this test.
    EXPECT_EQ(
        symbol.rfind(R"(<non-editable reftexttype="Symbol" data-text="&lt;#dia&gt;" data-name="Diameter" )"
                     R"(role="img" aria-label="Diameter" svgRecreationPolicy="Always")" +
                         kHandlers + ">\u200B<svg ",
                     0),
        0u)
        << symbol;
    // The zero-width spaces on both sides of the drawing are part of the expected content.
    EXPECT_NE(symbol.find("</svg>\u200B</non-editable><br>"), std::string::npos) << symbol;

    for (const FractionStyleInfo& style : FractionStyles())
    {
        SCOPED_TRACE(style.code);
        // Here "1 $<" is the text of the part, not markup. FractionCode escapes it for the markup,
        // parsing undoes that, and the drawing has to show the "$" and the "<" again, the latter
        // as "&lt;".
        const std::string code = FractionCode(style, "1 $<", "😀");
        const std::string html = BodyHtml({code});
        // The expected value is built with HtmlAttribute, so this checks that the whole code
        // arrives in data-text; the escaping itself is covered by the literal strings of the other
        // tests.
        EXPECT_NE(
            html.find("<non-editable reftexttype=\"Fraction\" data-text=\"" + HtmlAttribute(code) + "\""),
            std::string::npos)
            << html;
        EXPECT_NE(html.find("<svg "), std::string::npos);
        // The drawing shows the parts as text, escaped for SVG.
        EXPECT_NE(html.find("1 $&lt;"), std::string::npos) << html;
        EXPECT_NE(html.find("😀"), std::string::npos) << html;
    }
    // Every symbol has a drawing of its own.
    std::vector<std::string> drawings;
    for (const SymbolInfo& s : Symbols())
    {
        // All symbols are drawn with the same default lettering, so a difference between two
        // drawings comes from the symbols and not from the font or colour.
        const std::string svg = SymbolSvg(s, {});
        EXPECT_TRUE(svg.find("<path") != std::string::npos || svg.find("<text") != std::string::npos)
            << s.code;
        // Compares with all drawings seen so far; a new symbol that reuses another one's drawing
        // unchanged fails here under its code.
        EXPECT_EQ(std::find(drawings.begin(), drawings.end(), svg), drawings.end()) << s.code;
        drawings.push_back(svg);
    }
}

// A screen reader reads each drawing as one image named by what it shows, and a reference as a group
// named by the reference around the value it shows; the names are escaped like any attribute.
TEST(HtmlGenerator, ElementsSayWhatTheyAreToAScreenReader)
{
    // The fragments begin and end with a space, so they match only complete attributes standing
    // next to each other in this order. Tolerances are read with their signs: a lower part without
    // one is spoken as minus, so "+0.1|0" becomes "plus 0.1 minus 0", while "0|+0.2" becomes "plus
    // 0 plus 0.2".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<#dia>", R"( role="img" aria-label="Diameter" )"},
        {"<#deg>", R"( role="img" aria-label="Degree" )"},
        {"<%stacked:1|4>", R"( role="img" aria-label="1 over 4" )"},
        {"<%small:3 $<|😀>", R"( role="img" aria-label="3 &lt; over 😀" )"},
        {"<%diagonal:5|8>", R"( role="img" aria-label="5 over 8" )"},
        {"<%inline:7|16>", R"( role="img" aria-label="7 over 16" )"},
        {"<%tolerance:+0.1|0>", R"( role="img" aria-label="plus 0.1 minus 0" )"},
        {"<%tolerance:+0.1|-0.05>", R"( role="img" aria-label="plus 0.1 minus 0.05" )"},
        {"<%tolerance:0|+0.2>", R"( role="img" aria-label="plus 0 plus 0.2" )"},
        {"<@Depth|12 mm>", R"( role="group" aria-roledescription="reference" aria-label="Depth" )"},
        {"<@A$qB|x>", R"( role="group" aria-roledescription="reference" aria-label="A&quot;B" )"},
    };
    for (const auto& [line, attributes] : cases)
    {
        const std::string html = BodyHtml({line});
        // The position found here is also where the next check starts: behind it there may be no
        // further label in a reference, and in a drawing the next one has to be the first after
        // "<svg".
        EXPECT_NE(html.find(attributes), std::string::npos) << line << ": " << html;
        // Once only: the drawing's own label is inside the element, not beside it.
        EXPECT_EQ(html.find("aria-label", html.find(attributes) + attributes.size()),
                  html.find("<svg") == std::string::npos ? std::string::npos
                                                         : html.find("aria-label", html.find("<svg")))
            << line;
    }
    // Plain text and formats get no role.
    EXPECT_EQ(BodyHtml({"<b>a</b> <u>b</u> $<c$>"}).find("role="), std::string::npos);
}

TEST(HtmlGenerator, FragmentsJoinLinesWithoutATrailingBreak)
{
    EXPECT_EQ(FragmentHtml({"<b>x</b>", "y"}), kBold + "x</span><br>y");
    // Text that does not parse gives an empty fragment, unlike BodyHtml, which keeps such text in
    // "Unparsed" elements.
    EXPECT_EQ(FragmentHtml({"a</b>"}), "");
    // An empty format is no part of the text: inserted or pasted, it brings nothing; its line breaks
    // stay.
    EXPECT_EQ(FragmentHtml({"x<b></b>y"}), "xy");
    // The two formats hold nothing but the line break between the two lines, so the break is all
    // that is left.
    EXPECT_EQ(FragmentHtml({"<u><i>", "</i></u>"}), "<br>");
}

TEST(HtmlGenerator, FormatSpecificationsDescribeOneFormat)
{
    // The third field has three uses. Normally it is the exact result, where an empty string means
    // that the lines are not one single format. "DisplayValue" is a marker that selects the check
    // for content, and the font case leaves the field empty because it has checks of its own.
    const std::vector<std::tuple<const char*, Lines, std::string>> cases = {
        {"an empty format",
         {"<u:double></u>"},
         R"({"tag":"span","is":"tq-decorationline","class":"UnderLineFormattedText",)"
         R"("style":"--lineType:underline;--lineStyle:double","data-text":"<u:double>","data-closure":"</u>"})"},
        {"a lone opening",
         {"<b>"},
         R"({"tag":"span","class":"BoldFormattedText","style":"font-weight:bold","data-text":"<b>","data-closure":"</b>"})"},
        {"a font, its name escaped for JSON and CSS", {"<f:Ä$q$b>"}, ""},
        {"content becomes the display value", {"<i>a<#deg></i>"}, "DisplayValue"},
        {"plain text", {"x"}, ""},
        {"two formats", {"<b></b><i></i>"}, ""},
        {"a symbol", {"<#dia>"}, ""},
    };
    for (const auto& [name, lines, expected] : cases)
    {
        SCOPED_TRACE(name);
        const std::string spec = FormatSpecification(lines);
        // The font case is recognised by the word "font" in its name, so another case with that
        // word in its name would be sent to the font checks and its expected text ignored.
        if (expected == "DisplayValue")
        {
            // Only the start of the value is checked: the text "a", then the symbol's element with
            // its quotes escaped for JSON.
            EXPECT_NE(spec.find(R"("DisplayValue":"a<non-editable reftexttype=\"Symbol\")"),
                      std::string::npos)
                << spec;
        }
        else if (std::string(name).find("font") != std::string::npos)
        {
            EXPECT_NE(spec.find(R"("identifier":"Ä\"\\")"), std::string::npos) << spec;
            // Two layers of escaping: CSS turns the quote into "\22 " and the backslash into "\5c
            // ", and JSON then doubles the backslash of each escape.
            EXPECT_NE(spec.find(R"("style":"font-family:'Ä\\22 \\5c '")"), std::string::npos) << spec;
        }
        else
            EXPECT_EQ(spec, expected);
    }
}

// Random user texts full of markup characters, quotes and script: wherever they land, the HTML has
// exactly the elements and attributes of the same markup with harmless text.
TEST(HtmlGenerator, NoUserTextAddsAnElementOrAttribute)
{
    // Single special characters stand beside whole fragments, so that a random text can join them
    // into combinations nobody listed, such as an "&" in front of a ";" or a quote in front of an
    // attribute.
    const std::vector<std::string> pieces = {"$",
                                             "<",
                                             ">",
                                             "\"",
                                             "'",
                                             "&",
                                             "&quot;",
                                             "&lt;",
                                             "</script>",
                                             "<script>document.title='x'</script>",
                                             "<img src=x onerror=alert(1)>",
                                             "javascript:alert(1)",
                                             "\" onmouseover=\"x",
                                             "' style='x",
                                             ";",
                                             ":",
                                             "\\",
                                             "/*",
                                             "*/",
                                             "}",
                                             "{",
                                             "</span>",
                                             "<br>",
                                             " ",
                                             "é",
                                             "😀",
                                             "|",
                                             "x"};
    // Puts the same text in every place the markup offers here: bold text, the name and value of a
    // reference, a font name, text in that font and both parts of two fractions. Each place goes
    // through its own escaping function, so the structure should not depend on the text.
    auto markupWith = [](const std::string& t)
    {
        return Lines{"<b>" + EscapeText(t) + "</b>" + ReferenceCode(t, t) + "<f:" + EscapeParameter(t) + ">" +
                         EscapeText(t) + "</f>",
                     FractionCode(*FindFractionStyle("stacked"), t, t) +
                         FractionCode(*FindFractionStyle("inline"), t, t)};
    };
    const std::vector<Tag> harmless = TagsOf(BodyHtml(markupWith("x")));
    // Without tags in the reference list the comparisons below would prove nothing, so the test
    // stops here.
    ASSERT_FALSE(harmless.empty());
    // A fixed seed and the plain remainder instead of a distribution class give the same 300 texts
    // on every platform, so a failure can be repeated.
    std::mt19937 random(1224);
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);
        const Lines markup = markupWith(text);
        // If the escaping let a text break the markup, BodyHtml would write "Unparsed" elements
        // and the comparison below would fail with a misleading message. Stopping here names the
        // real cause.
        ASSERT_TRUE(Parse(markup).ok());
        EXPECT_EQ(TagsOf(BodyHtml(markup)), harmless);
        // Here only the number of tags is compared; names and attributes were compared for the
        // body above.
        EXPECT_EQ(TagsOf(FragmentHtml(markup)).size(), harmless.size() - 1); // no trailing <br>
        // The random text serves as font name as well, since the drawings write that name into
        // attributes. The harmless lettering below differs from this one in the font name alone.
        const Lettering lettering{text, 24, true, false};
        EXPECT_EQ(TagsOf(FractionSvg(*FindFractionStyle("diagonal"), text, text, lettering)),
                  TagsOf(FractionSvg(*FindFractionStyle("diagonal"), "x", "x", {"x", 24, true, false})));
        // The symbol is fixed, so the font name is the only user text that can reach this drawing.
        EXPECT_EQ(TagsOf(SymbolSvg(*FindSymbol("rad"), lettering)),
                  TagsOf(SymbolSvg(*FindSymbol("rad"), {"x", 24, true, false})));
    }
}
