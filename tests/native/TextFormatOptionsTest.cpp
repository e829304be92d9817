/*
 * These tests pin the value semantics of the text format record: what a newly made one holds, and
 * that copying and assigning keep its contents. They need no editor or browser, since the record
 * is used on its own. The defaults matter to the second test as well, because it detects a lost
 * member by its difference from them.
 */
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

#include <gtest/gtest.h>

using Vosk::AnnotUI::TextFormatOptions;

TEST(TextFormatOptions, DefaultRecordMeansNothingKnown)
{
    const TextFormatOptions o;
    EXPECT_TRUE(o.fontName.empty());
    EXPECT_EQ(o.fontScale, 1.0);
    EXPECT_EQ(o.charHeight, 0.0);
    EXPECT_EQ(o.fontSizeScale, 1.0);
    EXPECT_EQ(o.fontStyle, 5);
    EXPECT_EQ(o.colorId, 0);
    EXPECT_EQ(o.letteringReal1, 0.0);
    EXPECT_EQ(o.letteringReal2, 1.0);
    EXPECT_EQ(o.letteringReal3, 0.0);
    EXPECT_EQ(o.letteringReal4, 1.0);
    EXPECT_EQ(o.textAlign, 3);
    EXPECT_EQ(o.auxiliaryValue, 0u);
    EXPECT_EQ(o.lineFont, 1);
    EXPECT_EQ(o.lineWidth, 0);
    EXPECT_FALSE(o.overline || o.superscript || o.subscript || o.auxiliaryFlag);
    EXPECT_EQ(o.underline, 0);
    EXPECT_EQ(o.strikethrough, 0);
    EXPECT_EQ(o.underlineThickness, 0.0);
    EXPECT_EQ(o.underlinePosition, 0.0);
}

TEST(TextFormatOptions, CopyCarriesEveryMemberIncludingTheAuxiliaryOnes)
{
    // Each member assigned below gets a value other than its default, for example fontStyle 3
    // instead of 5, so a member left out of copying would show up as long as the equality operator
    // compares it.
    TextFormatOptions o;
    o.fontName = "blockfont";
    o.fontScale = 1.25;
    o.charHeight = 14.5;
    o.underlineThickness = 0.75;
    o.underlinePosition = -1.5;
    o.fontSizeScale = 0.5;
    o.fontStyle = 3;
    o.colorId = 216;
    o.letteringReal1 = 0.1;
    o.letteringReal2 = 2.0;
    o.letteringReal3 = 3.0;
    o.letteringReal4 = 4.0;
    o.textAlign = 2;
    o.auxiliaryValue = 0x0123456789ABCDEFull;
    o.overline = true;
    o.underline = 2;
    o.strikethrough = 1;
    o.superscript = true;
    o.subscript = true;
    o.auxiliaryFlag = true;
    o.lineFont = 7;
    o.lineWidth = 6;
    const TextFormatOptions copy = o;
    EXPECT_EQ(copy, o);
    TextFormatOptions assigned;
    assigned = o;
    // These members are compared directly, without relying on the equality operator. The constant
    // has bits in both 32-bit halves, so a narrowed copy would differ.
    EXPECT_EQ(assigned.auxiliaryValue, 0x0123456789ABCDEFull);
    EXPECT_TRUE(assigned.auxiliaryFlag);
    EXPECT_EQ(assigned.fontName, o.fontName);
}
