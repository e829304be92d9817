#pragma once
// The host's custom-macro service: the macro journal for components that record their own steps,
// and the handlers that replay them.
//
// The service exists only while a journal is active (GetCustomMacro answers null otherwise). A
// component writes records under its identifier; at playback the host hands each record back to
// the handler registered under the same identifier.
//
// Records written while no playback runs are kept in memory (Journal) and, while a journal file is
// being recorded, appended to that file as they come. A journal file (docs/macro-journal.md) is
// played back by MacroPlayback: one record at a time, each once the host's playback is no longer
// paused (MACRO_pause_playback), on the host's event loop.

#include "vosk/EVT.hxx"
#include "vosk/UString.hxx"

#include <cstddef>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vosk::UITools
{

// Replays one journal record of its component; true when it succeeded.
class ICustomMacroHandler
{
public:
    virtual ~ICustomMacroHandler() = default;
    virtual bool ReplayRecord(const UString& record) = 0;
};

class WebInterfaceCustomMacro
{
public:
    struct Record
    {
        UString identifier, record, description;
        friend bool operator==(const Record&, const Record&) = default;
    };
    // What a message shown during playback says: the message and the record it is about.
    using MessagePresenter = std::function<void(const UString& message, const UString& record)>;

    // The service while a journal is active, else null.
    static WebInterfaceCustomMacro* GetCustomMacro();
    // Starts an empty journal (forgetting handlers, records, messages and any journal file being
    // recorded) or ends it.
    static void SetJournalActive(bool active);

    // The handler is borrowed; a later handler under the same identifier replaces it.
    void SetMacroHandler(const UString& identifier, ICustomMacroHandler* handler);
    void RemoveMacroHandler(const UString& identifier);
    // The handler registered under the identifier, or null.
    ICustomMacroHandler* FindMacroHandler(const UString& identifier) const;

    // Keeps the record, and appends it to the journal file being recorded; while a playback runs the
    // records are the replayed steps' own and are not kept.
    void WriteMacro(const UString& identifier, const UString& record, const UString& description);
    // Tells the user about a record that could not be replayed; the last two arguments are the
    // host's and unused.
    void DisplayMessage(const UString& message, const UString& record, const void* reserved1,
                        const void* reserved2);
    // Shows DisplayMessage's messages as they come (besides keeping them); empty removes it.
    void SetMessagePresenter(MessagePresenter presenter) { m_presenter = std::move(presenter); }

    const std::vector<Record>& Journal() const { return m_journal; }
    // What DisplayMessage showed, each as the message, a line break and the record.
    const std::vector<UString>& Messages() const { return m_messages; }

    // Records every record written from now on into the file (created, or emptied, with the
    // journal's header first), one line each, written through at once. False (why says so) when the
    // file cannot be written. A recording already running ends first.
    bool StartRecording(const std::string& path, std::string& why);
    // Ends the recording; the file keeps what was written.
    void StopRecording();
    bool IsRecording() const { return m_file.is_open(); }
    // Why the recording stopped early (a write failed); empty while it goes well.
    const std::string& RecordingFailure() const { return m_recordingFailure; }

private:
    std::map<UString, ICustomMacroHandler*> m_handlers; // borrowed
    std::vector<Record> m_journal;
    std::vector<UString> m_messages;
    MessagePresenter m_presenter;
    std::ofstream m_file;
    std::string m_recordingFailure;
};

// The journal file's text (docs/macro-journal.md): a header line, then one JSON object per record.
namespace MacroJournal
{
// The first line of every journal file.
std::string HeaderLine();
// One record as its line (no line break): every text carried exactly, bytes that are not UTF-8 as
// U+FFFD.
std::string RecordLine(const WebInterfaceCustomMacro::Record& record);
// The record a line holds; nothing (why says so) when the line is not a record.
std::optional<WebInterfaceCustomMacro::Record> ParseRecordLine(std::string_view line, std::string& why);
// The most a journal holds: a file of more bytes, or a text of more records, is not read (why says
// so), so that a journal nobody could have recorded by hand cannot take the host's memory.
constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;
constexpr std::size_t kMaxRecords = 100000;
// The records of a journal's text; nothing (why names the line) when the text is not a journal or
// holds more than kMaxRecords records.
std::optional<std::vector<WebInterfaceCustomMacro::Record>> ParseJournal(std::string_view text,
                                                                         std::string& why);
// The records of a journal file; nothing (why says so) when it cannot be read, is larger than
// kMaxFileBytes (found before the bytes after the cap are read) or is not a journal.
std::optional<std::vector<WebInterfaceCustomMacro::Record>> ReadFile(const std::string& path,
                                                                     std::string& why);
} // namespace MacroJournal

// Plays records into the handlers registered for their identifiers, one at a time, on the host's
// event loop: a record is handed over once the host's playback is not paused, and the next one only
// after the handler's pauses have all been resumed. Nothing polls: the playback waits for the
// resume (Vosk::Macro::SetPlaybackResumedHandler) and goes on from a timeout of 0. One playback
// runs at a time; while it runs, written records are not kept.
class MacroPlayback
{
public:
    struct Summary
    {
        std::size_t handed = 0;    // records handed to a handler
        std::size_t failed = 0;    // of those, records the handler could not replay
        std::size_t unhandled = 0; // records no handler was registered for (a message says so)
        friend bool operator==(const Summary&, const Summary&) = default;
    };
    // Called after each record once its pauses were resumed; playback goes on when the host calls
    // next (at once, or later: once its window has settled). Calling next again does nothing.
    using AfterRecord = std::function<void(std::function<void()> next)>;

    explicit MacroPlayback(std::vector<WebInterfaceCustomMacro::Record> records);
    // Stops a playback still running (finished is not called).
    ~MacroPlayback();
    MacroPlayback(const MacroPlayback&) = delete;
    MacroPlayback& operator=(const MacroPlayback&) = delete;

    // Starts; finished is called once, from the event loop, when every record was handed over, or
    // at once with an empty summary when another playback runs or no journal is active (false then).
    bool Start(std::function<void(const Summary&)> finished, AfterRecord afterRecord = {});
    bool IsRunning() const { return m_running; }
    const Summary& Progress() const { return m_summary; }

    // True while any playback runs.
    static bool IsAnyRunning();

private:
    static int Tick(void* self);
    void Schedule();
    void Advance();
    void Hand(const WebInterfaceCustomMacro::Record& record);
    void Finish();

    std::vector<WebInterfaceCustomMacro::Record> m_records;
    std::size_t m_next = 0;
    bool m_running = false;
    bool m_recordHanded = false; // the last record is out; its pauses are not known to be over
    bool m_waitingForResume = false;
    EVT_timeout_id_t m_timer = 0;
    std::shared_ptr<int> m_step; // the host's next() acts only for the step it was given for
    Summary m_summary;
    std::function<void(const Summary&)> m_finished;
    AfterRecord m_afterRecord;
};

namespace Macro
{
// The host's macro settings.
class Settings
{
public:
    // True when components are known in the journal by their component identifier rather than
    // by the dialog's item identifier.
    bool UseComponentIdentifiers() const { return m_useComponentIdentifiers; }
    void SetUseComponentIdentifiers(bool use) { m_useComponentIdentifiers = use; }

private:
    bool m_useComponentIdentifiers = false;
};
// The process's settings; never null.
Settings* GetSettings();
} // namespace Macro

} // namespace Vosk::UITools

namespace Vosk::UIAutotestTools
{
// True while the host's test tools track dialog items that have no macro identifier.
bool GetUntaggedMTItemTrackingState();
void SetUntaggedMTItemTrackingState(bool tracking);
} // namespace Vosk::UIAutotestTools
