/*
 * Turns the page's JSON description of its text into plain records and prints them as nested
 * groups of the host's test report. ProcessEvent() passes the payload to Convert(), which fills
 * the parser classes and copies them into the handler's records, and hands the result to Print().
 * The parsers nest as the payload does: body styles beside lines, lines holding texts, texts
 * holding styles and a format. Nothing is kept between events, and the block's text is not touched
 * here.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCustomValidationEventHandler.hxx"

#include "vosk/Color.hxx"
#include "vosk/DataContract.hxx"
#include "vosk/TestReport.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

using BrowserInterop::Infrastructure::Interop::DataContract;

// Print types of the host's test report.
constexpr int kStructure = 1;
constexpr int kParameter = 2;
// Handed to the printer with the scale factor, the one floating-point value of the report.
constexpr double kScaleTolerance = 0.001;

// One name and value pair, used both for the body's styles and for those of a single text.
class StyleDataParser : public DataContract
{
public:
    std::string name;
    std::string value;

protected:
    void RegisterFields() override
    {
        RegisterField("name", name);
        RegisterField("value", value);
    }
};

// One run of a line: what is displayed, its application text, its styles and its format.
class TextDataParser : public DataContract
{
public:
    std::string displayText;
    std::vector<StyleDataParser> styles;
    std::string appText;
    WYSIWYGTextFormattingJsonParser formatStates; // the run's format, with its defaults

protected:
    void RegisterFields() override
    {
        RegisterField("displayText", displayText);
        // Lists of parser objects go through RegisterCollection(), single values and the nested
        // format object through RegisterField().
        RegisterCollection("styles", styles);
        RegisterField("appText", appText);
        // The format is an object with a parser of its own, so its keys are not listed here.
        RegisterField("formatStates", formatStates);
    }
};

class TextLineDataParser : public DataContract
{
public:
    std::vector<TextDataParser> texts;

protected:
    void RegisterFields() override { RegisterCollection("texts", texts); }
};

// The root of the payload; Convert() parses into this one and reaches the other parsers through
// it.
class CustomValidationDataParser : public DataContract
{
public:
    std::vector<StyleDataParser> bodyStyles;
    std::vector<TextLineDataParser> textLineDataArray;

protected:
    void RegisterFields() override
    {
        RegisterCollection("bodyStyles", bodyStyles);
        RegisterCollection("textLineDataArray", textLineDataArray);
    }
};

using Handler = WYSIWYGCustomValidationEventHandler;

// Keeps the order and any repeated names. An empty list gives an empty vector, for which the
// printing code leaves out the whole style group.
std::vector<Handler::Style> ConvertStyles(const std::vector<StyleDataParser>& parsed)
{
    std::vector<Handler::Style> styles;
    styles.reserve(parsed.size());
    for (const StyleDataParser& style : parsed)
        styles.push_back({UString(style.name), UString(style.value)});
    return styles;
}

// Assigns every field of the record, so the record's own defaults, such as "Arial", do not show
// through; a format value the page left out comes from the format parser instead.
Handler::TextData ConvertText(const TextDataParser& parsed)
{
    Handler::TextData text;
    text.displayText = UString(parsed.displayText);
    text.styles = ConvertStyles(parsed.styles);
    text.appText = UString(parsed.appText);
    // Copied as received: the report shows what the page said, not what the host would make of it.
    const WYSIWYGTextFormattingJsonParser& format = parsed.formatStates;
    text.color = format.GetFontColor();
    text.fontName = UString(format.GetFontName());
    text.scaleFactor = format.GetFontSizeScale();
    text.bold = format.IsBold();
    text.italic = format.IsItalic();
    // Underline and strikethrough are numbers, not flags like their neighbours, and are printed as
    // integers further down.
    text.underline = format.GetUnderline();
    text.strikethrough = format.GetStrikethrough();
    text.overline = format.IsOverline();
    text.subscript = format.IsSubscript();
    text.superscript = format.IsSuperscript();
    return text;
}

void PrintStyles(const char* label, const std::vector<Handler::Style>& styles)
{
    JAM_test_print_struct_start(label, kStructure);
    // The printer takes the value first and its label second, so the style's name becomes the
    // label.
    for (const Handler::Style& style : styles)
        JAM_test_print_param_string(style.value.utf8_str(), style.name.utf8_str(), kParameter);
    JAM_test_print_struct_end(label, kStructure);
}

// Prints one run as a group of its own. The number is the run's position in its line, counted from
// 1 by the caller.
void PrintText(const Handler::TextData& text, std::size_t number)
{
    // Held in a local because both the start and the end call need the same text; number 2 gives
    // "Text Data (2)".
    const UString label = UString::Format("Text Data (%zu)", number);
    JAM_test_print_struct_start(label.utf8_str(), kStructure);
    JAM_test_print_param_string(text.displayText.utf8_str(), "Display Text", kParameter);
    JAM_test_print_param_string(text.appText.utf8_str(), "Application Text", kParameter);
    // The style group is left out when there are no styles, while the format group below is
    // written for every run.
    if (!text.styles.empty())
        PrintStyles("Styles", text.styles);
    JAM_test_print_struct_start("Text Format Sates", kStructure);
    // The temporary text lives until the call returns, so the pointer taken from it is valid for
    // the printer.
    JAM_test_print_param_string(COLOR_ask_hex_color_code(text.color).utf8_str(), "Color", kParameter);
    JAM_test_print_param_string(text.fontName.utf8_str(), "Font", kParameter);
    JAM_test_print_param_double(text.scaleFactor, "Scale Factor", kParameter, kScaleTolerance, true);
    JAM_test_print_param_logical(text.bold, "Bold", kParameter);
    JAM_test_print_param_logical(text.italic, "Italic", kParameter);
    JAM_test_print_param_int(text.underline, "Underline", kParameter);
    JAM_test_print_param_int(text.strikethrough, "Strikethrough", kParameter);
    JAM_test_print_param_logical(text.overline, "Overline", kParameter);
    JAM_test_print_param_logical(text.subscript, "Subscript", kParameter);
    JAM_test_print_param_logical(text.superscript, "Superscript", kParameter);
    JAM_test_print_struct_end("Text Format Sates", kStructure);
    JAM_test_print_struct_end(label.utf8_str(), kStructure);
}

} // namespace

WYSIWYGCustomValidationEventHandler::WYSIWYGCustomValidationEventHandler(const UString& eventData,
                                                                         UICompWYSIWYGTextEditor& editor)
    : WYSIWYGBlockEventHandler(eventData, editor)
{
}

bool WYSIWYGCustomValidationEventHandler::ProcessEvent()
{
    // The records exist for the length of this call; a payload that could not be read still prints
    // the outer, empty group.
    Print(Convert(m_eventData));
    return true;
}

// Works in two steps, first JSON into parser objects, then parser objects into records, so that
// Print() needs no knowledge of the JSON side.
WYSIWYGCustomValidationEventHandler::CustomValidationData
WYSIWYGCustomValidationEventHandler::Convert(const UString& payload)
{
    CustomValidationDataParser parsed;
    CustomValidationData data;
    // A payload that does not parse gives the empty report.
    if (!parsed.FromJsonString(payload.view()))
        return data;
    data.bodyStyles = ConvertStyles(parsed.bodyStyles);
    data.textLines.reserve(parsed.textLineDataArray.size());
    for (const TextLineDataParser& line : parsed.textLineDataArray)
    {
        TextLine converted;
        converted.texts.reserve(line.texts.size());
        for (const TextDataParser& text : line.texts)
            converted.texts.push_back(ConvertText(text));
        data.textLines.push_back(std::move(converted));
    }
    return data;
}

// Each start call is matched by an end call with the same label, on every path; a new group must
// keep that pairing or the nesting breaks.
void WYSIWYGCustomValidationEventHandler::Print(const CustomValidationData& data)
{
    JAM_test_print_struct_start("WYSIWYG Validation", kStructure);
    // Empty body styles and an empty line list leave their groups out altogether.
    if (!data.bodyStyles.empty())
        PrintStyles("Body Style", data.bodyStyles);
    if (!data.textLines.empty())
    {
        JAM_test_print_struct_start("Text Lines", kStructure);
        for (std::size_t i = 0; i < data.textLines.size(); ++i)
        {
            // Labels count from 1 while the index counts from 0. The run numbers start again at 1
            // in each line.
            const UString label = UString::Format("Text Line %zu", i + 1);
            JAM_test_print_struct_start(label.utf8_str(), kStructure);
            for (std::size_t j = 0; j < data.textLines[i].texts.size(); ++j)
                PrintText(data.textLines[i].texts[j], j + 1);
            JAM_test_print_struct_end(label.utf8_str(), kStructure);
        }
        JAM_test_print_struct_end("Text Lines", kStructure);
    }
    JAM_test_print_struct_end("WYSIWYG Validation", kStructure);
}

} // namespace Vosk::AnnotUI
