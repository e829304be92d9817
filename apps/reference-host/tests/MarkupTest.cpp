// The annotation markup: what parses, what does not and why, and that writing gives the text back.
#include "wysiwyg_reference/Markup.hxx"

#include <gtest/gtest.h>
#include <random>

using namespace wysiwyg_reference;
using Lines = std::vector<std::string>;

namespace
{

// Every form of the grammar, each in a text with spaces, accents and characters outside the BMP.
const std::vector<std::pair<const char*, Lines>> kValidTexts = {
    {"plain text with leading, trailing and inner runs of spaces", {"  Ä  b 😀  "}},
    {"escaped markup characters", {"$$5 $< 6 $> 4 & \"q\" 'a'"}},
    {"an empty line", {""}},
    {"empty lines around text", {"", "x", ""}},
    {"bold, italic", {"<b>fett</b> <i>kursiv 𝐀</i>"}},
    {"underline single and double", {"<u>ü</u><u:double>ü2</u>"}},
    {"overline, strike single and double", {"<o>ō</o><s>s</s><s:double>s2</s>"}},
    {"superscript and subscript", {"x<sup>2</sup>H<sub>2</sub>O"}},
    {"font with blanks and markup characters", {"<f:DejaVu Sans $< Mono$>>é</f>"}},
    {"font with escaped separator, semicolon, quote and backslash", {"<f:a$|b$;c$qd$be>x</f>"}},
    {"size scale and colour", {"<h:1.5>big</h><h:0.5>small</h><c:24>red</c><c:216>black</c>"}},
    {"a size scale written with many digits", {"<h:0001.5" + std::string(400, '0') + ">x</h>"}},
    {"nested formats", {"<b><i><u:double>all</u></i></b>"}},
    {"the same format nested in itself", {"<b>a<b>b</b>c</b>"}},
    {"bold and italic turned off inside", {"<b>a<b:off>é</b></b><i>😀<i:off>$$</i></i>"}},
    {"an empty format", {"<b></b>"}},
    {"every symbol code",
     {"<#dia><#rad><#sdia><#srad><#deg><#pm><#sq><#depth><#cbore><#csink><#cl><#slope>"
      "<#taper><#arc><#flat><#straight><#circ><#cyl><#par><#perp><#ang><#pos><#conc><#sym>"
      "<#runout><#lprof><#sprof><#mmc><#lmc><#times>"}},
    {"every fraction style",
     {"<%stacked:1|2><%tolerance:+0.1|-0.05><%small:3|4><%diagonal:5|8><%inline:7|16>"}},
    {"a fraction with markup characters in its parts", {"<%stacked:$<a$>|b$$ 😀>"}},
    {"a reference", {"<@Länge|12,5 mm>"}},
    {"a reference with an empty value and a separator in its name", {"<@a$|b|>"}},
    {"a format across lines", {"<b>eins", "zwei", "drei</b>"}},
    {"nested formats across lines", {"<u><b>a", "b</b>", "c</u>"}},
    {"symbols and fractions inside formats", {"<b><#dia>20 <%stacked:1|2></b>"}},
};

// Each row gives a name, the lines, the expected line and column, both counted from 1, and a
// fragment of the message. The column is where the refused code or character starts: in
// "<b><i>x</b></i>" the two openings fill columns 1 to 6 and x is 7, so the crossed "</b>" stands
// at 8. A format that is never closed is reported at its opening, not at the end of the text.
const std::vector<std::tuple<const char*, Lines, std::size_t, std::size_t, const char*>> kInvalidTexts = {
    {"a lone dollar", {"a$b"}, 1, 2, "must be followed"},
    {"a dollar at the end of a line", {"ab$"}, 1, 3, "must be followed"},
    {"a raw greater-than", {"a>b"}, 1, 2, "$>"},
    {"an unknown code", {"x<q>y</q>"}, 1, 2, "unknown code <q>"},
    {"an unknown closing code", {"a</q>"}, 1, 2, "unknown closing code"},
    {"a closure without opening", {"ä</b>"}, 1, 2, "has no opening"},
    {"a closure without opening over the whole text", {"<b>a</b>", "b</b>"}, 2, 2, "has no opening"},
    {"an opening never closed", {"<i>a", "b"}, 1, 1, "<i> is never closed"},
    {"crossed formats", {"<b><i>x</b></i>"}, 1, 8, "does not match the opening <i>"},
    {"a code left open at the end of its line", {"<b", ">"}, 1, 1, "not closed"},
    {"an empty code", {"<>"}, 1, 1, "empty code"},
    {"an unknown symbol", {"<#unicorn>"}, 1, 1, "unknown symbol"},
    {"an unknown fraction style", {"<%tall:1|2>"}, 1, 1, "unknown fraction style"},
    {"a fraction without denominator", {"<%stacked:1>"}, 1, 1, "numerator and a denominator"},
    {"a fraction with an empty numerator", {"<%stacked:|2>"}, 1, 1, "numerator and a denominator"},
    {"a fraction with three parts", {"<%stacked:1|2|3>"}, 1, 1, "numerator and a denominator"},
    {"a reference without value", {"<@name>"}, 1, 1, "name and a value"},
    {"a reference without name", {"<@|v>"}, 1, 1, "name and a value"},
    {"a raw semicolon in a parameter", {"<@a;b|c>"}, 1, 1, "must be escaped"},
    {"a raw quote in a parameter", {"<f:a\"b>x</f>"}, 1, 1, "must be escaped"},
    {"an unknown parameter escape", {"<f:a$xb>x</f>"}, 1, 1, "unknown escape"},
    {"a line style other than double", {"<u:solid>x</u>"}, 1, 1, "line style"},
    {"bold with a parameter other than off", {"<b:1>x</b>"}, 1, 1, "takes \"off\" or nothing"},
    {"italic with a parameter other than off", {"<i:on>x</i>"}, 1, 1, "takes \"off\" or nothing"},
    {"a font without name", {"<f>x</f>"}, 1, 1, "needs a font name"},
    {"a size scale that is not a number", {"<h:big>x</h>"}, 1, 1, "size scale"},
    {"a size scale out of range", {"<h:11>x</h>"}, 1, 1, "size scale"},
    // Numbers beyond a double's range: refused like any scale out of range, never an exception.
    {"a size scale of 310 digits", {"<h:1" + std::string(309, '0') + ">x</h>"}, 1, 1, "size scale"},
    {"a size scale too small for a double",
     {"<h:0." + std::string(310, '0') + "1>x</h>"},
     1,
     1,
     "size scale"},
    {"a size scale of 400 digits on a later line",
     {"a", "<b><h:" + std::string(400, '9') + ".5>x</h></b>"},
     2,
     4,
     "size scale"},
    {"a colour index out of range", {"<c:217>x</c>"}, 1, 1, "colour index"},
    {"a colour index with a leading zero", {"<c:07>x</c>"}, 1, 1, "colour index"},
    {"the error column counts characters, not bytes", {"ä😀é</b>"}, 1, 4, "has no opening"},
};

} // namespace

TEST(Markup, EveryFormOfTheGrammarParsesAndWritesBackUnchanged)
{
    // A new form of the grammar needs only a new row in kValidTexts; the name in the trace tells
    // which row failed.
    for (const auto& [name, lines] : kValidTexts)
    {
        SCOPED_TRACE(name);
        const ParseResult parsed = Parse(lines);
        // The message reads parsed.error only when the assertion fails, which is when the parser
        // has set it. ASSERT also leaves the whole test, so the rows after a refused one do not
        // run.
        ASSERT_TRUE(parsed.ok()) << parsed.error->message << " at " << parsed.error->line << ":"
                                 << parsed.error->column;
        // The comparison is exact, line by line. {""} has to come back as one empty line and not
        // as no lines, and the size scale "0001.5000..." with all its zeros, so the tree must keep
        // a parameter as it was written and not as a number formatted anew.
        EXPECT_EQ(Write(parsed.nodes), lines);
    }
}

// Each text is cleaned by WithoutEmptyFormats, which takes and returns markup lines. Removing a
// format joins the text on both sides of it: "a$$<u><i></i></u>$<é" becomes "a$$$<é", which still
// reads as the escapes $$ and $<, so nothing may be unescaped or lost at the seam. Line breaks
// inside a removed format stay, because they belong to the text and not to the format.
TEST(Markup, FormatsHoldingNoTextAreNoPartOfTheText)
{
    // text, the text without its empty formats
    const std::vector<std::tuple<const char*, Lines, Lines>> cases = {
        {"an empty format", {"<b></b>"}, {""}},
        {"empty formats nested, beside text with markup characters", {"a$$<u><i></i></u>$<é"}, {"a$$$<é"}},
        {"a format holding only line breaks keeps the breaks", {"x<u>", "", "</u>😀"}, {"x", "", "😀"}},
        {"an empty format inside a format that holds text",
         {"<s:double>a<sup></sup></s>"},
         {"<s:double>a</s>"}},
        {"formats holding a symbol, a fraction or a reference stay",
         {"<b><#deg></b><i><%small:1|x></i><o><@L|></o>"},
         {"<b><#deg></b><i><%small:1|x></i><o><@L|></o>"}},
        {"a format across lines holding text stays", {"<u>", "𝐀</u>"}, {"<u>", "𝐀</u>"}},
        {"text that does not parse stays as it is", {"<b></b", "x"}, {"<b></b", "x"}},
    };
    for (const auto& [name, lines, expected] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(WithoutEmptyFormats(lines), expected);
        const ParseResult parsed = Parse(lines);
        // The last row has no tree to ask, since its code is left open at the end of the line.
        // There only the unchanged text is checked.
        if (parsed.ok())
        {
            // Cleaning must not change the answer to whether there is any text: "<b></b>" and the
            // "" it becomes have to agree, and so do a format around a symbol and its unchanged
            // copy.
            EXPECT_EQ(HoldsText(parsed.nodes), HoldsText(Parse(expected).nodes));
        }
    }
}

// A refusal has three parts that callers can rely on: the line, the column and a message that
// gives the reason. All three are compared for every row of kInvalidTexts.
TEST(Markup, TextThatDoesNotParseIsRejectedWithItsPlaceAndReason)
{
    for (const auto& [name, lines, line, column, reason] : kInvalidTexts)
    {
        SCOPED_TRACE(name);
        const ParseResult parsed = Parse(lines);
        // The lines below dereference parsed.error, which a text that parsed does not have, so the
        // test has to stop here.
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error->line, line);
        EXPECT_EQ(parsed.error->column, column);
        // Only a fragment of the message is looked for. The wording around it can change freely,
        // but changing the fragment itself means changing the row too.
        EXPECT_NE(parsed.error->message.find(reason), std::string::npos) << parsed.error->message;
    }
}

TEST(Markup, FormatsNestingDeeperThanTheLimitAreRefusedWithoutExhaustingTheStack)
{
    // Builds one line with the given number of formats around a short text, bold on even levels
    // and italic on odd ones. nested(2) gives "<b><i> $$ 😀 </i></b>".
    const auto nested = [](std::size_t depth)
    {
        std::string line;
        for (std::size_t i = 0; i < depth; ++i)
            line += i % 2 ? "<i>" : "<b>";
        line += " $$ 😀 ";
        // Counts down from depth - 1 to 0, so every closing code is chosen by the same parity as
        // its opening and the formats do not cross. The decrement inside the condition ends the
        // loop before the unsigned index is used below zero.
        for (std::size_t i = depth; i-- > 0;)
            line += i % 2 ? "</i>" : "</b>";
        return line;
    };
    // 64 levels are the most that is accepted. Writing the tree back as well shows that Write
    // copes with the full depth, not only Parse.
    const Lines deepest{nested(64)};
    const ParseResult accepted = Parse(deepest);
    ASSERT_TRUE(accepted.ok());
    EXPECT_EQ(Write(accepted.nodes), deepest);
    // One level more, and a text far deeper than any stack holds (a hostile note file): refused at
    // the first code past the limit, as any text that does not parse.
    for (const std::size_t depth : {std::size_t{65}, std::size_t{300000}})
    {
        // The inner braces make a text of a single line. At depth 300000 that line has 900000
        // characters of openings alone, so the parser has to give up on the way down and not after
        // reading them all into a tree.
        const ParseResult refused = Parse({nested(depth)});
        ASSERT_FALSE(refused.ok()) << depth;
        // Every opening is three characters long, so 64 of them fill columns 1 to 192 and the 65th
        // starts at 193. The column is the same for both depths because the parser stops at the
        // first code too many.
        EXPECT_EQ(refused.error->column, 64u * 3 + 1) << depth;
        EXPECT_NE(refused.error->message.find("nest deeper than 64"), std::string::npos);
    }
}

// Shows which member of a node holds what, and that escapes exist only in the written form: code
// that reads the tree gets the plain characters and must escape them again before it builds
// markup.
TEST(Markup, TheTreeHoldsTheUnescapedValues)
{
    const ParseResult parsed = Parse({"a$<<b><f:x$|y$qz>€</f></b>", "<%tolerance:$$1|-2><@Nüm|v$;w><#dia>"});
    ASSERT_TRUE(parsed.ok());
    // The six nodes at the top level are the text "a<", the bold format, the line break, the
    // fraction, the reference and the symbol. The font is not among them, as it is a child of the
    // bold format. The checks below index into the vector, so a wrong count has to end the test.
    ASSERT_EQ(parsed.nodes.size(), 6u);
    EXPECT_EQ(parsed.nodes[0].text, "a<");
    EXPECT_EQ(parsed.nodes[1].format.kind, FormatKind::Bold);
    // at() throws when the child is missing, which the test framework reports as a failure, where
    // operator[] would read past the end.
    const Node& font = parsed.nodes[1].children.at(0);
    EXPECT_EQ(font.format.kind, FormatKind::Font);
    // Two escapes are resolved here: $| is the separator as a plain character and $q is the double
    // quote, so "x$|y$qz" is held as x|y"z.
    EXPECT_EQ(font.format.parameter, "x|y\"z");
    EXPECT_EQ(font.children.at(0).text, "€");
    // A line end is a node of its own, placed between the nodes of the two lines. It is at the top
    // level here because the bold format is closed before the line ends.
    EXPECT_EQ(parsed.nodes[2].kind, Node::Kind::LineBreak);
    EXPECT_EQ(parsed.nodes[3].kind, Node::Kind::Fraction);
    EXPECT_EQ(parsed.nodes[3].style->type, Vosk::Annot::FractionTypeThreeQuarter);
    // A fraction keeps its numerator in text and its denominator in value, just as a reference
    // keeps its name and its value. "$$1" is held as "$1".
    EXPECT_EQ(parsed.nodes[3].text, "$1");
    EXPECT_EQ(parsed.nodes[3].value, "-2");
    EXPECT_EQ(parsed.nodes[4].text, "Nüm");
    EXPECT_EQ(parsed.nodes[4].value, "v;w");
    // For a symbol, text is the bare code without the "#", the form that FindSymbol takes.
    EXPECT_EQ(parsed.nodes[5].text, "dia");
}

TEST(Markup, TheTablesHoldEnoughDistinctSymbolsAndAStyleForEveryFractionType)
{
    // A lower bound, so symbols can be added without touching this test.
    EXPECT_GE(Symbols().size(), 20u);
    for (const SymbolInfo& s : Symbols())
    {
        // Addresses are compared, not contents: FindSymbol has to return a pointer into the same
        // table that Symbols() hands out, and an equal copy would not pass. With a code used
        // twice, one of its two entries could not be found.
        EXPECT_EQ(FindSymbol(s.code), &s) << s.code; // codes are distinct
        EXPECT_FALSE(s.glyph.empty()) << s.code;
    }
    using Vosk::Annot::FractionType;
    for (FractionType t : {FractionType::FractionTypeFull, FractionType::FractionTypeThreeQuarter,
                           FractionType::FractionTypeHalf, FractionType::FractionTypeTwoThird,
                           FractionType::FractionTypeOneLine})
    {
        // The style can be looked up by fraction type and by its code in the markup. Both have to
        // lead to the same entry, or a fraction would change its style between the markup and the
        // block.
        const FractionStyleInfo* style = FindFractionStyle(t);
        ASSERT_NE(style, nullptr) << t;
        EXPECT_EQ(FindFractionStyle(style->code), style);
    }
    // FractionTypeNone has no style, so the lookup returns null for it and callers have to check
    // the pointer before they use it.
    EXPECT_EQ(FindFractionStyle(Vosk::Annot::FractionTypeNone), nullptr);
}

// Random texts built from markup characters, quotes, script and accents: escaped as user text or
// as a parameter, they always come back as exactly the one text they were, never as a code.
TEST(Markup, EscapedUserTextAndParametersNeverBecomeMarkup)
{
    const std::vector<std::string> pieces = {"$",
                                             "<",
                                             ">",
                                             "|",
                                             ";",
                                             ":",
                                             "\"",
                                             "'",
                                             "\\",
                                             "&",
                                             "&quot;",
                                             "&apos;",
                                             "</b>",
                                             "<b>",
                                             "<#dia>",
                                             "$<",
                                             "$$",
                                             "</script>",
                                             "<img onerror=alert(1)>",
                                             "javascript:",
                                             " ",
                                             "  ",
                                             "é",
                                             "😀",
                                             "𝐀",
                                             "\u00A0",
                                             "x"};
    // The seed is fixed, so a failing round fails again on the next run. The raw output is taken
    // modulo the size, which gives the same sequence with every standard library, unlike the
    // standard distributions. Adding or moving a piece changes the texts of all rounds.
    std::mt19937 random(20261224);
    for (int round = 0; round < 500; ++round)
    {
        std::string text;
        // Between 1 and 12 pieces. At least one is needed because the text also serves as the name
        // of a reference, and the grammar refuses a reference without a name.
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % pieces.size()];
        SCOPED_TRACE(text);

        const ParseResult asText = Parse({EscapeText(text)});
        ASSERT_TRUE(asText.ok());
        // One node means that no escape splits the text and no piece such as "<b>" or "<#dia>" has
        // turned into a code.
        ASSERT_EQ(asText.nodes.size(), 1u);
        EXPECT_EQ(asText.nodes[0].kind, Node::Kind::Text);
        EXPECT_EQ(asText.nodes[0].text, text);

        // The value gets a "v" more than the name, so a mix-up of the two would show.
        const ParseResult asReference = Parse({ReferenceCode(text, text + "v")});
        ASSERT_TRUE(asReference.ok());
        ASSERT_EQ(asReference.nodes.size(), 1u);
        EXPECT_EQ(asReference.nodes[0].text, text);
        EXPECT_EQ(asReference.nodes[0].value, text + "v");
        // A parameter never holds the two character references that the page turns into quotes.
        const std::string code = ReferenceCode(text, text);
        // The piece "&quot;" does occur in the texts. It cannot survive in the code because a
        // semicolon in a parameter has to be written as "$;", which breaks the character reference
        // apart.
        EXPECT_EQ(code.find("&quot;"), std::string::npos);
        EXPECT_EQ(code.find("&apos;"), std::string::npos);
        EXPECT_EQ(code.find('"'), std::string::npos);
    }
}

// Formats vanish, escapes become their characters, a symbol is shown by its glyph, a fraction as
// "1/2" and a reference by its value alone, so the name "Länge" does not appear. The lines stay
// separate.
TEST(Markup, PlainTextShowsWhatAReaderSees)
{
    const ParseResult parsed = Parse({"<b>Ø $<</b><#dia>20<#pm>0,1", "<%stacked:1|2> <@Länge|5 m>"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(PlainText(parsed.nodes), (Lines{"Ø <\u2300"
                                              "20\u00B1"
                                              "0,1",
                                              "1/2 5 m"}));
}

TEST(Markup, UnsupportedCharactersAreFoundWithTheirPlace)
{
    // The last column is the expected line and column, or nothing when every character is
    // supported. Columns count characters: the carriage return after the four-byte emoji is at
    // column 2. A byte that is not part of valid UTF-8 has a column too, as the cut-off sequence
    // after "a" shows.
    const std::vector<std::tuple<const char*, Lines, std::optional<std::pair<std::size_t, std::size_t>>>>
        cases = {
            {"accents, emoji and no-break spaces are supported", {"é😀\u00A0𝐀"}, std::nullopt},
            {"a tab", {"a\tb"}, std::make_pair(1u, 2u)},
            {"a carriage return on the second line", {"ok", "😀\r"}, std::make_pair(2u, 2u)},
            {"a C1 control", {"a\u0085"}, std::make_pair(1u, 2u)},
            {"a line separator", {"a\u2028"}, std::make_pair(1u, 2u)},
            {"a non-character", {"\uFFFF"}, std::make_pair(1u, 1u)},
            {"bytes that are not UTF-8", {std::string("a\xC3", 2)}, std::make_pair(1u, 2u)},
            {"an encoded surrogate", {std::string("\xED\xA0\x80")}, std::make_pair(1u, 1u)},
        };
    for (const auto& [name, lines, where] : cases)
    {
        SCOPED_TRACE(name);
        const auto found = FindUnsupported(lines);
        // The two lookups below dereference found whenever a place is expected, so a missing
        // result has to end the test here.
        ASSERT_EQ(found.has_value(), where.has_value());
        if (where)
        {
            EXPECT_EQ(found->line, where->first);
            EXPECT_EQ(found->column, where->second);
        }
    }
}

// Random texts of markup pieces, valid or not: the parser never fails to answer, every text it
// accepts is written back unchanged, and every text it refuses is named at a place inside it.
TEST(Markup, AnyTextParsesOrIsRefusedAndAcceptedTextsWriteBackUnchanged)
{
    // Whole codes stand beside single characters and fragments of codes, so that valid texts come
    // up as well as broken ones. "\xFF" is not UTF-8: the parser has to give an answer for such
    // bytes too, since judging the characters is the task of FindUnsupported.
    const std::vector<std::string> pieces = {
        "<",   ">",    "$",      "/",  "#",  "%",   "@",   "|",       ":", ";",   "b",
        "i",   "u",    "h",      "c",  "f",  "sup", "dia", "stacked", "1", "0.5", "double",
        "<b>", "</b>", "<#dia>", "$<", "$$", "$q",  "\"",  " ",       "é", "😀",   "\xFF"};
    std::mt19937 random(4242);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        // One to three lines of up to nine pieces each. A line can get no piece at all, so empty
        // lines and wholly empty texts are among the rounds.
        Lines lines(1 + random() % 3);
        for (std::string& line : lines)
            for (int n = static_cast<int>(random() % 10); n > 0; --n)
                line += pieces[random() % pieces.size()];
        SCOPED_TRACE(::testing::PrintToString(lines));
        const ParseResult parsed = Parse(lines);
        if (parsed.ok())
        {
            ++accepted;
            EXPECT_EQ(Write(parsed.nodes), lines);
        }
        else
        {
            // The line number is used by callers as a position in the text they passed in, so it
            // has to lie between 1 and the number of lines.
            ASSERT_GE(parsed.error->line, 1u);
            ASSERT_LE(parsed.error->line, lines.size());
            EXPECT_GE(parsed.error->column, 1u);
            EXPECT_FALSE(parsed.error->message.empty());
        }
    }
    // The pieces make both kinds common, so both branches above are exercised.
    EXPECT_GT(accepted, 100);
    // Both bounds guard the test itself: if a change to the pieces or the grammar made nearly all
    // texts valid or nearly all invalid, one branch would hardly be checked and the loop would
    // still pass.
    EXPECT_LT(accepted, 2900);
}
