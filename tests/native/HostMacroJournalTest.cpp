// The host's macro journal: its file (records carried exactly, recorded as they come, refused when
// unreadable) and its playback (one record at a time to the handler of its identifier, waiting while
// playback is paused, messages for records nobody replays).

#include "PortableTestSupport.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/EVT.hxx"
#include "vosk/Macro.hxx"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vosk::UString;
using Vosk::UITools::MacroPlayback;
using Vosk::UITools::WebInterfaceCustomMacro;
namespace MacroJournal = Vosk::UITools::MacroJournal;
using Record = WebInterfaceCustomMacro::Record;

// Binary mode keeps line ends as the bytes on disk, so a stray CR would show in a comparison. A
// file that cannot be opened gives an empty string here, not an error.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string TempPath(const char* name)
{
    return std::string(testing::TempDir()) + "/" + name + "-" + std::to_string(TestSupport::ProcessId());
}

// Round trip: each text fills all three fields of a record, goes through RecordLine and must come
// back equal from ParseRecordLine. The line itself may hold no raw CR or LF, because a journal is
// read line by line and a break inside a record would cut it in two.
TEST(MacroJournalFile, RecordsAreCarriedExactly)
{
    // The text with a NUL is built with an explicit length of 3; from the bare literal the string
    // would end at the NUL and hold only "a".
    const std::vector<std::string> texts = {
        "",
        "APP_TEXT LINE(1) [  leading, trailing  and   runs  ]",
        "APP_TEXT LINE(2) +[\\back\\slashes\\]\\",
        "[brackets] ] [ {braces} \"quotes\" 'single'",
        "$$ $< $> < > & &amp; <script>alert(1)</script>",
        "é à ü ñ 😀 𝐀 \u200B \u00A0",
        "tab\there, CR\rand LF\nand NUL",
        std::string("a\0b", 3),
        "\x01\x1f\x7f",
    };
    for (const std::string& text : texts)
    {
        const Record record{UString(text), UString(text), UString(text)};
        const std::string line = MacroJournal::RecordLine(record);
        EXPECT_EQ(line.find('\n'), std::string::npos) << text;
        EXPECT_EQ(line.find('\r'), std::string::npos) << text;
        std::string why;
        const auto back = MacroJournal::ParseRecordLine(line, why);
        ASSERT_TRUE(back.has_value()) << text << ": " << why;
        EXPECT_EQ(*back, record) << line;
    }
    // Bytes that are not UTF-8 cannot be in a JSON text: they come back as U+FFFD.
    std::string why;
    // The literal is split after \xFF because a hex escape takes in each hex digit that follows,
    // and b is one. The same goes for \xBD in the expected text, where the single bad byte has
    // become the three bytes of U+FFFD.
    const auto bad = MacroJournal::ParseRecordLine(MacroJournal::RecordLine({"id",
                                                                             "a\xFF"
                                                                             "b",
                                                                             ""}),
                                                   why);
    ASSERT_TRUE(bad.has_value()) << why;
    EXPECT_EQ(bad->record, UString("a\xEF\xBF\xBD"
                                   "b"));
}

TEST(MacroJournalFile, UnreadableJournalsAreRefusedNamingTheLine)
{
    const std::string header = MacroJournal::HeaderLine();
    const std::string good = MacroJournal::RecordLine({"ID", "KEYBOARD 65 0 0 0 0 0", "\"a\" Pressed"});
    struct Case
    {
        const char* name;
        std::string text;
        std::string why; // empty: readable
        // Compared only when the journal was read; the refused cases leave it at 0.
        std::size_t records;
    };
    // In the second case the empty line and the line of two spaces add no record, which leaves 2.
    // Blank lines are still no excuse for a missing header: the empty text and a text that starts
    // with a record are both refused. The NUL is added as a one-character string, since a literal
    // would end at it.
    const std::vector<Case> cases = {
        {"header and one record", header + "\n" + good + "\n", "", 1},
        {"no final line break, CR LF line ends, blank lines", header + "\r\n\r\n" + good + "\r\n  \n" + good,
         "", 2},
        {"header only", header + "\n", "", 0},
        {"empty", "", "not a macro journal (the file is empty)", 0},
        {"no header", good + "\n", "line 1: not a macro journal (no journal header)", 0},
        {"another version",
         R"({"format":"wysiwygui-macro-journal","version":2})"
         "\n" +
             good,
         "line 1: a journal of a version this host does not read", 0},
        {"a line that is not JSON", header + "\n" + good + "\nKEYBOARD 65 0 0 0 0 0\n",
         "line 3: not a JSON object", 0},
        {"a record without its description", header + "\n" + R"({"identifier":"ID","record":"x"})",
         "line 2: \"description\" is not a text", 0},
        {"a number for a text", header + "\n" + R"({"identifier":1,"record":"x","description":""})",
         "line 2: \"identifier\" is not a text", 0},
        {"a record followed by a NUL and more", header + "\n" + good + std::string(1, '\0') + "\"$ <a>",
         "line 2: not a JSON object", 0},
        {"nesting too deep", header + "\n" + std::string(5000, '[') + std::string(5000, ']'),
         "line 2: not a JSON object", 0},
    };
    for (const Case& c : cases)
    {
        std::string why;
        const auto records = MacroJournal::ParseJournal(c.text, why);
        // The branch below follows what the parser returned, not what the case expects, so a wrong
        // verdict is reported here and the count or message is still compared after it.
        EXPECT_EQ(records.has_value(), c.why.empty()) << c.name;
        if (records)
            EXPECT_EQ(records->size(), c.records) << c.name;
        else
            EXPECT_EQ(why, c.why) << c.name;
    }
    std::string why;
    EXPECT_FALSE(MacroJournal::ReadFile(TempPath("no-such-journal"), why));
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
}

TEST(MacroJournalFile, JournalsBeyondTheCapAreRefusedWithAMessage)
{
    const std::string header = MacroJournal::HeaderLine();
    const std::string good = MacroJournal::RecordLine({"ID", "KEYBOARD 65 0 0 0 0 0", ""}) + "\n";
    std::string most = header + "\n";
    for (std::size_t i = 0; i < MacroJournal::kMaxRecords; ++i)
        most += good;
    std::string why;
    const auto records = MacroJournal::ParseJournal(most, why);
    ASSERT_TRUE(records.has_value()) << why;
    EXPECT_EQ(records->size(), MacroJournal::kMaxRecords);
    EXPECT_FALSE(MacroJournal::ParseJournal(most + good, why));
    EXPECT_EQ(why, "line " + std::to_string(MacroJournal::kMaxRecords + 2) + ": more than " +
                       std::to_string(MacroJournal::kMaxRecords) + " records, the most a journal may hold");

    // A file one byte over the cap (blank lines after the header, which alone would be read) is not
    // read; one at the cap is.
    const std::string path = TempPath("large-journal");
    const std::string atCap =
        header + "\n" + std::string(MacroJournal::kMaxFileBytes - header.size() - 1, '\n');
    for (const bool over : {false, true})
    {
        SCOPED_TRACE(over ? "over the cap" : "at the cap");
        std::ofstream(path, std::ios::binary) << atCap << (over ? "\n" : "");
        std::string fileWhy;
        const auto read = MacroJournal::ReadFile(path, fileWhy);
        EXPECT_EQ(read.has_value(), !over) << fileWhy;
        if (over)
        {
            EXPECT_EQ(fileWhy,
                      "the journal file \"" + path + "\" is larger than 16 MiB, the most a journal may hold");
        }
    }
    std::remove(path.c_str());
}

// The file takes records only between StartRecording and StopRecording, while the journal in
// memory takes them as long as it is active. Three records are written here: the file must hold
// the first two and the memory all three.
TEST(MacroJournalFile, RecordingWritesEachRecordAsItComes)
{
    WebInterfaceCustomMacro::SetJournalActive(true);
    WebInterfaceCustomMacro* macro = WebInterfaceCustomMacro::GetCustomMacro();
    const std::string path = TempPath("journal-recording");
    std::string why;
    ASSERT_TRUE(macro->StartRecording(path, why)) << why;
    EXPECT_TRUE(macro->IsRecording());
    // The header is on disk before any record, so a recording that ends without one is still a
    // readable journal with no records.
    EXPECT_EQ(ReadWhole(path), MacroJournal::HeaderLine() + "\n");
    const Record first{"ID", "APP_TEXT LINE(1) [ a\\ ]", ""};
    const Record second{"OTHER", "SELECTION 1 0 1 3", "Range"};
    macro->WriteMacro(first.identifier, first.record, first.description);
    // Written through before the recording ends.
    EXPECT_EQ(ReadWhole(path), MacroJournal::HeaderLine() + "\n" + MacroJournal::RecordLine(first) + "\n");
    macro->WriteMacro(second.identifier, second.record, second.description);
    macro->StopRecording();
    // Must be absent from the file read next, yet it counts as the third record in memory.
    macro->WriteMacro("ID", "after the end", "");
    const auto records = MacroJournal::ReadFile(path, why);
    ASSERT_TRUE(records.has_value()) << why;
    EXPECT_EQ(*records, (std::vector<Record>{first, second}));
    EXPECT_EQ(macro->Journal().size(), 3u) << "the journal in memory keeps everything";
    EXPECT_TRUE(macro->RecordingFailure().empty());

    // The parent directory does not exist, so the file cannot be created. A refused start must
    // also leave the macro in the state of not recording.
    EXPECT_FALSE(macro->StartRecording(TempPath("no-such-dir") + "/journal", why));
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
    EXPECT_FALSE(macro->IsRecording());
    std::remove(path.c_str());
    // The switch is static, so it would stay on for later tests in the same process.
    WebInterfaceCustomMacro::SetJournalActive(false);
}

// A handler that notes every record and, for records starting with "PAUSE", pauses playback until
// the test resumes it.
class NotingHandler : public Vosk::UITools::ICustomMacroHandler
{
public:
    // Holds a reference to the caller's list, which must outlive the handler. Two handlers can
    // share one list, and it then shows the order of records across both.
    explicit NotingHandler(std::vector<std::string>& seen, std::string name)
        : m_seen(seen), m_name(std::move(name))
    {
    }
    // The result tells playback whether the record was replayed. Only the exact text "FAIL" gives
    // false; a record that pauses still counts as replayed.
    bool ReplayRecord(const UString& record) override
    {
        m_seen.push_back(m_name + ": " + record.str());
        // Its own steps write records too; playback does not keep them.
        WebInterfaceCustomMacro::GetCustomMacro()->WriteMacro("ID", "echo of " + record, "");
        // Records shorter than five characters are fine here: substr cuts the count at the end, so
        // "b" simply compares unequal.
        if (record.view().substr(0, 5) == "PAUSE")
            MACRO_pause_playback();
        return record.view() != "FAIL";
    }

private:
    std::vector<std::string>& m_seen;
    std::string m_name;
};

// Gives each playback test an active journal and two handlers, registered as "ID" and "TWO", that
// note their records in one list.
class MacroPlaybackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Timeouts left over from an earlier test run out here, before this test's handlers are
        // registered, so they cannot add to its list.
        Vosk::EVT::AdvanceManualClock(1000);
        Vosk::Macro::ResetPlaybackCounts();
        WebInterfaceCustomMacro::SetJournalActive(true);
        macro = WebInterfaceCustomMacro::GetCustomMacro();
        // The handlers are members of the fixture and only their addresses are passed on, so no
        // record may be replayed to them after the fixture is gone.
        macro->SetMacroHandler("ID", &one);
        macro->SetMacroHandler("TWO", &two);
    }
    // Runs before the members are destroyed, so whatever still falls due in this step finds both
    // handlers alive.
    void TearDown() override
    {
        Vosk::EVT::AdvanceManualClock(1000);
        Vosk::Macro::ResetPlaybackCounts();
        WebInterfaceCustomMacro::SetJournalActive(false);
    }
    std::vector<std::string> seen;
    // Both refer to seen, which is therefore declared before them: members are built in order and
    // destroyed in reverse.
    NotingHandler one{seen, "one"}, two{seen, "two"};
    WebInterfaceCustomMacro* macro = nullptr;
};

// Follows one playback through its steps: Start hands out nothing, the first turn of the event
// loop gives two records, the pause made by the second holds back the third, and after the resume
// another turn gives that one and finishes.
TEST_F(MacroPlaybackTest, RecordsGoToTheirHandlersOneAtATimeWaitingWhilePaused)
{
    // Taken before the playback exists, so the comparison during the pause holds whatever else was
    // pending.
    const std::size_t timers = Vosk::EVT::PendingTimeouts();
    MacroPlayback playback({{"ID", "first", ""}, {"TWO", "PAUSE second", ""}, {"ID", "third", ""}});
    std::vector<MacroPlayback::Summary> finished;
    ASSERT_TRUE(playback.Start([&](const MacroPlayback::Summary& s) { finished.push_back(s); }));
    EXPECT_TRUE(MacroPlayback::IsAnyRunning());
    EXPECT_TRUE(seen.empty()) << "records are handed from the event loop, not from Start";
    // Moving the clock by 0 runs what is already due. One call covers two records because "first"
    // does not pause, so playback goes straight on until "PAUSE second" holds it.
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"one: first", "two: PAUSE second"}));
    Vosk::EVT::AdvanceManualClock(10000);
    EXPECT_EQ(seen.size(), 2u) << "paused: the third record waits, however long";
    EXPECT_EQ(Vosk::EVT::PendingTimeouts(), timers) << "waiting schedules nothing";
    MACRO_resume_playback();
    EXPECT_EQ(seen.size(), 2u) << "the next record comes from the event loop, not from inside the resume";
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"one: first", "two: PAUSE second", "one: third"}));
    // Comparing the whole vector also proves that the finish callback ran exactly once.
    EXPECT_EQ(finished, (std::vector<MacroPlayback::Summary>{{3, 0, 0}}));
    EXPECT_FALSE(MacroPlayback::IsAnyRunning());
    EXPECT_TRUE(macro->Journal().empty()) << "records written during playback are not kept";
    EXPECT_TRUE(macro->Messages().empty());
}

// Neither a failed record nor one without a handler stops playback: "last" is still replayed. Only
// the unknown identifier produces a message; the failure shows in the summary alone.
TEST_F(MacroPlaybackTest, UnknownIdentifiersAndFailuresAreCountedAndShown)
{
    std::vector<std::string> shown;
    macro->SetMessagePresenter([&](const UString& m, const UString& r)
                               { shown.push_back(m.str() + " | " + r.str()); });
    MacroPlayback playback(
        {{"ID", "FAIL", ""}, {"NOBODY", "KEYBOARD 65 0 0 0 0 0", ""}, {"TWO", "last", ""}});
    MacroPlayback::Summary summary;
    ASSERT_TRUE(playback.Start([&](const MacroPlayback::Summary& s) { summary = s; }));
    Vosk::EVT::AdvanceManualClock(0);
    // Two records reached a handler, one of them failed, and one had no handler. The failed record
    // is in the first number as well, so the three numbers add up to 4 for 3 records.
    EXPECT_EQ(summary, (MacroPlayback::Summary{2, 1, 1}));
    EXPECT_EQ(seen, (std::vector<std::string>{"one: FAIL", "two: last"}));
    EXPECT_EQ(shown, std::vector<std::string>{
                         "No component replays the records of \"NOBODY\" | KEYBOARD 65 0 0 0 0 0"});
    EXPECT_EQ(macro->Messages().size(), 1u);
}

// The second argument of Start is called after each record with a function that lets playback go
// on. The order for a record is: handler, end of its pause, this callback, the host's answer, next
// record. It is called after the last record too, and the finish waits for that answer.
TEST_F(MacroPlaybackTest, TheHostSaysWhenToGoOnAfterEachRecord)
{
    MacroPlayback playback({{"ID", "PAUSE a", ""}, {"ID", "b", ""}});
    std::vector<std::function<void()>> nexts;
    bool finished = false;
    ASSERT_TRUE(playback.Start([&](const MacroPlayback::Summary&) { finished = true; },
                               [&](std::function<void()> next) { nexts.push_back(std::move(next)); }));
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(nexts.empty()) << "asked only once the record's pause is over";
    MACRO_resume_playback();
    Vosk::EVT::AdvanceManualClock(0);
    ASSERT_EQ(nexts.size(), 1u);
    EXPECT_EQ(seen.size(), 1u) << "waits for the host";
    nexts[0]();
    // If it counted, playback could run past "b" without waiting for the host, and finished would
    // already be true below.
    nexts[0](); // a second call does nothing
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(nexts.size(), 2u);
    EXPECT_FALSE(finished);
    nexts[1]();
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(seen, (std::vector<std::string>{"one: PAUSE a", "one: b"}));
}

// Covers playbacks that do not run to their end: one refused because another is running, one
// destroyed while paused, and one refused because the journal is off.
TEST_F(MacroPlaybackTest, OnePlaybackAtATimeAndAStoppedOneLeavesNothingBehind)
{
    {
        MacroPlayback first({{"ID", "PAUSE a", ""}, {"ID", "b", ""}});
        ASSERT_TRUE(first.Start({}));
        MacroPlayback second({{"ID", "x", ""}});
        bool told = false;
        // A refused Start returns false and still calls the finish callback at once, with an empty
        // summary, so code that waits for the callback is not left hanging.
        EXPECT_FALSE(
            second.Start([&](const MacroPlayback::Summary& s) { told = s == MacroPlayback::Summary(); }));
        EXPECT_TRUE(told);
        Vosk::EVT::AdvanceManualClock(0);
        EXPECT_EQ(seen, std::vector<std::string>{"one: PAUSE a"});
    } // the first stops while paused
    EXPECT_FALSE(MacroPlayback::IsAnyRunning());
    // The resume comes after the playback is gone and must not revive it: "b" never reaches its
    // handler, so seen stays at one entry.
    MACRO_resume_playback();
    Vosk::EVT::AdvanceManualClock(0);
    EXPECT_EQ(seen.size(), 1u);
    // The handler's echo of "PAUSE a" was dropped during playback. A size of exactly 1 shows both
    // that and that records are kept again once the playback has ended.
    macro->WriteMacro("ID", "kept again", "");
    EXPECT_EQ(macro->Journal().size(), 1u);

    WebInterfaceCustomMacro::SetJournalActive(false);
    MacroPlayback none({{"ID", "x", ""}});
    EXPECT_FALSE(none.Start({}));
}

} // namespace
