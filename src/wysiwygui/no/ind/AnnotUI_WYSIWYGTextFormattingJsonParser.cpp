/*
 * Binds the page's format keys to members and translates them into options on request. The members
 * keep the raw values, so the getters can answer what was received, while GetTextFormatOptions()
 * normalises decorations and folds bold and italic into one style.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

namespace Vosk::AnnotUI
{

void WYSIWYGTextFormattingJsonParser::RegisterFields()
{
    RegisterField("overline", m_overline);
    RegisterField("underline", m_underline);
    RegisterField("strikethrough", m_strikethrough);
    RegisterField("superscript", m_superscript);
    RegisterField("subscript", m_subscript);
    RegisterField("bold", m_bold);
    RegisterField("italic", m_italic);
    RegisterField("fontName", m_fontName);
    RegisterField("fontSizeScale", m_fontSizeScale);
    RegisterField("fontColor", m_fontColor);
}

TextFormatOptions WYSIWYGTextFormattingJsonParser::GetTextFormatOptions() const
{
    // Only 1 and 2 pass; another number, such as 5 or -1, becomes 0, no decoration.
    const auto decorationStyle = [](int style) { return style == 1 || style == 2 ? style : 0; };
    TextFormatOptions options;
    options.overline = m_overline;
    options.superscript = m_superscript;
    options.subscript = m_subscript;
    options.underline = decorationStyle(m_underline);
    options.strikethrough = decorationStyle(m_strikethrough);
    // Bold counts 1 and italic 2, the same coding WYSIWYGTextFormatUtils uses, so italic alone is
    // 2 and both together are 3.
    options.fontStyle = m_bold ? (m_italic ? 3 : 1) : (m_italic ? 2 : 0);
    options.fontName = UString(m_fontName);
    options.fontSizeScale = m_fontSizeScale;
    options.colorId = m_fontColor;
    return options;
}

} // namespace Vosk::AnnotUI
