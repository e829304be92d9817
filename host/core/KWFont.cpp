/*
 * Keeps one list of fonts for each font table tag in a static map and answers lookups by number or
 * name. SetFonts replaces a whole list, and the query functions read what it stored.
 */
#include "vosk/KWFont.hxx"

#include <map>

namespace
{

std::map<tag_t, std::vector<Vosk::KWFont::FontEntry>>& Tables()
{
    static std::map<tag_t, std::vector<Vosk::KWFont::FontEntry>> tables;
    return tables;
}

} // namespace

namespace Vosk::KWFont
{

void SetFonts(tag_t fontTable, std::vector<FontEntry> fonts)
{
    // An empty list removes the table, so lookups treat it like one that was never set.
    if (fonts.empty())
        Tables().erase(fontTable);
    else
        Tables()[fontTable] = std::move(fonts);
}

// The result points into the stored list and must not be used after the next SetFonts for that
// table.
const FontEntry* FindFont(tag_t fontTable, int number)
{
    const auto table = Tables().find(fontTable);
    if (table == Tables().end())
        return nullptr;
    for (const FontEntry& entry : table->second)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

} // namespace Vosk::KWFont

int KWFONT_ask_font_number(tag_t fontTable, const char* name)
{
    const auto table = Tables().find(fontTable);
    if (!name || table == Tables().end())
        return 0;
    for (const Vosk::KWFont::FontEntry& entry : table->second)
        if (entry.name.EqualsIgnoringAsciiCase(name))
            return entry.number;
    return 0;
}

// Gives 0 when the number exists, leaving name untouched, and -1 when the table has no fonts.
// Otherwise name and result come from the table's first font.
int KWFONT_ask_first_valid_font(tag_t fontTable, int number, Vosk::UString& name, int /*fontType*/)
{
    if (Vosk::KWFont::FindFont(fontTable, number))
        return 0;
    const auto table = Tables().find(fontTable);
    if (table == Tables().end() || table->second.empty())
        return -1;
    name = table->second.front().name;
    return table->second.front().number;
}

Vosk::UString KWFONT_ask_font_name(tag_t fontTable, int number)
{
    const Vosk::KWFont::FontEntry* entry = Vosk::KWFont::FindFont(fontTable, number);
    return entry ? entry->name : Vosk::UString();
}
