/*
 * Reads the page's JSON snapshot into a plain record. RegisterFields binds the JSON keys to
 * members, ParseClientData lets the reader fill them and moves the results into the record, and a
 * debug flag adds a printed report. The list of keys actually taken tells a missing value from a
 * default one.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClientDataJasonParser.hxx"

#include "vosk/Debug.hxx"

#include <algorithm>
#include <iterator>

namespace Vosk::AnnotUI
{

namespace
{

void PrintAnalyzerReport(const WYSIWYGClientDataJasonParser& parsed, const std::vector<UString>& lines)
{
    // The listing window has to be open before the first line is printed.
    if (!LISTUI_ask_uf_lwin_open())
        BASE_LISTWIN_open_device();
    const WYSIWYGTextFormattingJsonParser& format = parsed.GetTextFormat();
    listUIprintf("\n----------------\n");
    listUIprintf("Bold(%d), Italic(%d), Underline(%d), Strikethrough(%d), Overline(%d), Subscript(%d), "
                 "Superscript(%d), FontName(%s), FontSize(%f), FontColor(%d)",
                 format.IsBold() ? 1 : 0, format.IsItalic() ? 1 : 0, format.GetUnderline(),
                 format.GetStrikethrough(), format.IsOverline() ? 1 : 0, format.IsSubscript() ? 1 : 0,
                 format.IsSuperscript() ? 1 : 0, format.GetFontName().c_str(), format.GetFontSizeScale(),
                 format.GetFontColor());
    listUIprintf("\nMBD Text");
    for (const UString& line : lines)
        listUIprintf("\n%s", line.utf8_str());
    listUIprintf("\n----------------\n");
}

} // namespace

void WYSIWYGClientDataJasonParser::RegisterFields()
{
    RegisterField("MbdJsonText", m_mbdJsonText);
    RegisterField("BodyInnerHtml", m_bodyInnerHtml);
    RegisterField("TextFormat", m_textFormat);
    RegisterField("CanUndo", m_canUndo);
    RegisterField("CanRedo", m_canRedo);
}

WYSIWYGClientData WYSIWYGClientDataJasonParser::ParseClientData(const UString& eventData)
{
    WYSIWYGClientData data;
    WYSIWYGClientDataJasonParser parsed;
    std::vector<std::string> taken;
    // Both conditions are needed: a valid object without "MbdJsonText" parses well but says
    // nothing about the page's text.
    data.isReadable = parsed.FromJsonString(eventData.view(), &taken) &&
                      std::find(taken.begin(), taken.end(), "MbdJsonText") != taken.end();
    // The texts are moved out, so from here on the lines are to be read from data, not from
    // parsed.
    data.lines.assign(std::make_move_iterator(parsed.m_mbdJsonText.begin()),
                      std::make_move_iterator(parsed.m_mbdJsonText.end()));
    data.bodyInnerHtml = UString(std::move(parsed.m_bodyInnerHtml));
    data.textFormatOptions = parsed.m_textFormat.GetTextFormatOptions();
    // "CanUndo" alone decides whether there is a history; without it both flags below stay false,
    // even if "CanRedo" came along.
    data.hasEditHistory = std::find(taken.begin(), taken.end(), "CanUndo") != taken.end();
    data.canUndo = data.hasEditHistory && parsed.m_canUndo;
    data.canRedo = data.hasEditHistory && parsed.m_canRedo;
    // Runs after the moves, which is why the report gets data.lines, while the format still comes
    // from parsed.
    if (RDEBUG__enabled() && RDEBUG_ask_flag("WYSIWYG Analyzer", true) == 1)
        PrintAnalyzerReport(parsed, data.lines);
    return data;
}

} // namespace Vosk::AnnotUI
