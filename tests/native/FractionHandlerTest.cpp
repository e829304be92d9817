/*
 * Exercises the fraction traffic between the page and the editor's fraction processor. The first
 * tests build WYSIWYGFractionData straight from JSON and check parsed values, fallbacks and
 * copying. The later ones send "Fraction" messages through the fixture's browser block: a payload
 * marked as an insert event is answered with the processor's HTML, while a payload with that flag
 * false becomes an availability call followed by a selection call. A recording processor at the
 * far end logs what arrives, so the answers and the order of calls can both be compared.
 */
#include "EventHandlerTestSupport.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormattingJsonParser.hxx"

#include <string>
#include <vector>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

// Records every call of the block, in order, and answers insert calls with `html`.
class RecordingFractionProcessor : public IWYSIWYGFractionProcessor, public Vosk::OM::Object
{
public:
    std::string html;
    // Mutable because GetFractionHtml is const and still has to log its call.
    mutable std::vector<std::string> calls;
    // Holds copies, so the data can be examined after the call that delivered it has ended.
    mutable std::vector<WYSIWYGFractionData> inserted;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    Vosk::UString GetFractionHtml(const WYSIWYGFractionData& data) const override
    {
        calls.push_back("GetFractionHtml");
        inserted.push_back(data);
        return html;
    }
    void SetFractionAvailability(bool available) override
    {
        // The argument becomes part of the entry, so one comparison of the list checks order and
        // values together.
        calls.push_back(std::string("SetFractionAvailability ") + (available ? "true" : "false"));
    }
    void NotifySelectedFraction(const Vosk::UString& fraction) override
    {
        // An empty fraction leaves the entry ending in a blank, as the expected lists below spell
        // out.
        calls.push_back("NotifySelectedFraction " + fraction.str());
    }
};

class FractionCalls : public BlockWithBrowserTest
{
protected:
    // The processor is a member of this derived fixture and is destroyed before the base class
    // part. The editor's pointer to it is therefore cleared first, while the base fixture has not
    // yet been torn down.
    void TearDown() override
    {
        editor->SetFractionProcessor(nullptr);
        BlockWithBrowserTest::TearDown();
    }
    std::string Fraction(const std::string& payloadObject)
    {
        return Method(ObjectEnvelope("Fraction", payloadObject));
    }
    RecordingFractionProcessor processor;
};

} // namespace

TEST(FractionData, ReadsThePayloadAndFallsBackForWhatIsMissingOrUnreadable)
{
    // Adjacent raw strings join into one JSON object. Outer blanks, markup characters, a quote and
    // characters beyond ASCII must come back unchanged; the backslash before the quote is JSON's
    // own escape and does not reach the value.
    const WYSIWYGFractionData full(
        R"({"type":3,"numerator":" 1 $<&>\"é😀","denominator":"2/𝐀 ","dataText":"<%stacked:1|2>",)"
        R"("isValidSelection":true,"isInsertEvent":true,)"
        R"("textFormat":{"bold":true,"italic":true,"fontName":"Zapfé","fontSizeScale":2,"fontColor":3}})");
    EXPECT_EQ(full.GetType(), Vosk::Annot::FractionTypeTwoThird);
    EXPECT_EQ(full.GetNumerator().str(), " 1 $<&>\"é😀");
    EXPECT_EQ(full.GetDenominator().str(), "2/𝐀 ");
    EXPECT_EQ(full.GetFractionString().str(), "<%stacked:1|2>");
    EXPECT_TRUE(full.IsValidSelection());
    EXPECT_TRUE(full.IsInsertEvent());
    // Bold and italic together give 3. The insert test below gets 1 for bold alone, so italic
    // accounts for the other 2.
    EXPECT_EQ(full.GetTextFormatOptions().fontStyle, 3);
    EXPECT_EQ(full.GetTextFormatOptions().fontName.str(), "Zapfé");
    EXPECT_EQ(full.GetTextFormatOptions().fontSizeScale, 2.0);
    EXPECT_EQ(full.GetTextFormatOptions().colorId, 3);

    // The page's format defaults: not bold, "Arial", colour 216.
    const TextFormatOptions defaults = WYSIWYGTextFormattingJsonParser().GetTextFormatOptions();
    // Empty text, an empty object, broken text, an array and wrongly typed values all end in the
    // same defaults. In the last case "3" is a string, so it is not converted and the type stays
    // FractionTypeFull instead of becoming FractionTypeTwoThird.
    for (const char* json :
         {"", "{}", "not json", "[1,2]", R"({"type":"3","numerator":7,"isInsertEvent":1})"})
    {
        SCOPED_TRACE(json);
        const WYSIWYGFractionData data{Vosk::UString(json)};
        EXPECT_EQ(data.GetType(), Vosk::Annot::FractionTypeFull);
        EXPECT_EQ(data.GetNumerator().str(), "");
        EXPECT_EQ(data.GetDenominator().str(), "");
        EXPECT_EQ(data.GetFractionString().str(), "");
        EXPECT_FALSE(data.IsValidSelection());
        EXPECT_FALSE(data.IsInsertEvent());
        EXPECT_EQ(data.GetTextFormatOptions().fontStyle, defaults.fontStyle);
        EXPECT_EQ(data.GetTextFormatOptions().fontName.str(), defaults.fontName.str());
        EXPECT_EQ(data.GetTextFormatOptions().colorId, defaults.colorId);
    }
    // The page's integer is taken as it is.
    EXPECT_EQ(WYSIWYGFractionData(R"({"type":-1})").GetType(), Vosk::Annot::FractionTypeNone);
    EXPECT_EQ(static_cast<int>(WYSIWYGFractionData(R"({"type":42})").GetType()), 42);
}

TEST(FractionData, CopiesAndMovesKeepEveryField)
{
    // Some values come from the payload and two from the setters below, so the copies have to
    // carry both kinds.
    WYSIWYGFractionData data(R"({"type":1,"numerator":"a ","denominator":"😀","isInsertEvent":true})");
    data.SetFractionString("<%tolerance:+0.1|-0.05>");
    data.SetIsValidSelection(true);
    // Made before data is moved from, and used again to fill assigned, because the content of data
    // is not relied on after the move.
    const WYSIWYGFractionData copy = data;
    WYSIWYGFractionData moved = std::move(data);
    WYSIWYGFractionData assigned("{}");
    assigned = copy;
    // The casts give the list a single element type: the address of copy is already a pointer to
    // const, the other two are not.
    for (const WYSIWYGFractionData* d : {&copy, static_cast<const WYSIWYGFractionData*>(&moved),
                                         static_cast<const WYSIWYGFractionData*>(&assigned)})
    {
        EXPECT_EQ(d->GetType(), Vosk::Annot::FractionTypeThreeQuarter);
        EXPECT_EQ(d->GetNumerator().str(), "a ");
        EXPECT_EQ(d->GetDenominator().str(), "😀");
        EXPECT_EQ(d->GetFractionString().str(), "<%tolerance:+0.1|-0.05>");
        EXPECT_TRUE(d->IsValidSelection());
        EXPECT_TRUE(d->IsInsertEvent());
    }
}

TEST_F(FractionCalls, InsertAnswersTheProcessorsHtmlAndStateCallsReportInOrder)
{
    editor->SetFractionProcessor(&processor);
    processor.html = "<span class=\"fraction\">½</span>";
    EXPECT_EQ(Fraction(R"({"type":3,"numerator":"1","denominator":"2","dataText":"","isValidSelection":true,)"
                       R"("isInsertEvent":true,"textFormat":{"bold":true,"fontSizeScale":2}})"),
              processor.html);
    ASSERT_EQ(processor.inserted.size(), 1u);
    EXPECT_EQ(processor.inserted[0].GetType(), Vosk::Annot::FractionTypeTwoThird);
    EXPECT_EQ(processor.inserted[0].GetNumerator().str(), "1");
    EXPECT_EQ(processor.inserted[0].GetDenominator().str(), "2");
    EXPECT_EQ(processor.inserted[0].GetTextFormatOptions().fontStyle, 1);
    EXPECT_EQ(processor.inserted[0].GetTextFormatOptions().fontSizeScale, 2.0);

    struct Case
    {
        const char* payload;
        std::vector<std::string> calls;
    };
    // The third case has a valid selection without a fraction, which shows that availability
    // follows isValidSelection and not dataText.
    const Case cases[] = {
        {R"({"type":-1,"dataText":"<%stacked:1|2>","isValidSelection":true,"isInsertEvent":false,"textFormat":{}})",
         {"SetFractionAvailability true", "NotifySelectedFraction <%stacked:1|2>"}},
        {R"({"type":-1,"dataText":"","isValidSelection":false,"isInsertEvent":false,"textFormat":{}})",
         {"SetFractionAvailability false", "NotifySelectedFraction "}},
        {R"({"type":-1,"dataText":"","isValidSelection":true,"isInsertEvent":false,"textFormat":{}})",
         {"SetFractionAvailability true", "NotifySelectedFraction "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        // The insert above and each earlier case have left entries, so the list is emptied to
        // compare one message at a time.
        processor.calls.clear();
        EXPECT_EQ(Fraction(c.payload), "");
        EXPECT_EQ(processor.calls, c.calls);
    }
    EXPECT_EQ(processor.inserted.size(), 1u); // state calls never ask for HTML
}

TEST_F(FractionCalls, WithoutProcessorOrDataNothingIsAskedAndTheAnswerIsEmpty)
{
    const std::string insert = R"({"type":0,"numerator":"1","denominator":"2","isInsertEvent":true})";
    EXPECT_EQ(Fraction(insert), ""); // no processor
    editor->SetFractionProcessor(&processor);
    processor.html = "<b>x</b>";
    // The processor is set and would answer "<b>x</b>", so the empty answer and the empty log show
    // that a message without data stops before reaching it.
    EXPECT_EQ(Method(Envelope("Fraction", "")), "");
    EXPECT_TRUE(processor.calls.empty());
    // A processor answering nothing leaves the answer empty.
    processor.html.clear();
    EXPECT_EQ(Fraction(insert), "");
    // Unlike the two cases above, the processor was asked this time. An insert event also triggers
    // neither of the two state calls.
    EXPECT_EQ(processor.calls, std::vector<std::string>{"GetFractionHtml"});
    // Sent as an event, the call changes nothing.
    processor.calls.clear();
    // The payload that reached the processor as a method a moment ago is now sent as an event and
    // does not reach it.
    Event(ObjectEnvelope("Fraction", insert));
    EXPECT_TRUE(processor.calls.empty());
}
