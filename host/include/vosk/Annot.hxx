#pragma once
// The host's annotation types used by the editor.

namespace Vosk::Annot
{

// Fraction styles of annotation text; values cross the page as plain integers.
enum FractionType : int
{
    FractionTypeNone = -1,
    FractionTypeFull = 0,
    FractionTypeThreeQuarter = 1,
    FractionTypeHalf = 2,
    FractionTypeTwoThird = 3,
    FractionTypeOneLine = 4
};

} // namespace Vosk::Annot
