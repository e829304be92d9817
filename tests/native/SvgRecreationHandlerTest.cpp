/*
 * Sends SVG recreation requests to the text editor and checks both the JSON answer and what the
 * HTML generator was asked to draw. A request carries a list of drawings, and the answer holds one
 * pair of svg text and update flag for each, in the same order. The recording generator stands in
 * for the real drawing code: it succeeds just for the texts a test lists and keeps each request
 * for inspection. It takes part only after a test has installed it in the editor.
 */
#include "EventHandlerTestSupport.hxx"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// Draws only the pieces whose application text is in `drawn`; records every request in order.
class RecordingGenerator : public IWYSIWYGHtmlGenerator, public Vosk::OM::Object
{
public:
    struct Asked
    {
        std::string refTextType, dataText;
        TextFormatOptions options;
    };
    std::vector<std::string> drawn;
    // Mutable because the drawing method that fills it is const.
    mutable std::vector<Asked> asked;
    // The generator is itself the base object through its second base class, so it can return
    // this.
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    UString GetBodyInnerHtml(const ApplicationTextLines&) const override { return {}; }
    // A listed text gives a drawing with non-ASCII characters, so the answer's encoding is tested
    // too. Any other text returns false but still fills svg, which shows whether the caller goes
    // by the result or by the text.
    bool GetSvgFromApplicationText(const UString& refTextType, const UString& dataText,
                                   const TextFormatOptions& options, UString& svg) const override
    {
        asked.push_back({refTextType.str(), dataText.str(), options});
        for (const std::string& d : drawn)
            if (d == dataText.str())
            {
                svg = "<svg><text>" + d + " é😀</text></svg>";
                return true;
            }
        svg = "<svg>unused</svg>"; // passed on, but not to be used
        return false;
    }
};

class SvgRecreationCalls : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        // Detached before the base class tears down, so the editor does not keep a pointer to a
        // member of this fixture.
        editor->SetHtmlGenerator(nullptr);
        BlockWithBrowserTest::TearDown();
    }
    // The item list is first turned into JSON text and then wrapped in the message envelope. An
    // answer that is not valid JSON makes parse throw, which fails the test.
    nlohmann::json Recreate(const nlohmann::json& items)
    {
        const std::string answer = Method(
            ObjectEnvelope("SVGRecreation", nlohmann::json{{"svgRecreationDataVector", items}}.dump()));
        return nlohmann::json::parse(answer);
    }
    // With no format given, textFormat is present but empty, which differs from an item that lacks
    // the key altogether.
    static nlohmann::json Item(const std::string& type, const std::string& dataText,
                               const nlohmann::json& format = nlohmann::json::object())
    {
        return {{"refTextType", type}, {"dataText", dataText}, {"textFormat", format}};
    }
    RecordingGenerator generator;
};

} // namespace

// No generator is installed here. Each item still needs its entry, because the answer carries no
// identifier and results can be matched to drawings only by position.
TEST_F(SvgRecreationCalls, WithoutGeneratorEveryDrawingGetsAnEmptyResultInOrder)
{
    const nlohmann::json answer =
        Recreate({Item("Symbol", "<#dia>"), Item("Fraction", "<%stacked:1|2>"), Item("Symbol", "<#rad>")});
    ASSERT_EQ(answer["svgArray"].size(), 3u);
    for (const auto& result : answer["svgArray"])
    {
        EXPECT_EQ(result["svg"], "");
        EXPECT_EQ(result["updateSvg"], false);
    }
}

TEST_F(SvgRecreationCalls, OnlyWhatTheGeneratorRedrewIsMarkedForUpdate)
{
    editor->SetHtmlGenerator(&generator);
    // Only the second item can be drawn. The first is answered with the generator's text but
    // updateSvg false, so the flag alone decides whether a drawing is to be replaced.
    generator.drawn = {"<%stacked:$<script$>|2>"};
    const nlohmann::json answer =
        Recreate({Item("Symbol", "<#dia>", {{"bold", true}, {"fontSizeScale", 2}, {"fontName", "Zapfé"}}),
                  Item("Fraction", "<%stacked:$<script$>|2>", {{"fontColor", 5}})});
    EXPECT_EQ(answer,
              nlohmann::json::parse(
                  R"({"svgArray":[{"svg":"<svg>unused</svg>","updateSvg":false},)"
                  R"({"svg":"<svg><text><%stacked:$<script$>|2> é😀</text></svg>","updateSvg":true}]})"));
    ASSERT_EQ(generator.asked.size(), 2u);
    EXPECT_EQ(generator.asked[0].refTextType, "Symbol");
    // Bold alone becomes style 1.
    EXPECT_EQ(generator.asked[0].options.fontStyle, 1);
    EXPECT_EQ(generator.asked[0].options.fontSizeScale, 2.0);
    EXPECT_EQ(generator.asked[0].options.fontName.str(), "Zapfé");
    EXPECT_EQ(generator.asked[1].dataText, "<%stacked:$<script$>|2>");
    EXPECT_EQ(generator.asked[1].options.colorId, 5);
}

TEST_F(SvgRecreationCalls, MissingPartsOfTheRequestReadAsDefaults)
{
    editor->SetHtmlGenerator(&generator);
    // An empty list, a request that does not parse, and an empty payload: no drawing, an empty array.
    EXPECT_EQ(Recreate(nlohmann::json::array()), nlohmann::json::parse(R"({"svgArray":[]})"));
    // Empty text, text that is no JSON, a missing list and a list of the wrong type must all be
    // answered like an empty list.
    for (const char* data : {"", "not json", "{}", R"({"svgRecreationDataVector":"x"})"})
    {
        SCOPED_TRACE(data);
        EXPECT_EQ(nlohmann::json::parse(Method(Envelope("SVGRecreation", data))),
                  nlohmann::json::parse(R"({"svgArray":[]})"));
    }
    // Checked before the next request, since the record of requests keeps growing within a test.
    EXPECT_TRUE(generator.asked.empty());
    // An item without a format: the format defaults, "Arial", scale 1, colour 216.
    const nlohmann::json answer = Recreate(nlohmann::json::array({{{"dataText", "<#dia>"}}}));
    ASSERT_EQ(answer["svgArray"].size(), 1u);
    ASSERT_EQ(generator.asked.size(), 1u);
    // A missing type reads as empty text, and the item is still passed to the generator.
    EXPECT_EQ(generator.asked[0].refTextType, "");
    EXPECT_EQ(generator.asked[0].options.fontName.str(), "Arial");
    EXPECT_EQ(generator.asked[0].options.fontSizeScale, 1.0);
    EXPECT_EQ(generator.asked[0].options.colorId, 216);
    EXPECT_EQ(generator.asked[0].options.fontStyle, 0);
}
