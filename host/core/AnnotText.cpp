/*
 * Strips tokens made of "<&", one or more digits and ">" from a text in a single left-to-right
 * scan.
 */
#include "vosk/AnnotText.hxx"

#include <string>

namespace Vosk::Annot
{

UString TextWithSymbolsBuilder::RemoveSymbolToken(const UString& text)
{
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();)
    {
        if (in.compare(i, 2, "<&") == 0)
        {
            std::size_t j = i + 2;
            while (j < in.size() && in[j] >= '0' && in[j] <= '9')
                ++j;
            if (j > i + 2 && j < in.size() && in[j] == '>')
            {
                // What was removed is not scanned again: "<<&1>&2>" gives "<&2>".
                i = j + 1;
                continue;
            }
        }
        out += in[i++];
    }
    return UString(std::move(out));
}

} // namespace Vosk::Annot
