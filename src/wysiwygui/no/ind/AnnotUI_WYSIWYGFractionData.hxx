#pragma once
// What the host application's fraction processor learns of a fraction call of the page: the parts
// of a fraction to insert, or the state of the current selection.

#include "vosk/Annot.hxx"
#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

namespace Vosk::AnnotUI
{

class WYSIWYGFractionData
{
public:
    // From the JSON text of the page's fraction payload. Never fails: missing keys, and a text
    // that does not parse, give empty texts, type 0, false flags and the default format options.
    explicit WYSIWYGFractionData(const UString& json);
    WYSIWYGFractionData(const WYSIWYGFractionData&) = default;
    WYSIWYGFractionData(WYSIWYGFractionData&&) noexcept = default;
    WYSIWYGFractionData& operator=(const WYSIWYGFractionData&) = default;
    WYSIWYGFractionData& operator=(WYSIWYGFractionData&&) noexcept = default;
    ~WYSIWYGFractionData() = default;

    // The selection's text before its first "/".
    const UString& GetNumerator() const { return m_numerator; }
    void SetNumerator(const UString& numerator) { m_numerator = numerator; }
    // The selection's text after its first "/" (later ones kept).
    const UString& GetDenominator() const { return m_denominator; }
    void SetDenominator(const UString& denominator) { m_denominator = denominator; }
    // The application text of the selected fraction element; empty when none is selected.
    const UString& GetFractionString() const { return m_fractionString; }
    void SetFractionString(const UString& fractionString) { m_fractionString = fractionString; }
    // The style asked for; the page's integer is taken as it is (-1 in state calls).
    Annot::FractionType GetType() const { return m_type; }
    void SetType(Annot::FractionType type) { m_type = type; }
    // Whether a fraction can be applied to the current selection.
    bool IsValidSelection() const { return m_isValidSelection; }
    void SetIsValidSelection(bool isValidSelection) { m_isValidSelection = isValidSelection; }
    // True for an insert call, false for a state call.
    bool IsInsertEvent() const { return m_isInsertEvent; }
    void SetIsInsertEvent(bool isInsertEvent) { m_isInsertEvent = isInsertEvent; }
    // The format at the selection.
    const TextFormatOptions& GetTextFormatOptions() const { return m_textFormatOptions; }
    void SetTextFormatOptions(const TextFormatOptions& options) { m_textFormatOptions = options; }

private:
    UString m_numerator;
    UString m_denominator;
    UString m_fractionString;
    Annot::FractionType m_type = Annot::FractionTypeFull;
    bool m_isValidSelection = false;
    bool m_isInsertEvent = false;
    TextFormatOptions m_textFormatOptions;
};

} // namespace Vosk::AnnotUI
