#pragma once
// Font tables: each part has one, listing the fonts its annotations may use by number.

#include "vosk/Part.hxx"

#include <vector>

// The part's font table, or 0 when there is none.
tag_t KWFONT_ask_fte_tag_of_part(tag_t part);
// The number of the named font in the table (names compare without regard to ASCII case); below
// 1 when the table has no such font.
int KWFONT_ask_font_number(tag_t fontTable, const char* name);
// 0 when number is a font of the table. Otherwise the number of the table's first font, whose name
// fills name; -1 (name untouched) when the table has no font. The host has one font type: fontType
// is accepted for every value.
int KWFONT_ask_first_valid_font(tag_t fontTable, int number, Vosk::UString& name, int fontType);
// The font's name, or the empty text when the table has no such number.
Vosk::UString KWFONT_ask_font_name(tag_t fontTable, int number);

namespace Vosk::KWFont
{

struct FontEntry
{
    int number = 0;
    UString name;
    double scale = 1.0;              // the font's own scale factor
    double underlineThickness = 1.0; // pixels at scale 1
    double underlinePosition = 2.0;  // pixels below the baseline at scale 1
};

// Replaces the table's fonts; the first entry is the table's first valid font.
void SetFonts(tag_t fontTable, std::vector<FontEntry> fonts);
// The entry of number, or null.
const FontEntry* FindFont(tag_t fontTable, int number);

} // namespace Vosk::KWFont
