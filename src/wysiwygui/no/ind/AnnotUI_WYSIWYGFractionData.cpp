/*
 * Reads the page's fraction payload into a temporary contract object of plain types, then converts
 * each value into the record's own field. The parse result is not tested, so the contract's
 * initial values serve as the defaults.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionData.hxx"

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

// The payload of the page's "Fraction" call, passed as the envelope's embedded object.
class FractionDataJasonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    int type = 0;
    std::string numerator;
    std::string denominator;
    std::string dataText;
    bool isValidSelection = false;
    bool isInsertEvent = false;
    // A nested contract: the "textFormat" key holds an object with fields of its own.
    WYSIWYGTextFormattingJsonParser textFormat;

protected:
    void RegisterFields() override
    {
        RegisterField("type", type);
        RegisterField("numerator", numerator);
        RegisterField("denominator", denominator);
        RegisterField("dataText", dataText);
        RegisterField("isValidSelection", isValidSelection);
        RegisterField("isInsertEvent", isInsertEvent);
        RegisterField("textFormat", textFormat);
    }
};

} // namespace

WYSIWYGFractionData::WYSIWYGFractionData(const UString& json)
{
    FractionDataJasonParser parsed;
    parsed.FromJsonString(json.view());
    // The texts are moved out, so the parser's strings must not be read after this point.
    m_numerator = UString(std::move(parsed.numerator));
    m_denominator = UString(std::move(parsed.denominator));
    m_fractionString = UString(std::move(parsed.dataText));
    // The cast checks no range, so code that switches on the type must allow for values such as
    // the -1 of a state call.
    m_type = static_cast<Annot::FractionType>(parsed.type);
    m_isValidSelection = parsed.isValidSelection;
    m_isInsertEvent = parsed.isInsertEvent;
    m_textFormatOptions = parsed.textFormat.GetTextFormatOptions();
}

} // namespace Vosk::AnnotUI
