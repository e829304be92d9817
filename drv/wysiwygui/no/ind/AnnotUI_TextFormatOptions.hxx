#pragma once
// The record of text settings shared by the host, the editor block and the page.

#include "vosk/UString.hxx"

#include <cstdint>

namespace Vosk::AnnotUI
{

// A plain record, copied member by member. A default-constructed record means "nothing known":
// no style (5), no alignment (3), no decoration.
struct TextFormatOptions
{
    UString fontName;
    double fontScale = 1.0;
    double charHeight = 0.0;          // pixels
    double underlineThickness = 0.0;  // pixels
    double underlinePosition = 0.0;   // pixels
    double fontSizeScale = 1.0;       // relative size of the text at the caret
    int fontStyle = 5;                // 0 normal, 1 bold, 2 italic, 3 bold italic, 5 none
    int colorId = 0;                  // palette index, valid 1 to 216
    double letteringReal1 = 0.0;      // with letteringReal2 gives the letter spacing
    double letteringReal3 = 0.0;      // carried unchanged
    double letteringReal2 = 1.0;      // divisor of the letter spacing
    double letteringReal4 = 1.0;      // carried unchanged
    int textAlign = 3;                // 0 left, 1 center, 2 right, 3 none
    std::uint64_t auxiliaryValue = 0; // carried unchanged
    bool overline = false;
    int underline = 0;     // 0 none, 1 solid, 2 double
    int strikethrough = 0; // 0 none, 1 solid, 2 double
    bool superscript = false;
    bool subscript = false;
    bool auxiliaryFlag = false; // carried unchanged
    int lineFont = 1;
    int lineWidth = 0;

    friend bool operator==(const TextFormatOptions&, const TextFormatOptions&) = default;
};

} // namespace Vosk::AnnotUI
