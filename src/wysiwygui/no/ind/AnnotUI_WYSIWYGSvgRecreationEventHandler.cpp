#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSvgRecreationEventHandler.hxx"

namespace Vosk::AnnotUI
{

void SvgRecreationDataJasonParser::RegisterFields()
{
    RegisterField("refTextType", refTextType);
    RegisterField("dataText", dataText);
    RegisterField("textFormat", textFormat);
}

void SvgRecreationDataArrayJasonParser::RegisterFields()
{
    RegisterCollection("svgRecreationDataVector", svgRecreationDataVector);
}

void SvgRecreationResponseJason::RegisterFields()
{
    RegisterField("svg", svg);
    RegisterField("updateSvg", updateSvg);
}

void SvgRecreationResponseVectorJason::RegisterFields()
{
    RegisterCollection("svgArray", svgArray);
}

UString WYSIWYGSvgRecreationEventHandler::ProcessMethod()
{
    SvgRecreationDataArrayJasonParser request;
    request.FromJsonString(m_eventData.view());
    const IWYSIWYGHtmlGenerator* generator = Block().GetHtmlGenerator();
    SvgRecreationResponseVectorJason response;
    response.svgArray.reserve(request.svgRecreationDataVector.size());
    for (const SvgRecreationDataJasonParser& item : request.svgRecreationDataVector)
    {
        SvgRecreationResponseJason result;
        if (generator)
        {
            UString svg;
            result.updateSvg =
                generator->GetSvgFromApplicationText(UString(item.refTextType), UString(item.dataText),
                                                     item.textFormat.GetTextFormatOptions(), svg);
            result.svg = svg.str();
        }
        response.svgArray.push_back(std::move(result));
    }
    return UString(response.ToJsonString());
}

} // namespace Vosk::AnnotUI
