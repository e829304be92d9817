#pragma once
// The settings the page applies to its body, made from text format options.

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

#include <string>

namespace Vosk::AnnotUI
{

class TextFormatOptionsJsonConvertor : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    // The settings for the options; values out of their ranges leave the page's defaults.
    explicit TextFormatOptionsJsonConvertor(const TextFormatOptions& options);

protected:
    void RegisterFields() override;

private:
    std::string m_fontName = "Arial";
    double m_fontScale = 1.0;
    std::string m_charHeight = "13.5px";
    std::string m_underlineThicknessFactor = "1px";
    std::string m_underlinePosFactor = "1px";
    std::string m_fontStyle = "normal";
    std::string m_fontWeight = "normal";
    int m_supportedfontformatValue = 15; // faces of the font: 1 regular, 2 bold, 4 italic, 8 bold italic
    std::string m_color = "#000000";
    int m_colorId = 216;
    std::string m_letterSpacing = "0.1em";
    std::string m_textAlign = "left";
    std::string m_strokeStyle;
    std::string m_strokeWidth;
};

} // namespace Vosk::AnnotUI
