#pragma once
// The machine's font families and their face files.

#include "vosk/UString.hxx"

#include <array>
#include <map>

namespace Vosk::Gateway::FontList
{

class Family
{
public:
    Family() = default;
    // Faces are indexed 0 regular, 1 bold, 2 italic, 3 bold italic.
    using LocalNames = std::array<UString, 4>;
    Family(UString regular, UString bold, UString italic, UString boldItalic, LocalNames localNames = {})
        : m_regular(std::move(regular)), m_bold(std::move(bold)), m_italic(std::move(italic)),
          m_boldItalic(std::move(boldItalic)), m_localNames(std::move(localNames))
    {
    }
    // Each answers the face file's path, or an empty text when the family has no such face.
    const UString& GetRegularFilename() const { return m_regular; }
    const UString& GetBoldFilename() const { return m_bold; }
    const UString& GetItalicFilename() const { return m_italic; }
    const UString& GetBoldItalicFilename() const { return m_boldItalic; }
    // The name the face is installed under (its PostScript name), by which a browser engine reading the
    // same font configuration finds this very face file without loading a copy of it; empty when the
    // face is not installed or the name does not lead to it alone. Faces indexed as LocalNames.
    const UString& GetLocalName(std::size_t face) const
    {
        static const UString none;
        return face < m_localNames.size() ? m_localNames[face] : none;
    }

private:
    UString m_regular, m_bold, m_italic, m_boldItalic;
    LocalNames m_localNames;
};

using FamilyMap = std::map<UString, Family, UString::CollatingComparator>;

// Fills families with every font family of the machine, with the faces a browser engine can read
// (OpenType, TrueType, WOFF; not Type 1 or bitmap faces).
void GetFamilyList(FamilyMap& families);

// Reads the machine's font configuration now rather than at the first list (it is read once per
// process and takes milliseconds).
void LoadMachineConfiguration();

// Tests replace the machine's list with their own; pass null to go back to the machine's.
void SetFamilyListOverride(const FamilyMap* families);

} // namespace Vosk::Gateway::FontList
