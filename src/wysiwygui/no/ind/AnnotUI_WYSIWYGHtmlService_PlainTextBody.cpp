#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <string>
#include <string_view>

namespace Vosk::AnnotUI
{

// --- plain-text body -----------------------------------------------------------------------

namespace
{

// The characters HTML collapses with a neighbouring space.
bool IsHtmlWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// U+200B in UTF-8.
constexpr std::string_view kPlaceholder = "\xE2\x80\x8B";

// The characters the line shows: the host's escapes "$$", "$<" and "$>" replaced by the characters
// they stand for (any other "$" stays as it is), and without U+200B. That is the page's placeholder
// character: the page would take a lone one for its own and delete it, reporting an edit nobody
// made, and its translation never gives one back.
std::string ShownCharacters(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (line.substr(i, kPlaceholder.size()) == kPlaceholder)
        {
            i += kPlaceholder.size() - 1;
            continue;
        }
        if (line[i] == '$' && i + 1 < line.size() &&
            (line[i + 1] == '$' || line[i + 1] == '<' || line[i + 1] == '>'))
            ++i;
        text += line[i];
    }
    return text;
}

// Plain text as HTML character data. UTF-8 sequences pass unchanged: none of their bytes is ASCII.
void AppendAsHtmlText(std::string& html, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        switch (c)
        {
        case ' ':
        {
            // A space survives as it is only between two characters that are not white space.
            const bool kept = i > 0 && i + 1 < text.size() && !IsHtmlWhiteSpace(text[i - 1]) &&
                              !IsHtmlWhiteSpace(text[i + 1]);
            html += kept ? " " : "&nbsp;";
            break;
        }
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        case '\r':
            // The parser would turn a carriage return into a line feed; a reference keeps it.
            html += "&#13;";
            break;
        default:
            html += c;
            break;
        }
    }
}

} // namespace

UString WYSIWYGHtmlService::GetPlainTextBodyHtml(const std::vector<UString>& lines)
{
    std::string html;
    for (const UString& line : lines)
    {
        AppendAsHtmlText(html, ShownCharacters(line.view()));
        html += "<br>";
    }
    return UString(std::move(html));
}

// --- end of plain-text body ----------------------------------------------------------------

} // namespace Vosk::AnnotUI
