/*
 * Checks text copied into host memory, the collating order of strings and the two ways errors are
 * reported. A failed assertion is noted in a list and the call returns, while a raised error
 * leaves by exception. The list outlasts a test, so it is cleared before its entries are counted.
 */
#include "vosk/Error.hxx"
#include "vosk/SM.hxx"
#include "vosk/UString.hxx"

#include <gtest/gtest.h>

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
