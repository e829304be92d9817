/*
 * Checks how text formatting is converted between the options record, the JSON exchanged with the
 * editor and the lettering data of a part. The first group turns options into settings JSON, the
 * second reads formatting JSON back into options, and the fixture-based tests convert lettering to
 * options and back, resolving fonts through a part's font table. Values out of range or missing
 * mostly fall back to defaults, and many cases pin down exactly where that begins. The editor
 * background, font face masks and pixel factor are global, so tests that change them set them
 * again when done.
 */
#include "vosk/Error.hxx"
#include "vosk/KWFont.hxx"
#include "vosk/Lettering.hxx"
#include "vosk/Part.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormatUtils.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

using namespace Vosk;
using AnnotUI::TextFormatOptions;
using AnnotUI::TextFormatOptionsJsonConvertor;
using AnnotUI::WYSIWYGTextFormattingJsonParser;
using AnnotUI::WYSIWYGTextFormatUtils;
using Json = nlohmann::ordered_json;

namespace
{

// Parsing into ordered_json keeps the keys in the order they were written, and text that is not
// valid JSON throws and fails the calling test.
Json Settings(const TextFormatOptions& options)
{
    return Json::parse(TextFormatOptionsJsonConvertor(options).ToJsonString());
}

} // namespace

// The height appears as the fixed text 13.5px and not with six decimals like the underline values,
// because the default options hold no usable height and the fallback text is sent.
TEST(SettingsJson, DefaultOptionsGiveTheInitialValuesExceptUnderlineAndLetterSpacing)
{
    const Json settings = Settings(TextFormatOptions());
    const Json expected =
        Json::parse(R"({"fontName":"Arial","fontScale":1.0,"charHeight":"13.5px",)"
                    R"("underlineThicknessFactor":"0.000000px","underlinePosFactor":"0.000000px",)"
                    R"("fontStyle":"normal","fontWeight":"normal","supportedfontformatValue":15,)"
                    R"("color":"#000000","colorId":216,"letterSpacing":"initial",)"
                    R"("textAlign":"left","strokeStyle":"","strokeWidth":""})");
    EXPECT_EQ(settings, expected); // ordered: key order is compared too
}

// Styles are matched as whole values, not as bits. 5 has the bit of bold set and still gives
// normal for both, and so does -1.
TEST(SettingsJson, FontStyleGivesWeightAndStyle)
{
    struct Case
    {
        int fontStyle;
        const char *weight, *style;
    };
    for (const Case& c :
         {Case{0, "normal", "normal"}, Case{1, "bold", "normal"}, Case{2, "normal", "italic"},
          Case{3, "bold", "italic"}, Case{5, "normal", "normal"}, Case{-1, "normal", "normal"}})
    {
        TextFormatOptions options;
        options.fontStyle = c.fontStyle;
        const Json settings = Settings(options);
        EXPECT_EQ(settings["fontWeight"], c.weight) << c.fontStyle;
        EXPECT_EQ(settings["fontStyle"], c.style) << c.fontStyle;
    }
}

TEST(SettingsJson, TextAlignMapsOnlyTheThreeAlignments)
{
    // Indexed by the alignment value. 3 and 4 name no alignment and fall back to left.
    const char* expected[] = {"left", "center", "right", "left", "left"};
    for (int align = 0; align <= 4; ++align)
    {
        TextFormatOptions options;
        options.textAlign = align;
        EXPECT_EQ(Settings(options)["textAlign"], expected[align]) << align;
    }
}

// An index out of range is replaced as a whole, so 0 is sent as black with id 216. A colour
// changed for readability keeps its own id: 186 is sent as black but still with id 186, so the
// user's choice is not lost.
TEST(SettingsJson, ColourIsConvertedOnlyForPaletteIndicesOneTo216)
{
    // The colour sent depends on the editor background, so the test sets it first and does not
    // rely on what ran before.
    Annot::TextEditorColorUtils::SetTextEditorBackground(1.0, 1.0, 1.0);
    struct Case
    {
        int colorId;
        const char* color;
        int sentId;
    };
    // 1 is white and 186 bright green: on the white background both are turned black to stay readable.
    for (const Case& c :
         {Case{0, "#000000", 216}, Case{217, "#000000", 216}, Case{-5, "#000000", 216}, Case{1, "#000000", 1},
          Case{216, "#000000", 216}, Case{72, "#cc0000", 72}, Case{186, "#000000", 186}})
    {
        TextFormatOptions options;
        options.colorId = c.colorId;
        const Json settings = Settings(options);
        EXPECT_EQ(settings["color"], c.color) << c.colorId;
        EXPECT_EQ(settings["colorId"], c.sentId) << c.colorId;
    }
    // The same adjustment in the other direction: black text on a black background is sent as
    // white.
    Annot::TextEditorColorUtils::SetTextEditorBackground(0.0, 0.0, 0.0);
    TextFormatOptions black;
    black.colorId = 216;
    EXPECT_EQ(Settings(black)["color"], "#ffffff");
    // Back to white, because the background outlives this test.
    Annot::TextEditorColorUtils::SetTextEditorBackground(1.0, 1.0, 1.0);
}

// The threshold itself does not count as above it: 1e-10 gives the defaults, while 2e-10 is
// accepted and shows as 0.000000px after rounding to six decimals. The scale is sent as a number
// and keeps its value. Negative sizes fall back too.
TEST(SettingsJson, SizesAreTakenAboveTheThresholdAndFormattedWithPercentF)
{
    struct Case
    {
        double charHeight, fontScale;
        const char* sentHeight;
        double sentScale;
    };
    for (const Case& c : {Case{1e-10, 1e-10, "13.5px", 1.0}, Case{2e-10, 2e-10, "0.000000px", 2e-10},
                          Case{18.25, 1.5, "18.250000px", 1.5}, Case{-3, -2, "13.5px", 1.0}})
    {
        TextFormatOptions options;
        options.charHeight = c.charHeight;
        options.fontScale = c.fontScale;
        const Json settings = Settings(options);
        EXPECT_EQ(settings["charHeight"], c.sentHeight) << c.charHeight;
        EXPECT_DOUBLE_EQ(settings["fontScale"].get<double>(), c.sentScale) << c.fontScale;
    }
    // Underline values have no such threshold. A position of -2 is passed on, whereas a height of
    // -3 would be replaced by the default.
    TextFormatOptions underline;
    underline.underlineThickness = 1.5;
    underline.underlinePosition = -2.0;
    EXPECT_EQ(Settings(underline)["underlineThicknessFactor"], "1.500000px");
    EXPECT_EQ(Settings(underline)["underlinePosFactor"], "-2.000000px");
}

// The spacing is the first value divided by the second and then by ten: 1 / 2 / 10 = 0.05em, and 3
// / 1 / 10 = 0.3em. A first value not above 1e-10 gives initial.
TEST(SettingsJson, LetterSpacingFromTheFirstAndSecondLetteringReals)
{
    struct Case
    {
        double real1, real2;
        const char* spacing;
    };
    for (const Case& c : {Case{1.0, 2.0, "0.050000em"}, Case{1e-10, 1.0, "initial"},
                          Case{0.0, 1.0, "initial"}, Case{-1.0, 1.0, "initial"}, Case{3.0, 1.0, "0.300000em"},
                          Case{1.0, 0.0, "initial"}}) // a zero divisor would give an unreadable "infem"
    {
        TextFormatOptions options;
        options.letteringReal1 = c.real1;
        options.letteringReal2 = c.real2;
        EXPECT_EQ(Settings(options)["letterSpacing"], c.spacing) << c.real1 << "/" << c.real2;
    }
}

// The mask is found although the name differs in case, and the name is sent as the options spell
// it. 1 | 2 gives 3, while a font without an entry gets 15.
TEST(SettingsJson, FontNameCarriesTheFontsFaceMask)
{
    Annot::TextEditorUtils::SetSupportedFontFormatType("Stroke Font", 1 | 2);
    TextFormatOptions options;
    options.fontName = "stroke font";
    EXPECT_EQ(Settings(options)["fontName"], "stroke font");
    EXPECT_EQ(Settings(options)["supportedfontformatValue"], 3);
    options.fontName = "Unknown";
    EXPECT_EQ(Settings(options)["supportedfontformatValue"], 15);
    // The mask table is global, so the entry is set to 0 at the end.
    Annot::TextEditorUtils::SetSupportedFontFormatType("Stroke Font", 0);
}

// An empty object is valid input and must give usable options. The size scale read from the JSON
// and the font's own scale are separate fields, each with the default 1.
TEST(TextFormattingJson, MissingKeysGiveTheDefaults)
{
    WYSIWYGTextFormattingJsonParser parser;
    ASSERT_TRUE(parser.FromJsonString("{}"));
    const TextFormatOptions options = parser.GetTextFormatOptions();
    EXPECT_EQ(options.fontName, "Arial");
    EXPECT_DOUBLE_EQ(options.fontSizeScale, 1.0);
    EXPECT_EQ(options.colorId, 216);
    EXPECT_EQ(options.fontStyle, 0);
    EXPECT_EQ(options.underline, 0);
    EXPECT_FALSE(options.overline || options.superscript || options.subscript);
    EXPECT_DOUBLE_EQ(options.charHeight, 0.0);
    EXPECT_DOUBLE_EQ(options.fontScale, 1.0);
}

// Each value differs from its default where possible, so a key that is not read shows up. Bold and
// italic are combined into style 3, and fontColor arrives as colorId.
TEST(TextFormattingJson, ConversionToOptions)
{
    WYSIWYGTextFormattingJsonParser parser;
    ASSERT_TRUE(
        parser.FromJsonString(R"({"overline":true,"underline":2,"strikethrough":1,"superscript":true,)"
                              R"("subscript":false,"bold":true,"italic":true,"fontName":"Courier",)"
                              R"("fontSizeScale":0.75,"fontColor":12})"));
    const TextFormatOptions options = parser.GetTextFormatOptions();
    EXPECT_TRUE(options.overline);
    EXPECT_EQ(options.underline, 2);
    EXPECT_EQ(options.strikethrough, 1);
    EXPECT_TRUE(options.superscript);
    EXPECT_FALSE(options.subscript);
    EXPECT_EQ(options.fontStyle, 3);
    EXPECT_EQ(options.fontName, "Courier");
    EXPECT_DOUBLE_EQ(options.fontSizeScale, 0.75);
    EXPECT_EQ(options.colorId, 12);
    EXPECT_EQ(options.textAlign, 3); // not reported: stays at the record's default
}

// Only 1 and 2 are passed through. A value such as 3 is not reduced to the nearest style but read
// as no decoration, for underline and strikethrough alike.
TEST(TextFormattingJson, DecorationStylesOutsideOneAndTwoGiveNone)
{
    struct Case
    {
        int value, style;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}})
    {
        WYSIWYGTextFormattingJsonParser parser;
        ASSERT_TRUE(parser.FromJsonString("{\"underline\":" + std::to_string(c.value) +
                                          ",\"strikethrough\":" + std::to_string(c.value) + "}"));
        EXPECT_EQ(parser.GetTextFormatOptions().underline, c.style) << c.value;
        EXPECT_EQ(parser.GetTextFormatOptions().strikethrough, c.style) << c.value;
    }
    struct StyleCase
    {
        bool bold, italic;
        int style;
    };
    // Bold counts 1 and italic 2, so both together give 3. These are the same numbers that the
    // settings JSON accepts as fontStyle.
    for (const StyleCase& c : {StyleCase{false, false, 0}, StyleCase{true, false, 1},
                               StyleCase{false, true, 2}, StyleCase{true, true, 3}})
    {
        WYSIWYGTextFormattingJsonParser parser;
        parser.FromJsonString(std::string("{\"bold\":") + (c.bold ? "true" : "false") +
                              ",\"italic\":" + (c.italic ? "true" : "false") + "}");
        EXPECT_EQ(parser.GetTextFormatOptions().fontStyle, c.style);
    }
}

namespace
{

// A metric work part whose font table holds "Blockfont" (1) and "Courier" (4).
class LetteringTest : public ::testing::Test
{
protected:
    // Created anew for each test. Tests pass it directly, or pass 0 to have the work part used
    // instead.
    tag_t part = 0;
    void SetUp() override
    {
        Error::ClearReportedAssertions();
        part = Part::CreatePart(PART_metric_units);
        // The third value in a row is the font's scale: the 1.25 of Courier comes back as
        // fontScale. The numbers 1 and 4 leave gaps, so 7 and 9 can serve as invalid fonts.
        KWFont::SetFonts(KWFONT_ask_fte_tag_of_part(part),
                         {{1, "Blockfont", 1.0, 1.0, 2.0}, {4, "Courier", 1.25, 0.5, 3.0}});
        // Needs the tag created above. From here on, calls that pass part 0 resolve to this part
        // and its fonts.
        Part::Context::SetCoreWorkPartTag(part);
        // A round factor keeps the expected values exact: a lettering size of 2.5 becomes a height
        // of 2.5 * 4 = 10.
        Annot::TextEditorUtils::SetPixelConversionFactor(PART_metric_units, 4.0);
    }
    void TearDown() override
    {
        Part::DeletePart(part);
        // Sets the factor to about 3.78 again, since it is global and not tied to the deleted
        // part.
        Annot::TextEditorUtils::SetPixelConversionFactor(PART_metric_units, 96.0 / 25.4);
        Error::ClearReportedAssertions();
    }
    // The four further values all differ, so a mix-up between them would be noticed in the
    // options.
    static ANN_GBL_lettering_s Lettering(int font, int weight, bool italic)
    {
        ANN_GBL_lettering_s l;
        l.size = 2.5;
        l.further1 = 0.5;
        l.further2 = 2.0;
        l.further3 = 0.25;
        l.further4 = 3.0;
        l.color = 186;
        l.font = font;
        l.weight = weight;
        l.italic = italic;
        return l;
    }
};

} // namespace

// Part 0 stands for the work part, which is how font 4 is found as Courier. Weight 1 with italic
// gives style 3, and right justification gives alignment 2.
TEST_F(LetteringTest, OptionsFromLetteringInTheWorkPart)
{
    const TextFormatOptions o =
        WYSIWYGTextFormatUtils::GetTextFormatOptions(0, 0, Lettering(4, 1, true), ANN_GBL_TEXT_JUST_RIGHT);
    EXPECT_EQ(o.fontName, "Courier");
    EXPECT_DOUBLE_EQ(o.charHeight, 10.0);
    EXPECT_DOUBLE_EQ(o.fontScale, 1.25);
    EXPECT_DOUBLE_EQ(o.underlineThickness, 0.5);
    EXPECT_DOUBLE_EQ(o.underlinePosition, 3.0);
    EXPECT_EQ(o.fontStyle, 3);
    EXPECT_EQ(o.colorId, 186);
    EXPECT_DOUBLE_EQ(o.letteringReal1, 0.5);
    EXPECT_DOUBLE_EQ(o.letteringReal2, 2.0);
    EXPECT_DOUBLE_EQ(o.letteringReal3, 0.25);
    EXPECT_DOUBLE_EQ(o.letteringReal4, 3.0);
    EXPECT_EQ(o.textAlign, 2);
    // Line font 1 and width 6 are the fallback values used when there is no entity to take them
    // from.
    EXPECT_EQ(o.lineFont, 1); // no entity
    EXPECT_EQ(o.lineWidth, 6);
    EXPECT_EQ(o.auxiliaryValue, 0u);
}

// Weights 1 and 2 both count as bold, while 0 and 3 do not. Italic adds 2 on top, so weight 2 with
// italic gives 3 and weight 3 with italic gives 2.
TEST_F(LetteringTest, WeightJustificationAndInvalidFontRules)
{
    struct Case
    {
        int weight;
        bool italic;
        int style;
    };
    for (const Case& c : {Case{1, false, 1}, Case{2, false, 1}, Case{2, true, 3}, Case{3, false, 0},
                          Case{3, true, 2}, Case{0, true, 2}})
        EXPECT_EQ(WYSIWYGTextFormatUtils::GetTextFormatOptions(part, 0, Lettering(1, c.weight, c.italic),
                                                               ANN_GBL_TEXT_JUST_LEFT)
                      .fontStyle,
                  c.style)
            << c.weight;
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetTextFormatOptions(part, 0, Lettering(1, 3, false),
                                                           ANN_GBL_TEXT_JUST_CENTER)
                  .textAlign,
              1);
    EXPECT_EQ(
        WYSIWYGTextFormatUtils::GetTextFormatOptions(part, 0, Lettering(1, 3, false), ANN_GBL_TEXT_JUST_LEFT)
            .textAlign,
        0);
    // Font 9 is not in the table: the first valid font takes its place, with its scale.
    const TextFormatOptions o =
        WYSIWYGTextFormatUtils::GetTextFormatOptions(part, 0, Lettering(9, 3, false), ANN_GBL_TEXT_JUST_LEFT);
    EXPECT_EQ(o.fontName, "Blockfont");
    EXPECT_DOUBLE_EQ(o.fontScale, 1.0);
}

// The two entities have the same line font 3 and width 9 and differ only in being displayable. The
// hidden one must give the same fallback as no entity at all, 1 and 6.
TEST_F(LetteringTest, DisplayableEntityGivesItsLineFontAndWidth)
{
    const tag_t shown = Part::CreateEntity(part, 3, 9, true);
    const tag_t hidden = Part::CreateEntity(part, 3, 9, false);
    const auto options = [&](tag_t entity)
    {
        return WYSIWYGTextFormatUtils::GetTextFormatOptions(part, entity, Lettering(1, 3, false),
                                                            ANN_GBL_TEXT_JUST_LEFT);
    };
    EXPECT_EQ(options(shown).lineFont, 3);
    EXPECT_EQ(options(shown).lineWidth, 9);
    EXPECT_EQ(options(hidden).lineFont, 1);
    EXPECT_EQ(options(hidden).lineWidth, 6);
}

TEST_F(LetteringTest, DefaultOptionsComeFromTheGlobalPreferences)
{
    // The preferences are global, so they are read first and changed in a copy.
    ANN_GBL_lettering_preferences_s saved;
    ANN_GBL_ask_lettering_preferences(&saved);
    ANN_GBL_lettering_preferences_s prefs = saved;
    prefs.generalText = Lettering(4, 2, false);
    prefs.textJustification = ANN_GBL_TEXT_JUST_CENTER;
    ANN_GBL_set_lettering_preferences(&prefs);
    const TextFormatOptions o = WYSIWYGTextFormatUtils::GetDefaultTextFormatOptions();
    // Restored right after the call, before the checks, since the result is already held in o.
    ANN_GBL_set_lettering_preferences(&saved);
    EXPECT_EQ(o.fontName, "Courier");
    EXPECT_EQ(o.fontStyle, 1);
    EXPECT_EQ(o.textAlign, 1);
    EXPECT_DOUBLE_EQ(o.charHeight, 10.0);
}

// The way back from options to lettering. The height is divided by the pixel factor, 10 / 4 = 2.5,
// and the font is found whatever the case of its name. Bold is written as weight 2 and not bold as
// 3, so a lettering read with weight 1 would come back as 2. The unknown style 5 gives weight 0
// without italic.
TEST_F(LetteringTest, LetteringPrefsFromOptions)
{
    TextFormatOptions o;
    o.fontName = "courier";
    o.charHeight = 10.0;
    o.colorId = 7;
    o.letteringReal1 = 1;
    o.letteringReal2 = 2;
    o.letteringReal3 = 3;
    o.letteringReal4 = 4;
    struct Case
    {
        int fontStyle, weight;
        bool italic;
    };
    for (const Case& c :
         {Case{0, 3, false}, Case{1, 2, false}, Case{2, 3, true}, Case{3, 2, true}, Case{5, 0, false}})
    {
        o.fontStyle = c.fontStyle;
        const ANN_GBL_lettering_s l = WYSIWYGTextFormatUtils::GetLetteringPrefs(part, o);
        EXPECT_EQ(l.weight, c.weight) << c.fontStyle;
        EXPECT_EQ(l.italic, c.italic) << c.fontStyle;
        EXPECT_EQ(l.font, 4);
        EXPECT_DOUBLE_EQ(l.size, 2.5);
        EXPECT_EQ(l.color, 7);
        EXPECT_DOUBLE_EQ(l.further1, 1);
        EXPECT_DOUBLE_EQ(l.further2, 2);
        EXPECT_DOUBLE_EQ(l.further3, 3);
        EXPECT_DOUBLE_EQ(l.further4, 4);
    }
    o.fontName = "Not In Table";
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetLetteringPrefs(part, o).font, 1); // the first valid font
}

// The lookup by name and the lookup by number follow the same rule: a font in the table is
// returned as it is, and any other is replaced by the first valid one, Blockfont with number 1.
// Replacing a font is normal and reports nothing.
TEST_F(LetteringTest, ValidStandardFontByNameAndNumber)
{
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(part, UString("Courier")), "Courier");
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(part, UString("Missing")), "Blockfont");
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(part, 4), 4);
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(part, 7), 1);
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(0, 4), 4); // the work part
    EXPECT_TRUE(Error::ReportedAssertions().empty());

    // Now part 0 leads to no part at all. The fallbacks are fixed, Arial for a name and -1 for a
    // number, and this too is not reported as an assertion. Callers of the number lookup must be
    // ready for -1.
    Part::Context::SetCoreWorkPartTag(0);
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(0, UString("Courier")), "Arial");
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(0, 4), -1);
    EXPECT_TRUE(Error::ReportedAssertions().empty());
}

// A tag other than 0 that has no font table is treated as a caller's mistake by the name lookup,
// which reports it and still answers Arial.
TEST_F(LetteringTest, NameLookupInAPartWithoutFontTableReportsAndAnswersArial)
{
    // A tag that is no part has no font table.
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(999999, UString("Courier")), "Arial");
    ASSERT_EQ(Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Error::ReportedAssertions()[0].message, "Always condition false: fte != ((tag_t)0)");
    EXPECT_EQ(WYSIWYGTextFormatUtils::GetValidStandardFont(999999, 4), -1);
    // Still 1: the lookup by number returns -1 for the same tag without reporting anything.
    EXPECT_EQ(Error::ReportedAssertions().size(), 1u);
}
