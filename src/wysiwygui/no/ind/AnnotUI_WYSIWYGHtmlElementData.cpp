/*
 * Fills the element record from the page's JSON and collects the further elements and styles that
 * the context menu script is later built from.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"

#include "vosk/DataContract.hxx"

namespace Vosk::AnnotUI
{

namespace
{

class HtmlElementDataJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::string className, dataText, dataName, innerHtml;
    double scale = 0.0;

protected:
    void RegisterFields() override
    {
        RegisterField("ClassName", className);
        RegisterField("DataText", dataText);
        RegisterField("DataName", dataName);
        RegisterField("InnerHtml", innerHtml);
        RegisterField("Scale", scale);
    }
};

} // namespace

WYSIWYGHtmlElementData::WYSIWYGHtmlElementData(const UString& json)
{
    HtmlElementDataJsonParser parsed;
    // Returning before the first assignment leaves the members at their defaults, whatever the
    // parser has filled by then.
    if (!parsed.FromJsonString(json.view()))
        return;
    m_className = UString(std::move(parsed.className));
    m_dataText = UString(std::move(parsed.dataText));
    m_dataName = UString(std::move(parsed.dataName));
    m_innerHtml = UString(std::move(parsed.innerHtml));
    m_scale = parsed.scale;
}

void WYSIWYGHtmlElementData::AddAdditionalHtmlElement(const WYSIWYGHtmlElementData& element)
{
    // Call order matters: the menu script inserts each clone after the previous one, so adding A
    // and then B gives element, A, B.
    m_additionalElements.push_back(element);
}

void WYSIWYGHtmlElementData::AddHtmlElementStyle(const WYSIWYGHtmlElementStyle& style)
{
    // Names are not merged; the script assigns the styles in this order, a later one over an
    // earlier one.
    m_styles.push_back(style);
}

} // namespace Vosk::AnnotUI
