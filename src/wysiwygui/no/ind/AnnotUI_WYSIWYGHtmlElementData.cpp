#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"

namespace Vosk::AnnotUI
{

void WYSIWYGHtmlElementData::AddAdditionalHtmlElement(const WYSIWYGHtmlElementData& element)
{
    m_additionalElements.push_back(element);
}

void WYSIWYGHtmlElementData::AddHtmlElementStyle(const WYSIWYGHtmlElementStyle& style)
{
    m_styles.push_back(style);
}

} // namespace Vosk::AnnotUI
