#pragma once
// The host's annotation text services that do not need a part.

#include "vosk/UString.hxx"

namespace Vosk::Annot
{

class TextWithSymbolsBuilder
{
public:
    // The text without its symbol tokens. A symbol token is "<&" followed by one or more digits
    // and ">" (the symbol's number in the host's symbol table); everything else is kept.
    static UString RemoveSymbolToken(const UString& text);
};

} // namespace Vosk::Annot
