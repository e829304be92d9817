#pragma once
// Redraws the page's drawings ("SVGRecreation"): asks the host application's HTML generator for a new
// SVG of each drawing the page sends, in the lettering at the drawing, and answers one result per
// drawing, in the same order.

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <string>
#include <vector>

namespace Vosk::AnnotUI
{

// One drawing of the request: its element's kind and application text, and the format at it.
class SvgRecreationDataJasonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::string refTextType;
    std::string dataText;
    WYSIWYGTextFormattingJsonParser textFormat;

protected:
    void RegisterFields() override;
};

class SvgRecreationDataArrayJasonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::vector<SvgRecreationDataJasonParser> svgRecreationDataVector;

protected:
    void RegisterFields() override;
};

// One result: the new drawing, and whether the page must put it in place of the old one.
class SvgRecreationResponseJason : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::string svg;
    bool updateSvg = false;

protected:
    void RegisterFields() override;
};

class SvgRecreationResponseVectorJason : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::vector<SvgRecreationResponseJason> svgArray;

protected:
    void RegisterFields() override;
};

class WYSIWYGSvgRecreationEventHandler : public WYSIWYGBlockEventHandler
{
public:
    WYSIWYGSvgRecreationEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor)
        : WYSIWYGBlockEventHandler(eventData, editor)
    {
    }
    // The response's JSON text: one result per requested drawing; nothing is redrawn without a
    // generator.
    UString ProcessMethod() override;
};

} // namespace Vosk::AnnotUI
