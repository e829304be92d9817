/*
 * Feeds the block hand-built page events for cut, copy and paste, and a tooltip request, then
 * checks what comes out: the clipboard, the uncommitted lines, the changed flag, the shown errors
 * and the scripts sent to the page. CutCopy builds the cut and copy events, while a paste event
 * carries no text, so its tests put the text on the clipboard first. The generator, processor and
 * validator live in the fixture and take part only in tests that attach them to the editor. The
 * clipboard outlives a test, so the fixture empties it before and after each one.
 */
#include "EventHandlerTestSupport.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/Menu.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteEventHandler.hxx"

#include <functional>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;
using Vosk::UString;

namespace
{

// Answers fixed HTML and records the lines it was asked for.
class RecordingGenerator : public IWYSIWYGHtmlGenerator, public Vosk::OM::Object
{
public:
    UString html = "<b>pasted</b>";
    // Mutable because the recording happens in a const method. Each call adds one entry, so the
    // size is also the number of calls.
    mutable std::vector<std::vector<std::string>> asked;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    // This answer and the next leave no entry in asked, so asked counts requests for paste HTML
    // alone.
    UString GetBodyInnerHtml(const ApplicationTextLines&) const override { return UString(); }
    UString GetJsonFromApplicationText(const ApplicationTextLines&) const override { return UString(); }
    UString GetHtmlApplicationText(const ApplicationTextLines& lines) const override
    {
        asked.push_back(Strings(lines));
        return html;
    }
};

// Rewrites the lines with the given functions.
class ScriptedProcessor : public IWYSIWYGClipboardTextProcessor, public Vosk::OM::Object
{
public:
    // Both functions start as ones that do nothing, because calling an empty std::function throws.
    // A test can therefore script one direction and leave the other.
    std::function<void(ApplicationTextLines&)> copy = [](ApplicationTextLines&) {};
    std::function<void(ApplicationTextLines&)> paste = [](ApplicationTextLines&) {};
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void PrepareForCopy(ApplicationTextLines& lines) const override { copy(lines); }
    void PrepareForPaste(ApplicationTextLines& lines) const override { paste(lines); }
};

// The text is copied into a std::string before SM_free releases it. A null result reads as "", so
// callers can't tell a missing text from an empty one.
std::string ClipboardText()
{
    TEXT_s* text = CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT);
    std::string out = text ? text : "";
    SM_free(text);
    return out;
}

// The text is passed as a C string, so anything after a NUL in it would not reach the clipboard.
void SetClipboard(const std::string& text)
{
    CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, text.c_str(), true);
}

// The client data goes in as a string, not as a nested object, so dump escapes its JSON a second
// time. An empty list of lines becomes an empty array, and the key is still present.
std::string CutCopy(bool isCut, const std::vector<std::string>& lines, const std::string& clientData)
{
    nlohmann::ordered_json record;
    record["IsCut"] = isCut;
    record["CopiedMBDText"] = lines;
    record["ClientData"] = clientData;
    return ObjectEnvelope("OnCutCopy", record.dump());
}

class ClipboardHandlers : public BlockWithBrowserTest
{
protected:
    void SetUp() override
    {
        BlockWithBrowserTest::SetUp();
        SetClipboard("");
    }
    void TearDown() override
    {
        // The editor was given the addresses of fixture members, so they are detached while the
        // editor still exists, before the base class takes its part down.
        editor->SetHtmlGenerator(nullptr);
        editor->SetClipboardTextProcessor(nullptr);
        editor->SetApplicationTextValidator(nullptr);
        SetClipboard("");
        BlockWithBrowserTest::TearDown();
    }
    // Compared with the lines given to Start, this shows whether an event changed the block's
    // text.
    std::vector<std::string> Uncommitted() const { return Strings(editor->GetUncommittedApplicationText()); }

    RecordingGenerator generator;
    ScriptedProcessor processor;
    ScriptedValidator validator;
};

} // namespace

// The client data says "changed" while the block holds "old", so a copy that took over the page's
// text as a cut does would fail here.
TEST_F(ClipboardHandlers, CopyJoinsTheLinesWithOneLineFeedAndLeavesTheBlockAlone)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        std::string clipboard;
    };
    // Line feeds stand between lines only: three lines "a", "" and "b" give two of them, "a\n\nb",
    // and a single line gives none.
    const Case cases[] = {
        {"two lines", {"ab", "cd"}, "ab\ncd"},
        {"markup characters and spaces", {" <b>$ & \"q\" ", "  é😀𝐀  "}, " <b>$ & \"q\" \n  é😀𝐀  "},
        {"an empty line inside", {"a", "", "b"}, "a\n\nb"},
        {"one line", {"x"}, "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start({"old"});
        SetClipboard("");
        Event(CutCopy(false, c.lines, ClientData({"changed"}, "changed<br>")));
        EXPECT_EQ(ClipboardText(), c.clipboard);
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"old"});
        EXPECT_FALSE(Peer::IsChanged(*editor));
        EXPECT_TRUE(Scripts().empty());
    }
}

TEST_F(ClipboardHandlers, CutWritesTheClipboardThenTakesTheRemainingText)
{
    Start({"keep cut"});
    // Starts empty, so the comparison below also fails if the observer never runs.
    std::string clipboardAtKeystroke;
    // The observer runs inside the re-dispatched data change: the clipboard must be written by then.
    struct Peek : Vosk::UIFWHelper::IKeystrokeObserver
    {
        // A local struct can't use the enclosing function's variables, hence the pointer. It has
        // to be set before the observer is attached.
        std::string* seen;
        void OnKeystroke(Vosk::UICOMP*) override { *seen = ClipboardText(); }
    } peek;
    peek.seen = &clipboardAtKeystroke;
    editor->SetKeystrokeObserver(&peek);
    Event(CutCopy(true, {"cut <é>"}, ClientData({"keep "}, "keep&nbsp;<br>")));
    // The observer lives on this function's stack and must be detached before the function ends.
    editor->SetKeystrokeObserver(nullptr);
    EXPECT_EQ(ClipboardText(), "cut <é>");
    EXPECT_EQ(clipboardAtKeystroke, "cut <é>");
    // Unlike a copy, a cut takes the client data over: the text "keep cut" becomes "keep ", and
    // the HTML stays as the page sent it, with its &nbsp;.
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"keep "});
    EXPECT_EQ(editor->GetHtmlString(), "keep&nbsp;<br>");
    EXPECT_TRUE(Peer::IsChanged(*editor));
}

TEST_F(ClipboardHandlers, NothingToWriteLeavesTheClipboardAndTheTextAndACutIsUndoneInThePage)
{
    // The page deleted a cut's selection before it sent the lines: without text to write, the cut
    // would be lost unless the page is restored.
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
        // Null where the lines alone leave nothing to write. Such a case runs without a processor.
        std::function<void(ApplicationTextLines&)> prepare;
    };
    // One empty line joins to an empty string, just as no lines do, so both count as nothing to
    // write, whether the page sent them or the processor left them.
    const Case cases[] = {
        {"the processor empties the list", {"<b>ab</b>", "cd 😀"}, [](ApplicationTextLines& l) { l.clear(); }},
        {"the processor leaves one empty line",
         {"ab $$"},
         [](ApplicationTextLines& l) { l.assign(1, UString()); }},
        {"no lines", {}, nullptr},
        {"one empty line", {""}, nullptr},
    };
    for (const Case& c : cases)
        for (const bool isCut : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (isCut ? ", cut" : ", copy"));
            Start({"old <b>ab</b>"});
            // A text that is not empty, so that clearing the clipboard would be noticed as well as
            // overwriting it.
            SetClipboard("before 😀");
            if (c.prepare)
            {
                processor.copy = c.prepare;
                editor->SetClipboardTextProcessor(&processor);
            }
            Event(CutCopy(isCut, c.lines, ClientData({"rest"}, "rest<br>")));
            // The processor keeps its last function between cases. Left attached, it would also
            // empty the lines of the cases that have no prepare function.
            editor->SetClipboardTextProcessor(nullptr);
            EXPECT_EQ(ClipboardText(), "before 😀");
            // The client data says "rest", but even the cut does not take it over, since nothing
            // reached the clipboard.
            EXPECT_EQ(Uncommitted(), std::vector<std::string>{"old <b>ab</b>"});
            EXPECT_FALSE(Peer::IsChanged(*editor));
            if (isCut)
            {
                // The page's cut is no step of its history, and the page gets its text back.
                ASSERT_EQ(Scripts().size(), 2u);
                EXPECT_EQ(Scripts()[0], "DropRejectedEdit();");
                // Searching backwards from position 0 can match only at the start, so this is a
                // prefix test. The restored HTML itself is not compared.
                EXPECT_EQ(Scripts()[1].rfind("document.body.innerHTML=", 0), 0u) << Scripts()[1];
            }
            else
                EXPECT_TRUE(Scripts().empty());
        }
}

TEST_F(ClipboardHandlers, ALineHoldingNulIsNotCopiedAndItsCutIsUndoneInThePage)
{
    // The clipboard's text would end at the NUL: written, it would carry a part of the selection,
    // and a cut would lose the rest.
    for (const bool isCut : {false, true})
    {
        SCOPED_TRACE(isCut ? "cut" : "copy");
        Start({" old $$ 😀 "});
        SetClipboard("before 😀");
        // The explicit length 3 keeps the NUL and the "y"; built from the literal alone, the
        // string would end after "x". The first line has no NUL, yet it is not written either: one
        // such line stops the whole copy.
        Event(CutCopy(isCut, {"a <b>", std::string("x\0y", 3)}, ClientData({"rest"}, "rest<br>")));
        EXPECT_EQ(ClipboardText(), "before 😀");
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{" old $$ 😀 "});
        EXPECT_FALSE(Peer::IsChanged(*editor));
        if (isCut)
        {
            // ASSERT ends the test when the count is wrong, so the two index accesses below can't
            // read past the end.
            ASSERT_EQ(Scripts().size(), 2u);
            EXPECT_EQ(Scripts()[0], "DropRejectedEdit();");
            EXPECT_EQ(Scripts()[1].rfind("document.body.innerHTML=", 0), 0u) << Scripts()[1];
        }
        else
            EXPECT_TRUE(Scripts().empty());
    }
}

TEST_F(ClipboardHandlers, TheProcessorRewritesCopiedAndPastedLines)
{
    Start({"old"});
    processor.copy = [](ApplicationTextLines& lines) { lines.push_back("added"); };
    // Changes the first line only and relies on there being one; the clipboard holds two by the
    // time of the paste.
    processor.paste = [](ApplicationTextLines& lines) { lines[0] = UString("<" + lines[0].str() + ">"); };
    editor->SetClipboardTextProcessor(&processor);
    editor->SetHtmlGenerator(&generator);
    Event(CutCopy(false, {"a$"}, ClientData({"old"}, "old<br>")));
    EXPECT_EQ(ClipboardText(), "a$\nadded");
    // Pastes what the copy just wrote. "a$\nadded" splits into two lines, the processor turns the
    // first into "<a$>", and only then is the generator asked.
    Event(Envelope("OnPaste", ""));
    ASSERT_EQ(generator.asked.size(), 1u);
    EXPECT_EQ(generator.asked[0], (std::vector<std::string>{"<a$>", "added"}));
}

TEST_F(ClipboardHandlers, PasteSplitsTheClipboardIntoLinesWhateverItsLineEnds)
{
    struct Case
    {
        const char* name;
        std::string clipboard;
        std::vector<std::string> lines;
    };
    // A carriage return directly before a line feed counts with it as one line end. So "a\r\r\nb"
    // has two ends, the lone "\r" and the pair, and gives "a", "", "b". A line end at the very end
    // leaves an empty last line, which is why "\n" alone gives two.
    const Case cases[] = {
        {"line feed", "x\ny", {"x", "y"}},
        {"carriage return and line feed", "x\r\ny", {"x", "y"}},
        {"lone carriage return", "x\ry", {"x", "y"}},
        {"mixed, with empty lines", "a\r\n\r\nb\rc\n", {"a", "", "b", "c", ""}},
        {"two carriage returns then a line feed", "a\r\r\nb", {"a", "", "b"}},
        {"markup and spaces kept", " <i>$ &amp; é😀 \r\n𝐀 ", {" <i>$ &amp; é😀 ", "𝐀 "}},
        {"only a line feed", "\n", {"", ""}},
    };
    editor->SetHtmlGenerator(&generator);
    editor->SetApplicationTextValidator(&validator);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start({"old"});
        // The generator serves all cases, so its record is cleared for the count of one below to
        // belong to this case.
        generator.asked.clear();
        SetClipboard(c.clipboard);
        Event(Envelope("OnPaste", ""));
        ASSERT_EQ(generator.asked.size(), 1u);
        EXPECT_EQ(generator.asked[0], c.lines);
        EXPECT_EQ(Scripts(), std::vector<std::string>{"PasteHtml(\"<b>pasted</b>\");"});
        // The page reports the pasted content itself.
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"old"});
        EXPECT_FALSE(Peer::IsChanged(*editor));
        EXPECT_TRUE(ShownErrors().empty());
    }
}

TEST_F(ClipboardHandlers, PasteRefusedByTheValidatorShowsOneMessageAndPastesNothing)
{
    struct Case
    {
        const char* name;
        std::string clipboard;
        bool supported;
        std::string message;
        // How often the validator is asked about support: 0 where the text is already invalid,
        // because that refusal ends the check.
        int supportedAsked;
    };
    const Case cases[] = {
        {"invalid", "ok\nbad", true, "The pasted text contains invalid characters.", 0},
        {"invalid and unsupported", "bad", false, "The pasted text contains invalid characters.", 0},
        {"unsupported", "ok é", false, "The pasted text contains unsupported characters.", 1},
    };
    editor->SetHtmlGenerator(&generator);
    editor->SetApplicationTextValidator(&validator);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start({"old"});
        UIFW_ask_uifw()->ClearShownErrors();
        generator.asked.clear();
        // The counters add up over the cases unless reset. One validity question is expected even
        // for the two lines "ok\nbad", so the paste is judged as a whole.
        validator.validAsked = validator.supportedAsked = 0;
        validator.supported = c.supported;
        SetClipboard(c.clipboard);
        Event(Envelope("OnPaste", ""));
        EXPECT_EQ(ShownErrors(), std::vector<std::string>{c.message});
        EXPECT_EQ(validator.validAsked, 1);
        EXPECT_EQ(validator.supportedAsked, c.supportedAsked);
        EXPECT_TRUE(generator.asked.empty());
        EXPECT_TRUE(Scripts().empty());
    }
}

TEST_F(ClipboardHandlers, PasteSendsNothingWithAnEmptyClipboardOrWithoutAGenerator)
{
    Start({"old"});
    SetClipboard("text");
    // The clipboard holds text here, so the missing generator is the only reason for sending
    // nothing. Below it is the other way round.
    Event(Envelope("OnPaste", "")); // no generator
    EXPECT_TRUE(Scripts().empty());
    editor->SetHtmlGenerator(&generator);
    SetClipboard("");
    Event(Envelope("OnPaste", ""));
    EXPECT_TRUE(generator.asked.empty());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(ClipboardHandlers, AnUnreadableCutCopyPayloadWritesNothing)
{
    Start({"old"});
    SetClipboard("before");
    // Three ways to be unreadable: the lines are no list, the record is no object, and a list
    // entry is no string. Two of them claim to be a cut, and the block's text must still stay.
    for (const char* payload : {R"({"IsCut":true,"CopiedMBDText":"not a list"})", R"([1,2])",
                                R"({"IsCut":true,"CopiedMBDText":[1]})"})
    {
        SCOPED_TRACE(payload);
        Event(ObjectEnvelope("OnCutCopy", payload));
        EXPECT_EQ(ClipboardText(), "before");
        EXPECT_EQ(Uncommitted(), std::vector<std::string>{"old"});
    }
}

namespace
{

// Records the element it was asked about and fills the tooltip from it.
class RecordingTooltipSource : public IWYSIWYGBalloonToolTipSource, public Vosk::OM::Object
{
public:
    // Held by value, so the test can read the elements after GetTooltip has returned.
    mutable std::vector<WYSIWYGHtmlElementData> asked;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void GetTooltip(const WYSIWYGHtmlElementData& element, Vosk::UITools::IToolTip* tooltip) const override
    {
        asked.push_back(element);
        tooltip->SetTitle(element.GetClassName());
        tooltip->SetMessage(element.GetDataText());
    }
};

} // namespace

TEST_F(ClipboardHandlers, TooltipIsFilledByTheSourceFromThePagesElementRecord)
{
    RecordingTooltipSource source;
    Vosk::UITools::ToolTip tooltip;
    // In the raw string \" is a JSON escape, so the parsed text holds plain quotes. The entities
    // in InnerHtml are not decoded and are expected as they stand.
    const std::string record =
        R"({"ClassName":"Ref é","DataText":"<r a=\"$1\">😀","DataName":"n 𝐀","InnerHtml":"R&lt;1&gt;"})";
    editor->OnGetBalloontipData(&tooltip, "", record); // no source: nothing filled
    EXPECT_TRUE(tooltip.IsEmpty());

    editor->SetBalloonToolTipSource(&source);
    struct Case
    {
        const char* name;
        std::string json;
        std::string className, dataText, dataName, innerHtml;
    };
    // Missing keys and text that is not JSON do not stop the request: the source is still asked
    // once, with an element whose strings are empty.
    const Case cases[] = {
        {"a reference element", record, "Ref é", "<r a=\"$1\">😀", "n 𝐀", "R&lt;1&gt;"},
        {"keys absent", "{}", "", "", "", ""},
        {"not JSON", "<not json>", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        source.asked.clear();
        Vosk::UITools::ToolTip filled;
        editor->OnGetBalloontipData(&filled, "", c.json);
        ASSERT_EQ(source.asked.size(), 1u);
        EXPECT_EQ(source.asked[0].GetClassName(), c.className);
        EXPECT_EQ(source.asked[0].GetDataText(), c.dataText);
        EXPECT_EQ(source.asked[0].GetDataName(), c.dataName);
        EXPECT_EQ(source.asked[0].GetInnerHtml(), c.innerHtml);
        // No record here has a scale, so 0 is the value of an absent one.
        EXPECT_EQ(source.asked[0].GetScale(), 0.0);
        EXPECT_EQ(filled.GetTitle(), c.className);
    }
    // The source is a local of this test, so the editor must let go of it before it is destroyed.
    editor->SetBalloonToolTipSource(nullptr);
}
