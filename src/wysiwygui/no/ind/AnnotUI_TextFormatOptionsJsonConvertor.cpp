/*
 * Turns text format options into the style strings and numbers registered as JSON fields. The
 * constructor does all the conversion and leaves a member at its initial value when the option is
 * absent or out of range; RegisterFields then ties each member to its field name.
 */
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptionsJsonConvertor.hxx"

#include "vosk/Lettering.hxx"

#include <cmath>

namespace Vosk::AnnotUI
{

namespace
{

// Sizes at or below this count as not given, which covers zero and negative values.
constexpr double kTiny = 1e-10;

std::string Formatted(const char* format, double value)
{
    return UString::Format(format, value).str();
}

} // namespace

TextFormatOptionsJsonConvertor::TextFormatOptionsJsonConvertor(const TextFormatOptions& options)
{
    if (!options.fontName.empty())
    {
        m_fontName = options.fontName.str();
        m_supportedfontformatValue = Annot::TextEditorUtils::GetSupportedFontFormatType(options.fontName);
    }
    if (options.fontScale > kTiny)
        m_fontScale = options.fontScale;
    // A height of 12.5 becomes "12.500000px"; the underline values below have no such check, so a
    // zero is written as "0.000000px".
    if (options.charHeight > kTiny)
        m_charHeight = Formatted("%fpx", options.charHeight);
    m_underlineThicknessFactor = Formatted("%fpx", options.underlineThickness);
    m_underlinePosFactor = Formatted("%fpx", options.underlinePosition);

    // Style 1 is bold, 2 italic and 3 both, hence 3 in both tests.
    if (options.fontStyle == 1 || options.fontStyle == 3)
        m_fontWeight = "bold";
    if (options.fontStyle == 2 || options.fontStyle == 3)
        m_fontStyle = "italic";

    // Outside 1 to 216 both the colour and its id stay unset. Inside, the background is fetched
    // first because the foreground's contrast is adjusted against it.
    if (options.colorId >= 1 && options.colorId <= 216)
    {
        double background[3] = {1.0, 1.0, 1.0};
        Annot::TextEditorColorUtils::GetTextEditorBackground(background[0], background[1], background[2]);
        double foreground[3] = {0.0, 0.0, 0.0};
        Annot::TextEditorColorUtils::AdjustForegroundColorContrast(
            background[0], background[1], background[2], options.colorId, foreground[0], foreground[1],
            foreground[2]);
        m_color =
            Annot::TextEditorColorUtils::GetColorString(foreground[0], foreground[1], foreground[2]).str();
        m_colorId = options.colorId;
    }

    // A zero divisor would give "infem", which the page's style rules reject; no spacing is the
    // sound reading of it.
    const double spacing = options.letteringReal1 * 0.1 / options.letteringReal2;
    // With 2 and 4 the spacing is 2 * 0.1 / 4, written "0.050000em"; with 2 and 0 the quotient is
    // infinite and gives "initial".
    m_letterSpacing =
        options.letteringReal1 <= kTiny || !std::isfinite(spacing) ? "initial" : Formatted("%fem", spacing);

    // Other values, 0 included, keep the initial alignment.
    if (options.textAlign == 1)
        m_textAlign = "center";
    else if (options.textAlign == 2)
        m_textAlign = "right";
}

void TextFormatOptionsJsonConvertor::RegisterFields()
{
    RegisterField("fontName", m_fontName);
    RegisterField("fontScale", m_fontScale);
    RegisterField("charHeight", m_charHeight);
    RegisterField("underlineThicknessFactor", m_underlineThicknessFactor);
    RegisterField("underlinePosFactor", m_underlinePosFactor);
    RegisterField("fontStyle", m_fontStyle);
    RegisterField("fontWeight", m_fontWeight);
    RegisterField("supportedfontformatValue", m_supportedfontformatValue);
    RegisterField("color", m_color);
    RegisterField("colorId", m_colorId);
    RegisterField("letterSpacing", m_letterSpacing);
    RegisterField("textAlign", m_textAlign);
    // The constructor sets neither stroke member.
    RegisterField("strokeStyle", m_strokeStyle);
    RegisterField("strokeWidth", m_strokeWidth);
}

} // namespace Vosk::AnnotUI
