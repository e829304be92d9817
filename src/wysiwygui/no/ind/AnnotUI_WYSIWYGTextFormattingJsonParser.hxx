#pragma once
// The format at the page's caret, as the page reports it ("TextFormat" of the client data).

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

#include <string>

namespace Vosk::AnnotUI
{

class WYSIWYGTextFormattingJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    // Every value absent: no decoration, not bold or italic, "Arial", size scale 1, colour 216.
    WYSIWYGTextFormattingJsonParser() = default;
    WYSIWYGTextFormattingJsonParser(const WYSIWYGTextFormattingJsonParser&) = default;
    WYSIWYGTextFormattingJsonParser& operator=(const WYSIWYGTextFormattingJsonParser&) = default;

    // The options the format stands for; members the page does not report keep their defaults.
    TextFormatOptions GetTextFormatOptions() const;

    // The values as received.
    bool IsOverline() const { return m_overline; }
    int GetUnderline() const { return m_underline; }
    int GetStrikethrough() const { return m_strikethrough; }
    bool IsSuperscript() const { return m_superscript; }
    bool IsSubscript() const { return m_subscript; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    const std::string& GetFontName() const { return m_fontName; }
    double GetFontSizeScale() const { return m_fontSizeScale; }
    int GetFontColor() const { return m_fontColor; }

protected:
    void RegisterFields() override;

private:
    bool m_overline = false;
    int m_underline = 0;     // 0 none, 1 solid, 2 double
    int m_strikethrough = 0; // 0 none, 1 solid, 2 double
    bool m_superscript = false;
    bool m_subscript = false;
    bool m_bold = false;
    bool m_italic = false;
    std::string m_fontName = "Arial";
    double m_fontSizeScale = 1.0;
    int m_fontColor = 216;
};

} // namespace Vosk::AnnotUI
