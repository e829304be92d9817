/*
 * Converts between lettering records and format options in the context of a part, whose units give
 * the pixel factor and whose font table links font numbers and names. GetTextFormatOptions() and
 * GetLetteringPrefs() are counterparts and must be changed together, as each undoes the other's
 * scaling and style coding. Alignment, line font and line width go only into the options; the way
 * back does not carry them. A part of 0 stands for the work part throughout.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormatUtils.hxx"

#include "vosk/Error.hxx"
#include "vosk/KWFont.hxx"

namespace Vosk::AnnotUI
{

namespace
{

// The part itself, or the work part for 0 (itself 0 when there is none).
tag_t EffectivePart(tag_t part)
{
    return part != 0 ? part : Part::Context::GetCoreWorkPartTag();
}

tag_t FontTableOfPart(tag_t part)
{
    const tag_t effective = EffectivePart(part);
    return effective != 0 ? KWFONT_ask_fte_tag_of_part(effective) : 0;
}

double PixelFactorOfPart(tag_t part)
{
    int units = 0;
    PART_ask_units(EffectivePart(part), &units);
    return Annot::TextEditorUtils::GetPixelCoversionFactor(units);
}

// Fills number with the given font when the table holds it (and name with its name), otherwise
// with the table's first valid font (or -1 for an empty table).
void ResolveFont(tag_t fontTable, int font, int& number, UString& name)
{
    // Both outputs are left untouched without a font table, so what the caller put in them
    // beforehand is its fallback.
    if (fontTable == 0)
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s", "fte != ((tag_t)0)");
        return;
    }
    number = KWFONT_ask_first_valid_font(fontTable, font, name, 1);
    // 0 means that no replacement was needed: the given font is kept, and its name is looked up
    // because the call above names only a replacement.
    if (number == 0)
    {
        number = font;
        name = KWFONT_ask_font_name(fontTable, font);
    }
}

} // namespace

UString WYSIWYGTextFormatUtils::GetValidStandardFont(tag_t part, const UString& fontName)
{
    // This value survives when there is no part or no font table; otherwise ResolveFont()
    // overwrites it.
    UString result("Arial");
    const tag_t effective = EffectivePart(part);
    if (effective == 0)
        return result;
    const tag_t fontTable = KWFONT_ask_fte_tag_of_part(effective);
    int number = -1;
    ResolveFont(fontTable, KWFONT_ask_font_number(fontTable, fontName.utf8_str()), number, result);
    return result;
}

int WYSIWYGTextFormatUtils::GetValidStandardFont(tag_t part, int fontNumber)
{
    const tag_t fontTable = FontTableOfPart(part);
    if (fontTable == 0)
        return -1;
    int number = -1;
    UString name;
    ResolveFont(fontTable, fontNumber, number, name);
    return number;
}

TextFormatOptions WYSIWYGTextFormatUtils::GetTextFormatOptions(tag_t part, tag_t entity,
                                                               const ANN_GBL_lettering_s& lettering,
                                                               ANN_GBL_text_just_t justification)
{
    TextFormatOptions options;
    const tag_t fontTable = FontTableOfPart(part);
    // Starts as the record's own number, which stays in use if there is no font table to resolve
    // it; the font name then keeps its default.
    int font = lettering.font;
    if (fontTable != 0)
        ResolveFont(fontTable, lettering.font, font, options.fontName);

    // Size times the part's factor gives pixels: with a factor of 4, a size of 3.5 becomes 14, and
    // GetLetteringPrefs() divides 14 by 4 to get 3.5 back.
    options.charHeight = PixelFactorOfPart(part) * lettering.size;
    // The scale and underline are asked for the resolved font, not the record's, so that they
    // match the font name in the options.
    options.fontScale = Annot::TextEditorUtils::GetFontScale(fontTable, font);
    Annot::TextEditorUtils::GetUnderlineData(fontTable, font, 1.0, options.underlineThickness,
                                             options.underlinePosition);

    // Weights 1 and 2 both count as bold. The style code adds 1 for bold and 2 for italic, so bold
    // italic is 3 and plain is 0.
    const bool bold = lettering.weight == 1 || lettering.weight == 2;
    options.fontStyle = bold ? (lettering.italic ? 3 : 1) : (lettering.italic ? 2 : 0);
    options.colorId = lettering.color;
    options.letteringReal1 = lettering.further1;
    options.letteringReal2 = lettering.further2;
    options.letteringReal3 = lettering.further3;
    options.letteringReal4 = lettering.further4;

    // Left and any other justification give 0.
    options.textAlign = justification == ANN_GBL_TEXT_JUST_CENTER  ? 1
                        : justification == ANN_GBL_TEXT_JUST_RIGHT ? 2
                                                                   : 0;

    // These values stand when there is no displayable entity. The test for 0 comes first, so
    // RM_is_entity_displayable() is not asked about a missing entity.
    options.lineFont = 1;
    options.lineWidth = 6;
    if (entity != 0 && RM_is_entity_displayable(entity))
    {
        ES_ask_line_font(entity, &options.lineFont);
        ES_ask_line_width(entity, &options.lineWidth);
    }
    options.auxiliaryValue = 0;
    options.auxiliaryFlag = false;
    return options;
}

TextFormatOptions WYSIWYGTextFormatUtils::GetDefaultTextFormatOptions()
{
    ANN_GBL_lettering_preferences_s preferences;
    ANN_GBL_ask_lettering_preferences(&preferences);
    // No entity is passed, so the defaults have line font 1 and line width 6.
    return GetTextFormatOptions(Part::Context::GetCoreWorkPartTag(), 0, preferences.generalText,
                                preferences.textJustification);
}

ANN_GBL_lettering_s WYSIWYGTextFormatUtils::GetLetteringPrefs(tag_t part, const TextFormatOptions& options)
{
    ANN_GBL_lettering_s lettering;
    lettering.font = KWFONT_ask_font_number(FontTableOfPart(part), options.fontName.utf8_str());
    // A number below 1 is taken as a name the table does not know and is replaced by the table's
    // first valid font, or by -1 without a table.
    if (lettering.font < 1)
        lettering.font = GetValidStandardFont(part, lettering.font);

    // A unit system without a usable factor leaves the size 0 rather than dividing by zero.
    const double factor = PixelFactorOfPart(part);
    lettering.size = factor > 0.0 ? options.charHeight / factor : 0.0;

    // Reverses the style code: 2 is written for bold and 3 for the rest. A record of weight 1
    // therefore comes back as 2 after a round trip, still bold. Italic is only ever switched on
    // here, and an unknown style leaves weight and italic as the new record has them.
    switch (options.fontStyle)
    {
    case 0:
        lettering.weight = 3;
        break;
    case 1:
        lettering.weight = 2;
        break;
    case 2:
        lettering.weight = 3;
        lettering.italic = true;
        break;
    case 3:
        lettering.weight = 2;
        lettering.italic = true;
        break;
    default:
        break;
    }
    lettering.color = options.colorId;
    lettering.further1 = options.letteringReal1;
    lettering.further2 = options.letteringReal2;
    lettering.further3 = options.letteringReal3;
    lettering.further4 = options.letteringReal4;
    return lettering;
}

} // namespace Vosk::AnnotUI
