#include "vosk/Error.hxx"
#include "vosk/SM.hxx"
#include "vosk/UString.hxx"

#include <gtest/gtest.h>
#include <string>

using Vosk::UString;

TEST(HostStrings, CopyIsHostMemoryWithTheSameBytes)
{
    // Only the difference counts, since other code may hold blocks already. The copy belongs to
    // the caller and is released with SM_free.
    const std::size_t before = SM_ask_outstanding_blocks();
    const UString text("Ünïcode \xF0\x9F\x98\x80 line");
    TEXT_s* copy = text.copy();
    EXPECT_STREQ(copy, text.utf8_str());
    EXPECT_EQ(SM_ask_outstanding_blocks(), before + 1);
    SM_free(copy);
    EXPECT_EQ(SM_ask_outstanding_blocks(), before);
}

TEST(HostStrings, CollatingOrderIgnoresAsciiCaseAndIsTotal)
{
    UString::CollatingComparator less;
    EXPECT_TRUE(less("arial", "Courier"));
    EXPECT_TRUE(less("Arial", "arial")); // tie on letters, byte order decides
    EXPECT_FALSE(less("arial", "Arial"));
    EXPECT_FALSE(less("Same", "Same"));
}

TEST(HostStrings, Utf8CharactersAreReadWholeAndWhatIsNotUtf8HasNoLength)
{
    struct Case
    {
        const char* what;
        std::string text;
        char32_t codePoint; // of the first character
        std::size_t length; // 0: not UTF-8
    };
    const Case cases[] = {
        {"ASCII", "$<>", U'$', 1},
        {"two bytes", "\xC3\xA9t\xC3\xA9", U'\u00e9', 2},
        {"three bytes", "\xE2\x82\xAC", U'\u20ac', 3},
        {"four bytes, outside the BMP", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"a continuation byte",
         "\x80"
         "a",
         0, 0},
        {"cut short", "\xF0\x9F\x98", 0, 0},
        {"a continuation byte missing",
         "\xC3"
         "a",
         0, 0},
        {"overlong, two bytes", "\xC0\x80", 0, 0},
        {"overlong, three bytes", "\xE0\x80\x80", 0, 0},
        {"overlong, four bytes", "\xF0\x80\x80\x80", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"no lead byte at all", "\xFF", 0, 0},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        const UString::Character character = UString::DecodeUtf8At(c.text, 0);
        EXPECT_EQ(character.length, c.length) << c.what;
        if (c.length > 0)
        {
            EXPECT_EQ(character.codePoint, c.codePoint) << c.what;
        }
        EXPECT_EQ(UString::IsUtf8(c.text), c.length > 0 || c.text.empty()) << c.what;
    }
    // Read from within a text, and past its end.
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(UString::DecodeUtf8At(text, 3).codePoint, U'\U0001F600');
    EXPECT_EQ(UString::DecodeUtf8At(text, 2).length, 0u);
    EXPECT_EQ(UString::DecodeUtf8At(text, text.size()).length, 0u);
    EXPECT_FALSE(UString::IsUtf8("ok \xF0\x9F\x98\x80 then \xED\xBF\xBF"));
}

TEST(HostErrors, AssertionIsReportedWithExpressionAndReturns)
{
    Vosk::Error::ClearReportedAssertions();
    ERROR_assertion_failed("src/x.cpp", 12, "Always condition false: %s", "p != nullptr");
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "Always condition false: p != nullptr");
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].line, 12);
}

TEST(HostErrors, RaiseThrowsTheCodeAndTheFormattedMessage)
{
    try
    {
        ERROR_raise("src/x.cpp", 3, 580203, "Attempt on &%p of class %s", static_cast<void*>(nullptr), "C");
        // Without this line the test would pass unchecked if no exception came.
        FAIL() << "ERROR_raise returned";
    }
    catch (const Vosk::Error::HostError& e)
    {
        EXPECT_EQ(e.Code(), 580203);
        EXPECT_NE(std::string(e.what()).find("of class C"), std::string::npos);
    }
}
