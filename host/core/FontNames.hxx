#pragma once
// How the font lists (fontconfig's and Windows') compare and pass on a face's PostScript name.

#include <string>
#include <string_view>

namespace Vosk::Gateway::FontList
{

// A PostScript name as the font listings compare it: without case (and, to be safe, without blanks,
// as family names are compared).
inline std::string NameKey(std::string_view name)
{
    std::string key;
    for (const char c : name)
        if (c != ' ')
            key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

// Whether the name can stand in a CSS string as it is: printable ASCII without blanks, quotes or
// backslashes, which is what PostScript names are made of.
inline bool IsPlainName(std::string_view name)
{
    for (const char c : name)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\' || c == '\'')
            return false;
    return !name.empty();
}

} // namespace Vosk::Gateway::FontList
