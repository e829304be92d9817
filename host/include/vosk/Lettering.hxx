#pragma once
// Annotation lettering: the global lettering preferences and the text editor's font, size and
// colour services.

#include "vosk/Part.hxx"
#include "vosk/UString.hxx"

// One lettering record. size is in part units; weight 1 or 2 is bold.
struct ANN_GBL_lettering_s
{
    double size = 0.0;
    double further1 = 0.0;
    double further2 = 0.0;
    double further3 = 0.0;
    int color = 0;
    int font = 0;
    int weight = 0;
    bool italic = false;
    double further4 = 0.0;
};

enum ANN_GBL_text_just_t : int
{
    ANN_GBL_TEXT_JUST_LEFT = 1,
    ANN_GBL_TEXT_JUST_CENTER = 2,
    ANN_GBL_TEXT_JUST_RIGHT = 3,
};

struct ANN_GBL_lettering_preferences_s
{
    ANN_GBL_lettering_s generalText; // notes and labels
    ANN_GBL_lettering_s dimensionText;
    ANN_GBL_text_just_t textJustification = ANN_GBL_TEXT_JUST_LEFT;
};

void ANN_GBL_ask_lettering_preferences(ANN_GBL_lettering_preferences_s* preferences);
void ANN_GBL_set_lettering_preferences(const ANN_GBL_lettering_preferences_s* preferences);

namespace Vosk::Annot
{

namespace TextEditorUtils
{
// Pixels per part unit of the unit system; 1.0 for an unknown system.
double GetPixelCoversionFactor(int units);
void SetPixelConversionFactor(int units, double pixelsPerUnit);
// The font's scale factor in the table; 1.0 for an unknown font.
double GetFontScale(tag_t fontTable, int font);
// The font's underline thickness and position in pixels at the scale; 0 for an unknown font.
void GetUnderlineData(tag_t fontTable, int font, double scale, double& thickness, double& position);
// The faces the font offers: 1 regular, 2 bold, 4 italic, 8 bold italic; 15 when not set.
int GetSupportedFontFormatType(const UString& fontName);
// Sets the face mask of a font name (names compare without regard to ASCII case); 0 removes it.
void SetSupportedFontFormatType(const UString& fontName, int mask);
} // namespace TextEditorUtils

namespace TextEditorColorUtils
{
// The editor's background colour, components 0 to 1 (white unless set).
void GetTextEditorBackground(double& red, double& green, double& blue);
void SetTextEditorBackground(double red, double green, double blue);
// The palette colour of colorIndex (COLOR_ask_hex_color_code; black outside 1 to 216), replaced by
// black or white, whichever stands out more, when it is too close to the background to read.
void AdjustForegroundColorContrast(double backgroundRed, double backgroundGreen, double backgroundBlue,
                                   int colorIndex, double& red, double& green, double& blue);
// "#rrggbb", each component clamped to 0 to 1.
UString GetColorString(double red, double green, double blue);
} // namespace TextEditorColorUtils

} // namespace Vosk::Annot
