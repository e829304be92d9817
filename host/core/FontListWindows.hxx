#pragma once
// The font list on Windows: the families of the system's font collection (DirectWrite), with the same
// choice of face files as elsewhere. Internal to the host core (FontList.cpp, FontListWindows.cpp).

#include "vosk/FontList.hxx"

namespace Vosk::Gateway::FontList
{

// Fills families with the system font collection's families and their face files.
void ReadMachineFamilies(FamilyMap& families);
// Makes DirectWrite read the system's font collection now rather than at the first list.
void LoadSystemFontCollection();

} // namespace Vosk::Gateway::FontList
