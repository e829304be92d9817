/*
 * Maps indices 1 to 216 onto a 6x6x6 colour cube: 1 gives #FFFFFF, 8 #FFCCCC, 216 #000000, others
 * empty.
 */
#include "vosk/Color.hxx"

#include <cstdio>

Vosk::UString COLOR_ask_hex_color_code(int colorIndex)
{
    if (colorIndex < 1 || colorIndex > 216)
        return {};
    const int n = colorIndex - 1;
    auto level = [](int step) { return 255 - 51 * step; };
    char code[8];
    std::snprintf(code, sizeof code, "#%02X%02X%02X", level(n / 36), level(n / 6 % 6), level(n % 6));
    return Vosk::UString(code);
}
