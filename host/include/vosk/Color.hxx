#pragma once
// The host's colour palette: 216 colours, indexes 1 to 216.

#include "vosk/UString.hxx"

// The colour's hexadecimal code, "#RRGGBB" in upper case; an empty text for an index outside 1 to 216.
// The palette is the 6 x 6 x 6 cube of the levels FF, CC, 99, 66, 33, 00: index 1 is white
// (#FFFFFF), index 216 black (#000000), the blue level changing fastest.
Vosk::UString COLOR_ask_hex_color_code(int colorIndex);
