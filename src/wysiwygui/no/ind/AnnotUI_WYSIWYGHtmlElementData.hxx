#pragma once
// The page's description of one reference element (an element carrying the host's reference text),
// and the CSS declarations a host action gives it.

#include "vosk/UString.hxx"

#include <vector>

namespace Vosk::AnnotUI
{

// One CSS declaration: the property name as a script writes it after "style." (fontSize), and its value.
class WYSIWYGHtmlElementStyle
{
public:
    WYSIWYGHtmlElementStyle() = default;
    WYSIWYGHtmlElementStyle(UString name, UString value) : m_name(std::move(name)), m_value(std::move(value))
    {
    }

    const UString& GetName() const { return m_name; }
    const UString& GetValue() const { return m_value; }
    void SetName(const UString& name) { m_name = name; }
    void SetValue(const UString& value) { m_value = value; }

    friend bool operator==(const WYSIWYGHtmlElementStyle&, const WYSIWYGHtmlElementStyle&) = default;

private:
    UString m_name;
    UString m_value;
};

// A value record: all texts empty and scale 0 when default-constructed.
class WYSIWYGHtmlElementData
{
public:
    WYSIWYGHtmlElementData() = default;
    // Reads the page's JSON of the element: absent keys leave their fields empty (scale 0), a text
    // that is not a JSON object leaves every field empty.
    explicit WYSIWYGHtmlElementData(const UString& json);

    // The element's reftexttype.
    const UString& GetClassName() const { return m_className; }
    void SetClassName(const UString& className) { m_className = className; }
    // The element's data-text, as MBD text.
    const UString& GetDataText() const { return m_dataText; }
    void SetDataText(const UString& dataText) { m_dataText = dataText; }
    // The element's data-name, as MBD text.
    const UString& GetDataName() const { return m_dataName; }
    void SetDataName(const UString& dataName) { m_dataName = dataName; }
    const UString& GetInnerHtml() const { return m_innerHtml; }
    void SetInnerHtml(const UString& innerHtml) { m_innerHtml = innerHtml; }
    // The font scale at the element (context menus only).
    double GetScale() const { return m_scale; }
    void SetScale(double scale) { m_scale = scale; }

    // Elements a host action adds after this one, each a rewritten copy of it; in order.
    std::vector<WYSIWYGHtmlElementData> GetAdditionalElements() const { return m_additionalElements; }
    void AddAdditionalHtmlElement(const WYSIWYGHtmlElementData& element);
    // Declarations a host action applies to the element; in order.
    std::vector<WYSIWYGHtmlElementStyle> GetHtmlElementStyles() const { return m_styles; }
    void AddHtmlElementStyle(const WYSIWYGHtmlElementStyle& style);

private:
    UString m_className;
    UString m_dataText;
    UString m_dataName;
    UString m_innerHtml;
    double m_scale = 0.0;
    std::vector<WYSIWYGHtmlElementData> m_additionalElements;
    std::vector<WYSIWYGHtmlElementStyle> m_styles;
};

} // namespace Vosk::AnnotUI
