#pragma once
// Text format options made from, and turned into, the host's annotation lettering.

#include "vosk/Lettering.hxx"
#include "vosk/Part.hxx"
#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGTextFormatUtils
{
public:
    WYSIWYGTextFormatUtils() = delete;

    // The options of the global lettering preferences (general text) in the work part.
    static TextFormatOptions GetDefaultTextFormatOptions();
    // The options of a lettering record in a part (0: the work part); entity (0: none) gives the
    // line font and width when it is displayable.
    static TextFormatOptions GetTextFormatOptions(tag_t part, tag_t entity,
                                                  const ANN_GBL_lettering_s& lettering,
                                                  ANN_GBL_text_just_t justification);
    // The lettering record of the options in a part (0: the work part).
    static ANN_GBL_lettering_s GetLetteringPrefs(tag_t part, const TextFormatOptions& options);
    // A font the part's font table holds: the named one, else the table's first; "Arial" without
    // a part or font table.
    static UString GetValidStandardFont(tag_t part, const UString& fontName);
    // The number itself when the part's font table holds it, else the table's first font; -1
    // without a font table.
    static int GetValidStandardFont(tag_t part, int fontNumber);
};

} // namespace Vosk::AnnotUI
