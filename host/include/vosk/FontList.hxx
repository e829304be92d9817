#pragma once
// The machine's font families and their face files.

#include "vosk/UString.hxx"

#include <map>

namespace Vosk::Gateway::FontList
{

class Family
{
public:
    Family() = default;
    Family(UString regular, UString bold, UString italic, UString boldItalic)
        : m_regular(std::move(regular)), m_bold(std::move(bold)), m_italic(std::move(italic)),
          m_boldItalic(std::move(boldItalic))
    {
    }
    // Each answers the face file's path, or an empty text when the family has no such face.
    const UString& GetRegularFilename() const { return m_regular; }
    const UString& GetBoldFilename() const { return m_bold; }
    const UString& GetItalicFilename() const { return m_italic; }
    const UString& GetBoldItalicFilename() const { return m_boldItalic; }

private:
    UString m_regular, m_bold, m_italic, m_boldItalic;
};

using FamilyMap = std::map<UString, Family, UString::CollatingComparator>;

// Fills families with every font family of the machine.
void GetFamilyList(FamilyMap& families);

// Reads the machine's font configuration now rather than at the first list (it is read once per
// process and takes milliseconds).
void LoadMachineConfiguration();

// Tests replace the machine's list with their own; pass null to go back to the machine's.
void SetFamilyListOverride(const FamilyMap* families);

} // namespace Vosk::Gateway::FontList
