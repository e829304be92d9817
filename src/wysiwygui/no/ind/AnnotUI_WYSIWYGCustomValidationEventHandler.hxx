#pragma once
// The handler of the page's "CustomValidation" event: the page's description of its text, line by
// line and run by run, printed into the host's test report.

#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBlockEventHandler.hxx"

#include <vector>

namespace Vosk::AnnotUI
{

class WYSIWYGCustomValidationEventHandler : public WYSIWYGBlockEventHandler
{
public:
    // The converted payload: plain records, owned by the handler for one event.
    struct Style
    {
        UString name;
        UString value;
    };
    struct TextData
    {
        UString displayText;
        std::vector<Style> styles;
        UString appText;
        // The format of the run, as the page reported it.
        int color = 216;
        UString fontName = "Arial";
        double scaleFactor = 1.0;
        bool bold = false;
        bool italic = false;
        int underline = 0;
        int strikethrough = 0;
        bool overline = false;
        bool subscript = false;
        bool superscript = false;
    };
    struct TextLine
    {
        std::vector<TextData> texts;
    };
    struct CustomValidationData
    {
        std::vector<Style> bodyStyles;
        std::vector<TextLine> textLines;
    };

    WYSIWYGCustomValidationEventHandler(const UString& eventData, UICompWYSIWYGTextEditor& editor);

    // Parses the payload, converts it and prints the report; always true.
    bool ProcessEvent() override;

    // The payload's records; empty when the text does not parse.
    static CustomValidationData Convert(const UString& payload);
    // Writes the report of the data through the host's test-report printer.
    static void Print(const CustomValidationData& data);
};

} // namespace Vosk::AnnotUI
