#pragma once
// The page's snapshot sent with its data-change events: its lines of application text, its body
// HTML and the format at the caret.

#include "vosk/DataContract.hxx"
#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <string>
#include <vector>

namespace Vosk::AnnotUI
{

// The parsed snapshot, a plain record.
struct WYSIWYGClientData
{
    std::vector<UString> lines;
    UString bodyInnerHtml;
    TextFormatOptions textFormatOptions;
    // False when the payload was not a JSON object, or held no readable "MbdJsonText" (missing, not
    // a list, or a list with an element that is not a text): the page's text is then unknown, and
    // the members hold defaults that say nothing about the page.
    bool isReadable = false;
    // The page's edit history ("CanUndo", "CanRedo"); hasEditHistory is false when the payload did
    // not say.
    bool hasEditHistory = false;
    bool canUndo = false;
    bool canRedo = false;
};

class WYSIWYGClientDataJasonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    // Never fails: missing keys give no lines, an empty body HTML and the default caret format;
    // isReadable tells whether the page's lines were read.
    // Prints the analyzer report to the listing window while the "WYSIWYG Analyzer" flag is on.
    static WYSIWYGClientData ParseClientData(const UString& eventData);

    const std::vector<std::string>& GetMbdJsonText() const { return m_mbdJsonText; }
    const std::string& GetBodyInnerHtml() const { return m_bodyInnerHtml; }
    const WYSIWYGTextFormattingJsonParser& GetTextFormat() const { return m_textFormat; }

protected:
    void RegisterFields() override;

private:
    std::vector<std::string> m_mbdJsonText;
    std::string m_bodyInnerHtml;
    WYSIWYGTextFormattingJsonParser m_textFormat;
    bool m_canUndo = false;
    bool m_canRedo = false;
};

} // namespace Vosk::AnnotUI
