/*
 * Holds the lettering preferences and the measures and colours a text editor needs to draw
 * annotation text. One static state starts with usable defaults, which the setters change; font
 * scale and underline data come from the KWFont tables instead. The colour functions work with
 * components from 0 to 1 and replace a text colour that stands out too little from the background.
 */
#include "vosk/Lettering.hxx"

#include "vosk/Color.hxx"
#include "vosk/KWFont.hxx"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{

struct LetteringState
{
    ANN_GBL_lettering_preferences_s preferences;
    // Pixels for one unit at 96 pixels per inch: an inch has 25.4 mm, so a millimetre takes about
    // 3.78 pixels.
    std::map<int, double> pixelsPerUnit{{PART_metric_units, 96.0 / 25.4}, {PART_english_units, 96.0}};
    std::vector<std::pair<Vosk::UString, int>> faceMasks;
    double background[3] = {1.0, 1.0, 1.0};

    LetteringState()
    {
        // 3.5 mm upright text in the first font, black (palette 216), left-justified.
        ANN_GBL_lettering_s text;
        text.size = 3.5;
        text.further2 = 1.0;
        text.further4 = 1.0;
        text.color = 216;
        text.font = 1;
        text.weight = 3;
        // Both kinds of text start alike; a caller can change them separately through the
        // preferences.
        preferences.generalText = text;
        preferences.dimensionText = text;
    }
};

LetteringState& State()
{
    static LetteringState state;
    return state;
}

// WCAG relative luminance of a colour with components 0 to 1.
double Luminance(double r, double g, double b)
{
    const auto linear = [](double c)
    { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments does not matter. The result runs from 1 for equal luminances to 21
// for black against white, 1.05 / 0.05; the added 0.05 also keeps the divisor above zero.
double Contrast(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void ANN_GBL_ask_lettering_preferences(ANN_GBL_lettering_preferences_s* preferences)
{
    if (preferences)
        *preferences = State().preferences;
}

void ANN_GBL_set_lettering_preferences(const ANN_GBL_lettering_preferences_s* preferences)
{
    if (preferences)
        State().preferences = *preferences;
}

namespace Vosk::Annot
{

namespace TextEditorUtils
{

double GetPixelCoversionFactor(int units)
{
    // Units without an entry convert at 1.0, which leaves lengths unchanged.
    const auto found = State().pixelsPerUnit.find(units);
    return found == State().pixelsPerUnit.end() ? 1.0 : found->second;
}

void SetPixelConversionFactor(int units, double pixelsPerUnit)
{
    State().pixelsPerUnit[units] = pixelsPerUnit;
}

double GetFontScale(tag_t fontTable, int font)
{
    const KWFont::FontEntry* entry = KWFont::FindFont(fontTable, font);
    return entry ? entry->scale : 1.0;
}

// Both values are the font's own figures times scale; an unknown font gives 0 for both, so the
// outputs are set in either case.
void GetUnderlineData(tag_t fontTable, int font, double scale, double& thickness, double& position)
{
    const KWFont::FontEntry* entry = KWFont::FindFont(fontTable, font);
    thickness = entry ? entry->underlineThickness * scale : 0.0;
    position = entry ? entry->underlinePosition * scale : 0.0;
}

int GetSupportedFontFormatType(const UString& fontName)
{
    for (const auto& [name, mask] : State().faceMasks)
        if (name.EqualsIgnoringAsciiCase(fontName))
            return mask;
    // Answer for a font name without an entry of its own.
    return 15;
}

void SetSupportedFontFormatType(const UString& fontName, int mask)
{
    // The old entry goes first, so a name has at most one mask. A mask of 0 adds nothing back, and
    // the font returns to the default answer.
    auto& masks = State().faceMasks;
    masks.erase(std::remove_if(masks.begin(), masks.end(),
                               [&](const auto& entry)
                               { return entry.first.EqualsIgnoringAsciiCase(fontName); }),
                masks.end());
    if (mask != 0)
        masks.emplace_back(fontName, mask);
}

} // namespace TextEditorUtils

namespace TextEditorColorUtils
{

void GetTextEditorBackground(double& red, double& green, double& blue)
{
    red = State().background[0];
    green = State().background[1];
    blue = State().background[2];
}

void SetTextEditorBackground(double red, double green, double blue)
{
    State().background[0] = red;
    State().background[1] = green;
    State().background[2] = blue;
}

void AdjustForegroundColorContrast(double backgroundRed, double backgroundGreen, double backgroundBlue,
                                   int colorIndex, double& red, double& green, double& blue)
{
    red = green = blue = 0.0;
    // The palette's code is "#RRGGBB"; an index outside the palette stays black.
    const std::string code = COLOR_ask_hex_color_code(colorIndex).str();
    if (code.size() == 7 && code[0] == '#')
    {
        const auto component = [&](std::size_t at)
        { return std::stoi(code.substr(at, 2), nullptr, 16) / 255.0; };
        // The offsets step over the '#': "#FF8000" gives 255/255, 128/255 and 0.
        red = component(1);
        green = component(3);
        blue = component(5);
    }
    // Below this contrast ratio the text is hard to tell from the background.
    constexpr double minimumContrast = 2.0;
    const double background = Luminance(backgroundRed, backgroundGreen, backgroundBlue);
    if (Contrast(Luminance(red, green, blue), background) >= minimumContrast)
        return;
    // The palette colour is too close to the background, so the better of white and black replaces
    // it. For a mid-grey background of 0.5 the luminance is about 0.21; white reaches a ratio near
    // 4.0 and black near 5.3, so the text turns black. Black also wins a tie.
    const double white = Contrast(1.0, background);
    const double black = Contrast(0.0, background);
    red = green = blue = white > black ? 1.0 : 0.0;
}

UString GetColorString(double red, double green, double blue)
{
    const auto byte = [](double c)
    {
        if (!(c > 0.0)) // also NaN
            return 0;
        // Clamping keeps each component at two hex digits. A value of 0.5 becomes 127.5, rounds to
        // 128 and prints as 80.
        return c >= 1.0 ? 255 : static_cast<int>(std::lround(c * 255.0));
    };
    return UString::Format("#%02x%02x%02x", byte(red), byte(green), byte(blue));
}

} // namespace TextEditorColorUtils

} // namespace Vosk::Annot
