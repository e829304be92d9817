/*
 * Checks the text that the JAM_test_print_ functions build up in Vosk::TestReport, and the copy of
 * it that a file receives. Each printing test calls those functions and then compares the whole
 * accumulated text, so the tables of cases clear it before every row. The text, the open
 * structures, the chosen file and the reported assertions outlive a single test, which is why the
 * fixture resets them. The palette test at the end shares none of this state and runs without the
 * fixture.
 */
#include "vosk/TestReport.hxx"

#include "vosk/Color.hxx"
#include "vosk/Error.hxx"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

class TestReportPrinter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vosk::TestReport::Clear();
        // Tests here expect an empty list or exactly two entries, so assertions reported by an
        // earlier test must not remain.
        Vosk::Error::ClearReportedAssertions();
    }
    void TearDown() override
    {
        // Runs even when a failed ASSERT ends a test early, so no later test writes into that
        // test's file.
        Vosk::TestReport::SetFile("");
        Vosk::TestReport::Clear();
    }
};

// The indent follows the number of open structures, not the last argument: Count and Yes both pass
// 2, yet stand at two and four spaces.
TEST_F(TestReportPrinter, NestedStructuresIndentTheirContentAndRepeatTheirLabels)
{
    JAM_test_print_struct_start("Outer", 1);
    JAM_test_print_param_int(-3, "Count", 2);
    JAM_test_print_struct_start("Inner (1)", 1);
    JAM_test_print_param_logical(true, "Yes", 2);
    JAM_test_print_param_logical(false, "No", 2);
    JAM_test_print_struct_end("Inner (1)", 1);
    JAM_test_print_struct_end("Outer", 1);
    EXPECT_EQ(Vosk::TestReport::Text(), "BEGIN Outer\n"
                                        "  Count = -3\n"
                                        "  BEGIN Inner (1)\n"
                                        "    Yes = true\n"
                                        "    No = false\n"
                                        "  END Inner (1)\n"
                                        "END Outer\n");
    EXPECT_TRUE(Vosk::Error::ReportedAssertions().empty());
}

struct StringCase
{
    const char* value;
    const char* printed;
};

TEST_F(TestReportPrinter, StringsAreQuotedWithEscapesForWhatCannotBeSeen)
{
    // A hex escape takes in every hex digit that follows it, so literals are split before "a" and
    // "b" to keep those letters separate characters. A null pointer prints like an empty string.
    const StringCase cases[] = {
        {"abc", "\"abc\""},
        {"", "\"\""},
        {nullptr, "\"\""},
        {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {"\x01\x7F", "\"\\x01\\x7F\""},
        {"\xE2\x80\x8B"
         "a\xC2\xA0"
         "b",
         "\"\\u200Ba\\u00A0b\""},                                     // placeholder and no-break space
        {"\xC3\xBC\xF0\x9F\x98\x80", "\"\xC3\xBC\xF0\x9F\x98\x80\""}, // visible characters stay as they are
        {"\xFF"
         "a\xC3",
         "\"\\xFFa\\xC3\""}, // bytes that are no UTF-8
    };
    for (const StringCase& c : cases)
    {
        Vosk::TestReport::Clear();
        JAM_test_print_param_string(c.value, "S", 2);
        EXPECT_EQ(Vosk::TestReport::Text(), std::string("S = ") + c.printed + "\n") << c.printed;
    }
}

struct DoubleCase
{
    double value;
    double tolerance;
    // When false, the tolerance is ignored and the value is printed with up to 17 significant
    // digits, as 0.1 shows.
    bool useTolerance;
    const char* printed;
};

TEST_F(TestReportPrinter, DoublesAreRoundedToTheirToleranceWhenComparedWithIt)
{
    // The tolerance sets the decimals: 0.001 gives three, so 0.66666 becomes 0.667. A value that
    // rounds to zero loses its minus sign, and a zero tolerance prints the plain number without a
    // suffix.
    const DoubleCase cases[] = {
        {1.0, 0.001, true, "1.000 (tolerance 0.001)"},
        {0.66666, 0.001, true, "0.667 (tolerance 0.001)"},
        {-0.0001, 0.001, true, "0.000 (tolerance 0.001)"},
        {-2.5, 0.1, true, "-2.5 (tolerance 0.1)"},
        {12.75, 1.0, true, "13 (tolerance 1)"},
        {0.1, 0.001, false, "0.10000000000000001"},
        {3.0, 0.0, true, "3"},
    };
    for (const DoubleCase& c : cases)
    {
        Vosk::TestReport::Clear();
        JAM_test_print_param_double(c.value, "D", 2, c.tolerance, c.useTolerance);
        EXPECT_EQ(Vosk::TestReport::Text(), std::string("D = ") + c.printed + "\n") << c.printed;
    }
}

// The mismatched end B still closes A, so the end C finds nothing open and gets the other message.
TEST_F(TestReportPrinter, AnEndThatDoesNotMatchTheOpenStructureIsReportedAndStillPrinted)
{
    JAM_test_print_struct_start("A", 1);
    JAM_test_print_struct_end("B", 1);
    JAM_test_print_struct_end("C", 1);
    EXPECT_EQ(Vosk::TestReport::Text(), "BEGIN A\nEND B\nEND C\n");
    // Stops the test here on a wrong size, because the next checks index both entries.
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 2u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message,
              "Always condition false: end label == label of the open structure");
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[1].message, "Never condition true: no structure open");
}

TEST_F(TestReportPrinter, ClearForgetsOpenStructures)
{
    JAM_test_print_struct_start("Left open", 1);
    Vosk::TestReport::Clear();
    // If A structure were still open, this line would be indented by two spaces.
    JAM_test_print_param_int(1, "I", 2);
    EXPECT_EQ(Vosk::TestReport::Text(), "I = 1\n");
}

TEST_F(TestReportPrinter, AFileReceivesTheSameLines)
{
    const auto path =
        std::filesystem::temp_directory_path() /
        ("wysiwyg-report-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    std::filesystem::remove(path);
    ASSERT_TRUE(Vosk::TestReport::SetFile(path.string()));
    JAM_test_print_struct_start("S", 1);
    JAM_test_print_param_string("v", "P", 2);
    JAM_test_print_struct_end("S", 1);
    // An empty name detaches the file, so the After line below reaches only Text().
    ASSERT_TRUE(Vosk::TestReport::SetFile(""));
    JAM_test_print_param_int(9, "After", 2);

    std::stringstream content;
    {
        // Closed before the file is removed: Windows removes no open file.
        std::ifstream in(path);
        content << in.rdbuf();
    }
    EXPECT_EQ(content.str(), "BEGIN S\n  P = \"v\"\nEND S\n");
    EXPECT_EQ(Vosk::TestReport::Text(), "BEGIN S\n  P = \"v\"\nEND S\nAfter = 9\n");
    std::filesystem::remove(path);
}

TEST_F(TestReportPrinter, AFileThatCannotBeOpenedIsRefused)
{
    EXPECT_FALSE(Vosk::TestReport::SetFile("/nonexistent-directory/report.txt"));
}

struct ColorCase
{
    int index;
    const char* code;
};

TEST(HostColors, PaletteIndexesGiveTheirHexadecimalCodes)
{
    // Valid indexes run from 1 to 216, six levels per channel with blue changing fastest; others
    // give an empty string. For 186, 185 = 5*36 + 0*6 + 5, so red and blue are five steps down at
    // 00 and green stays FF.
    const ColorCase cases[] = {
        {1, "#FFFFFF"},   {2, "#FFFFCC"},   {6, "#FFFF00"}, {7, "#FFCCFF"}, {37, "#CCFFFF"}, {186, "#00FF00"},
        {215, "#000033"}, {216, "#000000"}, {0, ""},        {217, ""},      {-1, ""},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(COLOR_ask_hex_color_code(c.index).str(), c.code) << c.index;
}

} // namespace
