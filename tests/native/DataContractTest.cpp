/*
 * Fixes how DataContract reads a JSON object into registered fields and writes it back. Record and
 * Inner register one field of every kind under test, and their starting values show whether a
 * field was touched. Failures come in two sizes: a text that is not a JSON object is refused as a
 * whole and changes nothing, while a single value of the wrong type only leaves its own field
 * alone. Lists passed to the reader tell which keys were taken and which were present. The static
 * helpers that check or rewrite a JSON text are covered as well.
 */
#include "vosk/DataContract.hxx"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using Vosk::BrowserInterop::Infrastructure::Interop::DataContract;
using namespace std::string_literals;

namespace
{

// Serves both as a nested object and as the element of a list.
class Inner : public DataContract
{
public:
    int x = 0;
    std::string label = "none";

protected:
    // Ties each key to a member of this object. The order of the calls is also the order in which
    // the keys are written and reported.
    void RegisterFields() override
    {
        RegisterField("x", x);
        RegisterField("label", label);
    }
};

// The starting values differ from what an empty reading would give: "initial" and not an empty
// text, 7 and not 0. A field that was cleared by mistake can so be told from one that was left
// alone.
class Record : public DataContract
{
public:
    std::string text = "initial";
    int count = 7;
    double ratio = 0.5;
    bool flag = false;
    std::vector<std::string> lines{"keep"};
    Inner inner;
    std::vector<Inner> items;

protected:
    void RegisterFields() override
    {
        RegisterField("text", text);
        RegisterField("count", count);
        RegisterField("ratio", ratio);
        RegisterField("flag", flag);
        RegisterField("lines", lines);
        RegisterField("inner", inner);
        // A list of contracts is registered through its own call, while a single nested one goes
        // through RegisterField like a plain value.
        RegisterCollection("items", items);
    }
};

} // namespace

TEST(DataContract, ReadsEveryFieldKind)
{
    Record r;
    ASSERT_TRUE(
        r.FromJsonString(R"({"text":"héllo","count":-3,"ratio":2.25,"flag":true,"lines":["a","","c"],)"
                         R"("inner":{"x":4,"label":"in"},"items":[{"x":1},{"label":"two"}]})"));
    EXPECT_EQ(r.text, "héllo");
    EXPECT_EQ(r.count, -3);
    EXPECT_DOUBLE_EQ(r.ratio, 2.25);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(r.inner.x, 4);
    EXPECT_EQ(r.inner.label, "in");
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(r.items[0].x, 1);
    EXPECT_EQ(r.items[0].label, "none"); // each element starts from its defaults
    EXPECT_EQ(r.items[1].label, "two");
}

TEST(DataContract, TextThatIsNotAJsonObjectIsRefusedAndChangesNothing)
{
    // Among them a complete object with words after it, valid JSON values that are not objects,
    // and an object whose text holds a byte that is not UTF-8.
    for (const char* text : {"", "not json", "{\"text\":", "{\"text\":\"x\"} trailing", "[1,2]", "\"text\"",
                             "42", "null", "{\"text\":\"\xff\"}"})
    {
        Record r;
        EXPECT_FALSE(r.FromJsonString(text)) << text;
        EXPECT_EQ(r.text, "initial") << text;
        EXPECT_EQ(r.count, 7) << text;
    }
}

TEST(DataContract, MissingKeysAndMismatchedTypesLeaveFieldsUnchanged)
{
    Record r;
    // Lists are taken whole or not at all: "a" in the lines and {} in the items are readable, but
    // the number beside them makes the whole list fail. The call still returns true, because the
    // text as such is a JSON object.
    ASSERT_TRUE(
        r.FromJsonString(R"({"count":"9","ratio":null,"flag":1,"lines":["a",2],"inner":[],"items":[{},3]})"));
    EXPECT_EQ(r.text, "initial");
    EXPECT_EQ(r.count, 7);
    EXPECT_DOUBLE_EQ(r.ratio, 0.5);
    // The number 1 is not accepted as true; likewise the text "9" is not turned into a number.
    EXPECT_FALSE(r.flag);
    EXPECT_EQ(r.lines, std::vector<std::string>{"keep"});
    EXPECT_EQ(r.inner.x, 0);
    EXPECT_TRUE(r.items.empty());
}

TEST(DataContract, IntegerFieldTakesOnlyWholeNumbersThatFit)
{
    struct Case
    {
        const char* json;
        int expected;
    };
    // A number with a fraction part of zero is whole, so 12.0 is taken and 12.5 is not. 2147483647
    // is the largest 32-bit int, and one more must leave the 7 in place instead of wrapping round.
    // The last number is the largest unsigned 64-bit value, which a plain cast would turn into -1.
    for (const Case& c : {Case{R"({"count":12})", 12}, Case{R"({"count":12.0})", 12},
                          Case{R"({"count":12.5})", 7}, Case{R"({"count":2147483647})", 2147483647},
                          Case{R"({"count":2147483648})", 7}, Case{R"({"count":-2147483649})", 7},
                          Case{R"({"count":1e300})", 7}, Case{R"({"count":18446744073709551615})", 7}})
    {
        Record r;
        ASSERT_TRUE(r.FromJsonString(c.json)) << c.json;
        EXPECT_EQ(r.count, c.expected) << c.json;
    }
}

TEST(DataContract, TextFieldReceivesObjectOrArrayAsJsonText)
{
    Record r;
    ASSERT_TRUE(r.FromJsonString(R"({"text":{"b":1,"a":[true,null,"q\"uote"]}})"));
    // Written without added spaces, and the quote inside the text is escaped again.
    EXPECT_EQ(r.text, R"({"b":1,"a":[true,null,"q\"uote"]})"); // keys keep their order
    ASSERT_TRUE(r.FromJsonString(R"({"text":[1,2]})"));
    EXPECT_EQ(r.text, "[1,2]");
    // A plain number is not turned into text, so the field keeps what the previous call put there.
    // Repeated calls on one record build on each other in this way.
    ASSERT_TRUE(r.FromJsonString(R"({"text":5})"));
    EXPECT_EQ(r.text, "[1,2]");
}

TEST(DataContract, WritesKeysInRegistrationOrder)
{
    Record r;
    r.text = "a\"b\n";
    // Adds one element with its default values, to show how a list of contracts is written.
    r.items.resize(1);
    EXPECT_EQ(r.ToJsonString(), R"({"text":"a\"b\n","count":7,"ratio":0.5,"flag":false,"lines":["keep"],)"
                                R"("inner":{"x":0,"label":"none"},"items":[{"x":0,"label":"none"}]})");
}

TEST(DataContract, WritingTextThatIsNotUtf8ReplacesTheBadBytes)
{
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\xffb" would be read as one escape that is too large.
    Inner i;
    i.label = "a\xff"
              "b";
    // The bad byte becomes the three bytes EF BF BD, the UTF-8 form of the replacement character
    // U+FFFD. The text around it is kept.
    EXPECT_EQ(i.ToJsonString(), "{\"x\":0,\"label\":\"a\xEF\xBF\xBD"
                                "b\"}");
}

TEST(DataContract, CopiesReadAndWriteTheirOwnFields)
{
    Record original;
    // The registered fields belong to one object's members. A copy that kept the original's
    // registration would read into the original, so both are checked after reading into the copy.
    Record copy = original;
    ASSERT_TRUE(copy.FromJsonString(R"({"text":"copy","inner":{"x":9}})"));
    EXPECT_EQ(copy.text, "copy");
    EXPECT_EQ(copy.inner.x, 9);
    EXPECT_EQ(original.text, "initial");
    EXPECT_EQ(original.inner.x, 0);
    // Assignment has to keep the two apart in the same way as copy construction.
    original = copy;
    EXPECT_EQ(original.ToJsonString(), copy.ToJsonString());
}

TEST(DataContract, NestingDeeperThanTheLimitIsRefused)
{
    // The object itself is one level, so one bracket pair fewer is put inside it: nested(3) gives
    // {"text":[[]]}, three levels deep.
    const auto nested = [](int depth)
    { return "{\"text\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}"; };
    Record ok;
    EXPECT_TRUE(ok.FromJsonString(nested(DataContract::MaxDepth)));
    Record deep;
    EXPECT_FALSE(deep.FromJsonString(nested(DataContract::MaxDepth + 1)));
    EXPECT_EQ(deep.text, "initial");
    Record veryDeep;
    // Far beyond the limit, the text must still be refused in the ordinary way and not exhaust the
    // stack.
    EXPECT_FALSE(veryDeep.FromJsonString(nested(200000)));
}

// A reader learns which keys took a value, so that a missing or unreadable field is not mistaken for
// one that holds its default.
TEST(DataContract, TakenKeysNameTheTopLevelFieldsThatTookAValue)
{
    struct Case
    {
        const char* json;
        std::vector<std::string> taken;
    };
    // The names come in the order of registration, not in that of the text: "lines" stands first
    // in the second case, but "text" is reported first. An empty list counts as taken. So does
    // "inner" when its own x cannot be read, since only the top level is judged. Unknown keys are
    // left out.
    const std::vector<Case> cases = {
        {"{}", {}},
        {R"({"lines":["é","😀"],"text":"  x  ","unknown":1})", {"text", "lines"}},
        {R"({"lines":["a",2],"count":"9","ratio":null,"flag":1,"inner":[],"items":[{},3]})", {}},
        {R"({"lines":"a","text":null})", {}},
        {R"({"lines":[],"text":[1],"count":12.0,"ratio":1,"flag":false,"inner":{"x":"no"},"items":[]})",
         {"text", "count", "ratio", "flag", "lines", "inner", "items"}},
        {R"({"count":12.5,"inner":{"x":1}})", {"inner"}},
    };
    for (const Case& c : cases)
    {
        Record r;
        // An entry put in beforehand shows that names are appended and the caller's list is not
        // emptied.
        std::vector<std::string> taken{"before"};
        ASSERT_TRUE(r.FromJsonString(c.json, &taken)) << c.json;
        std::vector<std::string> expected{"before"};
        expected.insert(expected.end(), c.taken.begin(), c.taken.end());
        EXPECT_EQ(taken, expected) << c.json;
    }
    Record r;
    std::vector<std::string> taken;
    // A refused text reports no keys, although the array holds the name of a field.
    EXPECT_FALSE(r.FromJsonString("[\"lines\"]", &taken));
    EXPECT_TRUE(taken.empty());
}

// Present keys tell a key that was missing from one whose value could not be taken.
TEST(DataContract, PresentKeysNameTheTopLevelFieldsTheObjectHolds)
{
    struct Case
    {
        const char* json;
        std::vector<std::string> taken, present;
    };
    // In the second case both known keys are there with values that cannot be taken, so they are
    // present but not taken. The unknown key appears in neither list.
    const std::vector<Case> cases = {
        {"{}", {}, {}},
        {R"({"count":"x","text":null,"unknown":1})", {}, {"text", "count"}},
        {R"({"flag":true,"ratio":[],"items":[{"x":1}]})", {"flag", "items"}, {"ratio", "flag", "items"}},
    };
    for (const Case& c : cases)
    {
        Record r;
        std::vector<std::string> taken, present;
        ASSERT_TRUE(r.FromJsonString(c.json, &taken, &present)) << c.json;
        EXPECT_EQ(taken, c.taken) << c.json;
        EXPECT_EQ(present, c.present) << c.json;
    }
}

TEST(DataContract, ObjectsAndArraysAreWrittenAnewOtherTextsRefused)
{
    struct Case
    {
        std::string text;
        std::optional<std::string> rewritten;
    };
    const std::vector<Case> cases = {
        {" [ {\"tag\" : \"i\", \"t\":\"</script> é 😀 \\u0041\"} ]\n",
         R"([{"tag":"i","t":"</script> é 😀 A"}])"},
        {R"({"a":1,"a":2,"b":[]})", R"({"a":2,"b":[]})"},
        {" 42 ", std::nullopt},
        {"\"[1]\"", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
        {"[]);alert(1);(", std::nullopt},
        {"[] []", std::nullopt},
        {std::string(DataContract::MaxDepth + 1, '[') + std::string(DataContract::MaxDepth + 1, ']'),
         std::nullopt},
    };
    // The message shows only the first 40 characters, since the deeply nested case would flood the
    // output.
    for (const Case& c : cases)
        EXPECT_EQ(DataContract::RewrittenObjectOrArray(c.text), c.rewritten) << c.text.substr(0, 40);
}

TEST(DataContract, JsonTextIsOneValueAndNothingMore)
{
    struct Case
    {
        std::string text;
        bool json;
    };
    // Here single values such as 42 and null are accepted, unlike in the test above. There is no
    // object around the brackets, so their number is the depth itself: MaxDepth pairs pass and one
    // more is refused.
    const std::vector<Case> cases = {
        {R"([{"tag":"i","t":"</script> é 😀"}])", true},
        {" 42 ", true},
        {"\"text\"", true},
        {"null", true},
        {"", false},
        {"[]);alert(1);(", false},
        {"[] []", false},
        {"{'a':1}", false},
        {"[1,]", false},
        {std::string(DataContract::MaxDepth, '[') + std::string(DataContract::MaxDepth, ']'), true},
        {std::string(DataContract::MaxDepth + 1, '[') + std::string(DataContract::MaxDepth + 1, ']'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataContract::IsJsonText(c.text), c.json) << c.text.substr(0, 40);
}

// The reader moves each text from the lexer into the document and from the document into the
// field: every escape decoded once, every character kept, the texts that follow a long one intact.
TEST(DataContract, TextsAreReadExactly)
{
    // Far too long to be stored inside the string object, so it has memory of its own that can be
    // moved. The short texts after it show whether anything of it is left behind.
    const std::string longText(70000, 'x');
    struct Case
    {
        std::string json;
        std::string text;
        std::vector<std::string> lines;
    };
    // The expected text around the NUL characters is given with its length 3, as it would
    // otherwise end at the first of them. In the nested case -2.5e3 comes back as -2500.0, so a
    // number is written in the writer's own form. The last case has no "lines" key and keeps the
    // starting value.
    const std::vector<Case> cases = {
        {R"({"text":"  a  $<b> & \"q\" \\ \/ \b\f\n\r\t ","lines":["é","𝐀"]})",
         "  a  $<b> & \"q\" \\ / \b\f\n\r\t ",
         {"é", "𝐀"}},
        {R"({"text":"\u0000x\u0000","lines":["\u00e9\u00A0","\ud83d\ude00 \uD835\uDC00"]})",
         std::string("\0x\0", 3),
         {"é\u00a0", "😀 𝐀"}},
        {"{\"text\":\"" + longText + "\",\"lines\":[\"😀\",\"\",\" x \"]}", longText, {"😀", "", " x "}},
        {"{\"lines\":[\"" + longText + "\",\"$\",\"<&>\"],\"text\":\"after\"}",
         "after",
         {longText, "$", "<&>"}},
        // A repeated key keeps its last value.
        {R"({"text":"first","lines":["1"],"text":"last","lines":["2","3"]})", "last", {"2", "3"}},
        // A text field given an object or an array receives its JSON text, written anew.
        {R"({"text":{"a":[1,"😀 \"x\""],"a":[true,null,-2.5e3]},"lines":[]})",
         R"({"a":[true,null,-2500.0]})",
         {}},
        {R"({"text":[{"b":"\u003c/script\u003e"},[],{}]})", R"([{"b":"</script>"},[],{}])", {"keep"}},
    };
    for (const Case& c : cases)
    {
        Record r;
        ASSERT_TRUE(r.FromJsonString(c.json)) << c.json.substr(0, 60);
        EXPECT_EQ(r.text, c.text) << c.json.substr(0, 60);
        EXPECT_EQ(r.lines, c.lines) << c.json.substr(0, 60);
    }
}

// Texts nlohmann-json's reader refuses (a lone surrogate escape, bytes that are not UTF-8, a control
// character or a NUL byte inside a string, a text cut short) leave the record as it was.
TEST(DataContract, TextsThatAreNotJsonTextsChangeNothing)
{
    // The texts ending in the s suffix keep everything after their NUL. Without it they would end
    // there and be valid objects, and the test would check nothing.
    const std::vector<std::string> texts = {
        R"({"text":"\ud83d"})",
        R"({"text":"\ude00x"})",
        R"({"text":"\ud83d\u0041"})",
        "{\"text\":\"\xf0\x9f\x98\"}",
        "{\"text\":\"\xc3\"}",
        "{\"text\":\"\xed\xa0\xbd\"}",
        std::string("{\"text\":\"a\0b\"}", 13),
        "{\"text\":\"a\nb\"}",
        "{\"text\":\"abc",
        "{\"text\":\"x\"}\xff",
        // A value, then a NUL and anything at all.
        "{\"text\":\"x\"}\0"s,
        "{\"text\":\"x\"}\0{\"text\":\"$ <a> \xc3\xa9\"}"s,
        "{\"text\":\"x\"} \0\""s,
    };
    for (const std::string& text : texts)
    {
        Record r;
        EXPECT_FALSE(r.FromJsonString(text)) << text;
        EXPECT_EQ(r.text, "initial") << text;
        // The static check must agree with the reader about each of these texts.
        EXPECT_FALSE(DataContract::IsJsonText(text)) << text;
    }
}

// Reports are parsed by a fast reader where the build has one; what it does not take (it is stricter)
// is read by nlohmann-json's reader, so that every text reads as it always has: a byte order mark
// before the object, an integer beyond 64 bits (a double field takes it), a negative zero, and
// numbers at the edges of the integer kinds.
TEST(DataContract, TextsAtTheEdgesOfTheFastReaderReadAsBefore)
{
    struct Case
    {
        std::string json;
        int count;
        double ratio;
        std::string text;
    };
    // The 30-digit number fits no 64-bit integer but is read into the double field, rounded to the
    // nearest value. -9223372036854775809 is one below the smallest signed 64-bit number and is
    // read as a double too. Within the array, the largest signed and unsigned values must be
    // written back digit for digit, which a detour through double would not allow.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF{\"count\":3,\"text\":\"$<é>\"}", 3, 0.5, "$<é>"},
        {R"({"ratio":123456789012345678901234567890,"text":"😀"})", 7, 1.2345678901234568e29, "😀"},
        {R"({"count":-0,"ratio":-0.0})", 0, -0.0, "initial"},
        {R"({"count":-2147483648,"ratio":18446744073709551615})", -2147483648, 18446744073709551615.0,
         "initial"},
        {R"({"ratio":-9223372036854775809,"text":[9223372036854775807,18446744073709551615,-1]})", 7,
         -9223372036854775809.0, "[9223372036854775807,18446744073709551615,-1]"},
    };
    for (const Case& c : cases)
    {
        Record r;
        ASSERT_TRUE(r.FromJsonString(c.json)) << c.json;
        EXPECT_EQ(r.count, c.count) << c.json;
        EXPECT_DOUBLE_EQ(r.ratio, c.ratio) << c.json;
        EXPECT_EQ(r.text, c.text) << c.json;
    }
    // Numbers no double holds are refused by both.
    Record r;
    // 1e400 lies beyond the largest double, about 1.8e308, and makes the whole text invalid. That
    // differs from 1e300 for an int field, where the text is read and only the field stays as it
    // was.
    EXPECT_FALSE(r.FromJsonString(R"({"ratio":1e400})"));
    EXPECT_DOUBLE_EQ(r.ratio, 0.5);
}
