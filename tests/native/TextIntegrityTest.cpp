// Text that the host sets or the page reports is never cut, changed or run: the plain-text body HTML
// made without the host's HTML generator, NUL characters refused where text enters the block, and
// scripts that carry host text.
#include "EventHandlerTestSupport.hxx"
#include "vosk/DataContract.hxx"
#include "vosk/Error.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <functional>
#include <gtest/gtest.h>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using namespace std::string_literals;

namespace
{

std::string PlainHtml(const std::vector<std::string>& lines)
{
    return WYSIWYGHtmlService::GetPlainTextBodyHtml(Lines(lines.begin(), lines.end())).str();
}

} // namespace

TEST(PlainTextBodyHtml, ShowsEveryCharacterAsTextAndNothingAsMarkup)
{
    struct Case
    {
        std::vector<std::string> lines;
        std::string html;
    };
    const std::vector<Case> cases = {
        {{"a"}, "a<br>"},
        {{"a", "", "b"}, "a<br><br>b<br>"},
        {{""}, "<br>"},
        // Markup and script characters are character references, never elements or attributes.
        {{"x <img src=nonexistent onerror=\"document.title='pwned'\"> y"},
         "x &lt;img src=nonexistent onerror=&quot;document.title=&#39;pwned&#39;&quot;&gt; y<br>"},
        {{"<script>alert(1)</script>"}, "&lt;script&gt;alert(1)&lt;/script&gt;<br>"},
        {{"Tom & \"Jerry\" &amp;"}, "Tom &amp; &quot;Jerry&quot; &amp;amp;<br>"},
        // The host's escapes show as the characters they stand for; a "$" before anything else stays.
        {{"1 $< 2 $$5 $>"}, "1 &lt; 2 $5 &gt;<br>"},
        {{"$", "$x", "a$", "$$$<", "$$$$"}, "$<br>$x<br>a$<br>$&lt;<br>$$<br>"},
        // Spaces HTML would collapse (at either end, in runs, beside other white space) are U+00A0.
        {{"  a   b  "}, "&nbsp;&nbsp;a&nbsp;&nbsp;&nbsp;b&nbsp;&nbsp;<br>"},
        {{" ", "DIA ", " k", "a b"}, "&nbsp;<br>DIA&nbsp;<br>&nbsp;k<br>a b<br>"},
        {{"tab\t x"}, "tab\t&nbsp;x<br>"},
        // A carriage return would become a line feed in the parser; other characters pass as they are.
        {{"a\r\nb"}, "a&#13;\nb<br>"},
        {{"café ü 😀 𝐀 ñ"}, "café ü 😀 𝐀 ñ<br>"},
        // U+200B, the page's placeholder, is not shown: a lone one would be taken for the page's own.
        {{"\u200b", "a\u200bb", "😀 \u200b", "\u200b\u200b x"}, "<br>ab<br>😀&nbsp;<br>&nbsp;x<br>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines.front());
        EXPECT_EQ(PlainHtml(c.lines), c.html);
    }
    EXPECT_EQ(PlainHtml({}), "");
}

namespace
{

class PlainTextBlock : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        editor->SetHtmlGenerator(nullptr);
        Vosk::Error::ClearLogLines();
        BlockWithBrowserTest::TearDown();
    }
};

} // namespace

TEST_F(PlainTextBlock, WithoutGeneratorTheBodyIsThePlainTextHtmlOfTheCommittedText)
{
    Peer::SetPresentationStyle(*editor, Editor::Multiline);
    editor->SetApplicationText(Lines{"<b>x</b> & \"y\"", "  z  $<"});
    const std::string html = "&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;<br>&nbsp;&nbsp;z&nbsp;&nbsp;&lt;<br>";
    EXPECT_EQ(editor->GetHtmlString(), html);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"document.body.innerHTML=\"" + html +
                                                  "\";PostUpdateBodyInnerHTML(false);"});
    // The committed text is the host's, unchanged; only its display is escaped.
    EXPECT_EQ(Strings(editor->GetApplicationText()),
              (std::vector<std::string>{"<b>x</b> & \"y\"", "  z  $<"}));
    EXPECT_FALSE(Peer::IsChanged(*editor));
}

TEST_F(PlainTextBlock, TextHoldingANulIsRefusedWholeWhereverItEnters)
{
    struct Case
    {
        const char* name;
        Editor::PresentationStyle style;
        std::function<void(Editor&, Vosk::UIFW::Builder&)> offer;
        const char* where;
        int line;
        std::size_t byte;
    };
    const std::vector<Case> cases = {
        {"SetApplicationText", Editor::Multiline,
         [](Editor& e, Vosk::UIFW::Builder&) {
             e.SetApplicationText(Lines{"before\0after"s, "second\0"s});
         },
         "SetApplicationText", 1, 6},
        {"NUL in a later line", Editor::Multiline,
         [](Editor& e, Vosk::UIFW::Builder&) {
             e.SetApplicationText(Lines{"fine 😀", "\0"s});
         },
         "SetApplicationText", 2, 0},
        {"SetSingleApplicationText", Editor::KeyIn,
         [](Editor& e, Vosk::UIFW::Builder&) { e.SetSingleApplicationText("é\0"s); }, "SetApplicationText", 1,
         2},
        {"MultiLineValue property", Editor::Multiline,
         [](Editor& e, Vosk::UIFW::Builder&)
         {
             const Vosk::Property::UtfStrings value({"a", "b\0c"s}, "MultiLineValue");
             e.set_property(&value);
         },
         "SetApplicationText", 2, 1},
        {"builder property, Multiline", Editor::Multiline,
         [](Editor& e, Vosk::UIFW::Builder& b)
         {
             b.SetProperty(kProperty, *ArrayValue({"x\0y"s}));
             e.GetApplicationText();
         },
         "builder property", 1, 1},
        {"builder property, single line", Editor::Wide,
         [](Editor& e, Vosk::UIFW::Builder& b)
         {
             b.SetProperty(kProperty, *TextValue("\0tail"s));
             e.GetApplicationText();
         },
         "builder property", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Peer::SetPresentationStyle(*editor, c.style);
        editor->SetApplicationText(Lines{"kept ü"});
        browser.ClearScripts();
        Vosk::Error::ClearReportedAssertions();
        Vosk::Error::ClearLogLines();
        const int writes = builder.WriteCount(kProperty);

        c.offer(*editor, builder);

        EXPECT_EQ(Assertions(),
                  std::vector<std::string>{
                      "Never condition true: a line of application text holds a NUL character"});
        ASSERT_EQ(Vosk::Error::LogLines().size(), 1u);
        EXPECT_EQ(Vosk::Error::LogLines()[0],
                  std::string(c.where) + ": line " + std::to_string(c.line) +
                      " of the application text holds a NUL character at byte " + std::to_string(c.byte) +
                      "; annotation text cannot hold one, so the text was not taken");
        EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"kept ü"});
        EXPECT_EQ(editor->GetHtmlString(), "kept ü<br>");
        EXPECT_TRUE(Scripts().empty());
        if (std::string(c.where) != "builder property")
        {
            EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"kept ü"});
            EXPECT_EQ(builder.WriteCount(kProperty), writes);
        }
        else
        {
            // The committed copy keeps the text it had; the builder's value is the host's own.
            EXPECT_EQ(Peer::GetNumLinesApplicationText(*editor), 1);
        }
    }
}

TEST_F(PlainTextBlock, TheHtmlStringAndTheBodyCommandCarryEveryByte)
{
    FixedGenerator generator;
    generator.html = UString("a\0b<br>"s);
    editor->SetHtmlGenerator(&generator);
    editor->SetApplicationText(Lines{"ab"});
    EXPECT_EQ(editor->GetHtmlString().str(), "a\0b<br>"s);
    // The command itself holds no NUL: any C-string layer on the way to the page would end it there.
    EXPECT_EQ(Scripts(), std::vector<std::string>{"document.body.innerHTML=\"a\\x00b<br>\";"
                                                  "PostUpdateBodyInnerHTML(false);"});
}

TEST(ScriptEscaping, NulAndLineBreaksLeaveNoRawCharacterInTheCommand)
{
    struct Case
    {
        std::string text, escaped;
    };
    const std::vector<Case> cases = {
        {"a\0"s, "a\\x00"},
        // "\x00" and not "\0": a digit after it must stay a digit.
        {"\0"s
         "1",
         "\\x001"},
        {"\\\0"s, "\\\\\\x00"},
        {"é\n'\"\r😀", "é\\n\\'\\\"\\r😀"},
    };
    for (const Case& c : cases)
    {
        UString text(c.text);
        WYSIWYGHtmlService::EscapeScriptString(text);
        EXPECT_EQ(text.str(), c.escaped);
    }
}

TEST_F(PlainTextBlock, FormatSpecificationsAreSentAsJsonWrittenAnewOrNotAtAll)
{
    struct Case
    {
        std::string json;
        std::string sent; // "" when nothing may be sent
    };
    // The generator's text becomes part of a script: only a JSON array or object, written anew,
    // reaches the page; other JSON values and text that is not JSON are reported and not sent.
    const std::vector<Case> cases = {
        {R"([{"tag":"i","text":"</script> 😀 \u2028 $ <&> 'q'"}])",
         "[{\"tag\":\"i\",\"text\":\"</script> 😀 \u2028 $ <&> 'q'\"}]"},
        {" [ ] ", "[]"},
        {"\n{ \"tag\" : \"b\" ,\n \"DisplayValue\": \"  a  b \" }\t",
         R"({"tag":"b","DisplayValue":"  a  b "})"},
        {R"({"tag":"b","tag":"i"})", R"({"tag":"i"})"},
        {R"([{"text":"\u0000"}])", R"([{"text":"\u0000"}])"},
        {"[]);document.title='pwned';(", ""},
        {"[{\"tag\":\"i\"}] alert(1)", ""},
        {"[{\"tag\":\"i\"}]//", ""},
        {"alert(1)", ""},
        {"\"alert(1)\"", ""},
        {"1", ""},
        {"null", ""},
        {"[", ""},
    };
    FixedGenerator generator;
    editor->SetHtmlGenerator(&generator);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        browser.ClearScripts();
        Vosk::Error::ClearReportedAssertions();
        generator.json = c.json;
        editor->InsertAroundCursorPosition(Lines{"a"});
        if (!c.sent.empty())
        {
            EXPECT_EQ(Scripts(), std::vector<std::string>{"InsertElementAroundText(" + c.sent + ");"});
            EXPECT_TRUE(Assertions().empty());
        }
        else
        {
            EXPECT_TRUE(Scripts().empty());
            EXPECT_EQ(Assertions(),
                      std::vector<std::string>{"Always condition false: the format specifications "
                                               "to insert around the text are a JSON array or object"});
        }
    }
    // No text: nothing to send, nothing to report.
    browser.ClearScripts();
    Vosk::Error::ClearReportedAssertions();
    generator.json = "";
    editor->InsertAroundCursorPosition(Lines{"a"});
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(Assertions().empty());
}
