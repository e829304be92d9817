/*
 * Checks the text report that WYSIWYGCustomValidationEventHandler prints from the page's JSON
 * payload. The first fixture runs the handler directly on an editor and reads back what it left in
 * Vosk::TestReport; the second sends the payload in an event envelope, so that the dispatch by the
 * service is covered as well. The report is static state shared by all tests, so it is cleared
 * before each run whose text is compared. Most comparisons are on the whole text, so order,
 * indentation and line ends all count.
 */
#include "EventHandlerTestSupport.hxx"
#include "vosk/Color.hxx"
#include "vosk/TestReport.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCustomValidationEventHandler.hxx"

using namespace wysiwyg_test;
using Vosk::AnnotUI::WYSIWYGCustomValidationEventHandler;

namespace
{

// Calls the handler without an envelope, so that a failure here lies in the reading or printing of
// the payload and not in the dispatch.
class CustomValidationHandler : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The report belongs to the process and not to the fixture: text left by an earlier test
        // must not reach the first comparison.
        Vosk::TestReport::Clear();
    }
    // Runs the handler on the payload; returns the report it printed.
    std::string Report(const std::string& payload)
    {
        WYSIWYGCustomValidationEventHandler handler(UString(payload), *editor);
        // Payloads that cannot be parsed come through here too, so the handler has to return true
        // for them as well.
        EXPECT_TRUE(handler.ProcessEvent());
        return Vosk::TestReport::Text();
    }
};

// The format block of a run with the page's defaults and the given colour code.
std::string DefaultFormat(const std::string& indent, const std::string& color)
{
    // Must match the handler's wording letter for letter. The indent is that of the BEGIN line,
    // and the values stand two spaces deeper: with eight spaces passed in, "Color" follows ten.
    return indent + "BEGIN Text Format Sates\n" + indent + "  Color = \"" + color + "\"\n" + indent +
           "  Font = \"Arial\"\n" + indent + "  Scale Factor = 1.000 (tolerance 0.001)\n" + indent +
           "  Bold = false\n" + indent + "  Italic = false\n" + indent + "  Underline = 0\n" + indent +
           "  Strikethrough = 0\n" + indent + "  Overline = false\n" + indent + "  Subscript = false\n" +
           indent + "  Superscript = false\n" + indent + "END Text Format Sates\n";
}

TEST_F(CustomValidationHandler, ABodyWithoutStylesAndContentPrintsOnlyTheOuterStructure)
{
    // An empty list prints no block of its own, so neither "BEGIN Body Style" nor "BEGIN Text
    // Lines" may appear.
    EXPECT_EQ(Report(R"({"bodyStyles":[],"textLineDataArray":[]})"),
              "BEGIN WYSIWYG Validation\nEND WYSIWYG Validation\n");
}

TEST_F(CustomValidationHandler, APayloadThatDoesNotParsePrintsOnlyTheOuterStructure)
{
    // An empty text, plain words, an array in place of the object, and an object that breaks off
    // after a key.
    for (const char* payload : {"", "not json", "[1,2]", "{\"bodyStyles\":"})
    {
        // SetUp runs once for the test and not once for each payload, so the loop clears the
        // report itself.
        Vosk::TestReport::Clear();
        EXPECT_EQ(Report(payload), "BEGIN WYSIWYG Validation\nEND WYSIWYG Validation\n") << payload;
    }
}

TEST_F(CustomValidationHandler, ARunWithoutStylesPrintsItsTextsAndTheTenFormatValues)
{
    // The format keys stand in another order than the report prints them: the payload begins with
    // "overline", the report with the colour. The scale 0.66666 is rounded to three decimals,
    // 0.667, and the empty "styles" list leaves out the Styles block.
    const std::string payload =
        R"({"bodyStyles":[],"textLineDataArray":[{"texts":[{"displayText":"abc","styles":[],
        "appText":"a$$bc","formatStates":{"overline":true,"underline":2,"strikethrough":1,"superscript":false,
        "subscript":true,"bold":true,"italic":false,"fontName":"Courier","fontSizeScale":0.66666,"fontColor":1}}]}]})";
    EXPECT_EQ(Report(payload), "BEGIN WYSIWYG Validation\n"
                               "  BEGIN Text Lines\n"
                               "    BEGIN Text Line 1\n"
                               "      BEGIN Text Data (1)\n"
                               "        Display Text = \"abc\"\n"
                               "        Application Text = \"a$$bc\"\n"
                               "        BEGIN Text Format Sates\n"
                               "          Color = \"#FFFFFF\"\n"
                               "          Font = \"Courier\"\n"
                               "          Scale Factor = 0.667 (tolerance 0.001)\n"
                               "          Bold = true\n"
                               "          Italic = false\n"
                               "          Underline = 2\n"
                               "          Strikethrough = 1\n"
                               "          Overline = true\n"
                               "          Subscript = true\n"
                               "          Superscript = false\n"
                               "        END Text Format Sates\n"
                               "      END Text Data (1)\n"
                               "    END Text Line 1\n"
                               "  END Text Lines\n"
                               "END WYSIWYG Validation\n");
}

TEST_F(CustomValidationHandler, BodyStylesAndRunStylesArePrintedByNameInTheirOrder)
{
    // The empty "formatStates" object still prints a full format block, filled with the defaults.
    // The application text holds markup, which must come out as it is, without escaping.
    const std::string payload =
        R"({"bodyStyles":[{"name":"color","value":"red"},{"name":"font-family","value":"Arial"}],
            "textLineDataArray":[{"texts":[{"displayText":"x","styles":[{"name":"font-weight","value":"bold"}],
            "appText":"<B>x</B>","formatStates":{}}]}]})";
    EXPECT_EQ(Report(payload), "BEGIN WYSIWYG Validation\n"
                               "  BEGIN Body Style\n"
                               "    color = \"red\"\n"
                               "    font-family = \"Arial\"\n"
                               "  END Body Style\n"
                               "  BEGIN Text Lines\n"
                               "    BEGIN Text Line 1\n"
                               "      BEGIN Text Data (1)\n"
                               "        Display Text = \"x\"\n"
                               "        Application Text = \"<B>x</B>\"\n"
                               "        BEGIN Styles\n"
                               "          font-weight = \"bold\"\n"
                               "        END Styles\n" +
                                   DefaultFormat("        ", "#000000") +
                                   "      END Text Data (1)\n"
                                   "    END Text Line 1\n"
                                   "  END Text Lines\n"
                                   "END WYSIWYG Validation\n");
}

TEST_F(CustomValidationHandler, TheColourIsTheHostsCodeOfTheIndexAndMissingFormatKeysKeepTheirDefaults)
{
    // "bodyStyles", "styles" and "appText" are missing here. The first two print nothing, while
    // the missing application text still prints its line with an empty value.
    const std::string payload =
        R"({"textLineDataArray":[{"texts":[{"displayText":"q","formatStates":{"fontColor":216}},
        {"displayText":"r","formatStates":{"fontColor":186}}]}]})";
    const std::string report = Report(payload);
    // The expected colour is asked from COLOR_ask_hex_color_code instead of being written out,
    // which ties the report to the host's own table. The search covers the start of the run and
    // its whole format block in one piece, so nothing may be printed between them.
    EXPECT_NE(
        report.find("BEGIN Text Data (1)\n        Display Text = \"q\"\n        Application Text = \"\"\n" +
                    DefaultFormat("        ", COLOR_ask_hex_color_code(216).str())),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("Color = \"" + COLOR_ask_hex_color_code(186).str() + "\""), std::string::npos)
        << report;
    // Runs are numbered from 1 within their text line, so the second run of the only line is
    // number 2.
    EXPECT_NE(report.find("BEGIN Text Data (2)"), std::string::npos) << report;
}

TEST_F(CustomValidationHandler, AnEmptySecondLinePrintsAnEmptyStructure)
{
    // The first line's run has no "formatStates" key, and the second line has no runs at all.
    const std::string payload =
        R"({"bodyStyles":[],"textLineDataArray":[{"texts":[{"displayText":"a","styles":[],"appText":"a"}]},{"texts":[]}]})";
    const std::string report = Report(payload);
    // The empty line keeps its number and its BEGIN and END pair, so the numbers in the report go
    // on matching the positions in the payload.
    EXPECT_NE(
        report.find("    END Text Line 1\n    BEGIN Text Line 2\n    END Text Line 2\n  END Text Lines\n"),
        std::string::npos)
        << report;
    // A line without runs is ordinary input and must not raise an assertion.
    EXPECT_TRUE(Assertions().empty());
}

// The page's payload arrives in the event envelope and reaches the handler through the service.
class CustomValidationEvent : public BlockWithBrowserTest
{
};

TEST_F(CustomValidationEvent, TheServiceDispatchesTheEventToTheReportAndSendsNothingBack)
{
    // This fixture has no SetUp that clears the report, so the test does it.
    Vosk::TestReport::Clear();
    Event(Envelope("CustomValidation",
                   R"({"bodyStyles":[{"name":"color","value":"red"}],"textLineDataArray":[{"texts":[]}]})"));
    EXPECT_EQ(Vosk::TestReport::Text(), "BEGIN WYSIWYG Validation\n"
                                        "  BEGIN Body Style\n"
                                        "    color = \"red\"\n"
                                        "  END Body Style\n"
                                        "  BEGIN Text Lines\n"
                                        "    BEGIN Text Line 1\n"
                                        "    END Text Line 1\n"
                                        "  END Text Lines\n"
                                        "END WYSIWYG Validation\n");
    // The handler only prints; no script may go to the browser.
    EXPECT_TRUE(Scripts().empty());
    Vosk::TestReport::Clear();
    // The same name sent as a method call gets an empty answer. Every payload tried above prints
    // at least the outer structure, so the empty report shows that the handler did not run.
    EXPECT_EQ(Method(Envelope("CustomValidation", "{}")), ""); // an event sent as a method call
    EXPECT_EQ(Vosk::TestReport::Text(), "");
}

} // namespace
