/*
 * Keeps a journal of macro records in memory and, once recording has started, also in a file of
 * JSON lines, and replays journals read back from such files. A file is read up to a size cap and
 * checked line by line into a list of records, which a playback hands one by one to the handler
 * registered for each identifier. Its steps run from event loop timeouts and wait while playback
 * is paused. The service and the playing flag are shared by the process: one playback runs at a
 * time, and what its steps write is not journaled.
 */
#include "vosk/CustomMacro.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/Macro.hxx"

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace
{

using Vosk::UString;
using Record = Vosk::UITools::WebInterfaceCustomMacro::Record;
using Json = nlohmann::ordered_json;

constexpr const char* kFormatName = "wysiwygui-macro-journal";
// Compared for equality when a journal is read, so raising it makes files with the former number
// unreadable.
constexpr int kFormatVersion = 1;

// Holds null until the journal is activated, so callers of GetCustomMacro() have to test the
// pointer.
std::unique_ptr<Vosk::UITools::WebInterfaceCustomMacro>& Service()
{
    static std::unique_ptr<Vosk::UITools::WebInterfaceCustomMacro> service;
    return service;
}

bool g_untaggedTracking = false;
// Set from a successful Start() until the playback finishes or is destroyed, pauses included.
bool g_playing = false;

// A JSON object within the nesting the host reads, or a discarded value.
Json ParseObject(std::string_view line)
{
    // Checks the nesting before a document is built. An array or a number passes too, so callers
    // test is_object(), which is also false for the discarded value.
    if (!Vosk::BrowserInterop::Infrastructure::Interop::DataContract::IsJsonText(line))
        return Json(Json::value_t::discarded);
    return Json::parse(line, nullptr, false);
}

std::string Dump(const Json& value)
{
    // Bytes that are not UTF-8 cannot be a JSON text's: they are written as U+FFFD.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

namespace Vosk::UITools
{

WebInterfaceCustomMacro* WebInterfaceCustomMacro::GetCustomMacro()
{
    return Service().get();
}

void WebInterfaceCustomMacro::SetJournalActive(bool active)
{
    // Activating again replaces the service with an empty one: its handlers, journal and open file
    // go with the old object, and pointers from GetCustomMacro() become invalid.
    Service() = active ? std::make_unique<WebInterfaceCustomMacro>() : nullptr;
}

// The map keeps the bare pointer and does not own the handler, so it must be removed before it is
// destroyed. A second handler for an identifier replaces the first, and null removes the entry.
void WebInterfaceCustomMacro::SetMacroHandler(const UString& identifier, ICustomMacroHandler* handler)
{
    if (handler)
        m_handlers[identifier] = handler;
    else
        m_handlers.erase(identifier);
}

void WebInterfaceCustomMacro::RemoveMacroHandler(const UString& identifier)
{
    m_handlers.erase(identifier);
}

ICustomMacroHandler* WebInterfaceCustomMacro::FindMacroHandler(const UString& identifier) const
{
    const auto it = m_handlers.find(identifier);
    return it == m_handlers.end() ? nullptr : it->second;
}

void WebInterfaceCustomMacro::WriteMacro(const UString& identifier, const UString& record,
                                         const UString& description)
{
    // A replayed step writes its record again (a replayed key is a key press of the page): keeping
    // those would record the journal a second time.
    if (g_playing)
        return;
    m_journal.push_back({identifier, record, description});
    if (!m_file.is_open())
        return;
    m_file << MacroJournal::RecordLine(m_journal.back()) << '\n';
    // Flushing after each record makes a write error show in the stream state tested next, and
    // leaves finished lines in the file if the process ends abruptly.
    m_file.flush();
    if (!m_file)
    {
        m_recordingFailure = "the journal file could not be written";
        // With the file closed, later records skip the writing and are still kept in memory.
        m_file.close();
    }
}

void WebInterfaceCustomMacro::DisplayMessage(const UString& message, const UString& record,
                                             const void* /*reserved1*/, const void* /*reserved2*/)
{
    m_messages.push_back(message + "\n" + record);
    if (m_presenter)
        m_presenter(message, record);
}

bool WebInterfaceCustomMacro::StartRecording(const std::string& path, std::string& why)
{
    StopRecording();
    m_recordingFailure.clear();
    // Truncates an existing file. Records already in memory are not copied into it: the file gets
    // the header and what is written from now on.
    m_file.open(path, std::ios::binary | std::ios::trunc);
    if (m_file.is_open())
    {
        m_file << MacroJournal::HeaderLine() << '\n';
        m_file.flush();
    }
    if (!m_file.is_open() || !m_file)
    {
        why = "the journal file \"" + path + "\" cannot be written";
        m_file.close();
        return false;
    }
    return true;
}

void WebInterfaceCustomMacro::StopRecording()
{
    if (m_file.is_open())
        m_file.close();
}

// --- the journal file --------------------------------------------------------------------------

namespace MacroJournal
{

std::string HeaderLine()
{
    Json header;
    header["format"] = kFormatName;
    header["version"] = kFormatVersion;
    return Dump(header);
}

std::string RecordLine(const Record& record)
{
    // The ordered JSON type keeps this member order. Line breaks inside a text are escaped by the
    // dump, so one record always takes one line, which the line-wise reader depends on.
    Json line;
    line["identifier"] = record.identifier.str();
    line["record"] = record.record.str();
    line["description"] = record.description.str();
    return Dump(line);
}

std::optional<Record> ParseRecordLine(std::string_view line, std::string& why)
{
    const Json value = ParseObject(line);
    if (!value.is_object())
    {
        why = "not a JSON object";
        return std::nullopt;
    }
    Record record;
    // All three members must be present as strings, though they may be empty; other members are
    // ignored.
    for (const auto& [key, text] : {std::pair<const char*, UString*>{"identifier", &record.identifier},
                                    {"record", &record.record},
                                    {"description", &record.description}})
    {
        const auto it = value.find(key);
        if (it == value.end() || !it->is_string())
        {
            why = std::string("\"") + key + "\" is not a text";
            return std::nullopt;
        }
        *text = UString(it->get<std::string>());
    }
    return record;
}

std::optional<std::vector<Record>> ParseJournal(std::string_view text, std::string& why)
{
    std::vector<Record> records;
    std::size_t number = 0;
    bool header = false;
    while (!text.empty())
    {
        // A last line without a line break is read too: for "a\nb" the first pass takes "a" and
        // leaves "b", and the second finds no break and takes the rest.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (!header)
        {
            const Json value = ParseObject(line);
            if (!value.is_object() || value.value("format", std::string()) != kFormatName)
            {
                why = "line " + std::to_string(number) + ": not a macro journal (no journal header)";
                return std::nullopt;
            }
            const auto version = value.find("version");
            // The number must be a JSON integer: 1 is accepted, while 1.0 and "1" are refused.
            if (version == value.end() || !version->is_number_integer() ||
                version->get<long long>() != kFormatVersion)
            {
                why = "line " + std::to_string(number) + ": a journal of a version this host does not read";
                return std::nullopt;
            }
            header = true;
            continue;
        }
        // Blank lines never get here, so a journal with exactly the permitted number of records
        // may still end in empty lines.
        if (records.size() == kMaxRecords)
        {
            why = "line " + std::to_string(number) + ": more than " + std::to_string(kMaxRecords) +
                  " records, the most a journal may hold";
            return std::nullopt;
        }
        std::string lineWhy;
        std::optional<Record> record = ParseRecordLine(line, lineWhy);
        if (!record)
        {
            why = "line " + std::to_string(number) + ": " + lineWhy;
            return std::nullopt;
        }
        records.push_back(std::move(*record));
    }
    if (!header)
    {
        why = "not a macro journal (the file is empty)";
        return std::nullopt;
    }
    return records;
}

std::optional<std::vector<Record>> ReadFile(const std::string& path, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        why = "the journal file \"" + path + "\" cannot be read";
        return std::nullopt;
    }
    // Read up to one byte past the cap, in blocks: a pipe or a growing file has no size to ask first.
    std::string text;
    char block[65536];
    // The last block is usually short, which sets the stream's fail state but still leaves a count
    // above zero, so its bytes are appended. The next read then yields zero and ends the loop.
    while (text.size() <= kMaxFileBytes && file.read(block, sizeof block).gcount() > 0)
        text.append(block, static_cast<std::size_t>(file.gcount()));
    if (file.bad())
    {
        why = "the journal file \"" + path + "\" cannot be read";
        return std::nullopt;
    }
    if (text.size() > kMaxFileBytes)
    {
        why = "the journal file \"" + path + "\" is larger than " + std::to_string(kMaxFileBytes >> 20) +
              " MiB, the most a journal may hold";
        return std::nullopt;
    }
    std::string parseWhy;
    auto records = ParseJournal(text, parseWhy);
    if (!records)
        why = "the journal file \"" + path + "\": " + parseWhy;
    return records;
}

} // namespace MacroJournal

// --- playback --------------------------------------------------------------------------------------

MacroPlayback::MacroPlayback(std::vector<Record> records) : m_records(std::move(records)) {}

// The timer and the resume handler both hold a bare pointer to this object, so both are withdrawn
// here. The finished callback is not called.
MacroPlayback::~MacroPlayback()
{
    if (!m_running)
        return;
    if (m_timer != 0)
        EVT_remove_timeout(m_timer);
    Vosk::Macro::SetPlaybackResumedHandler({});
    g_playing = false;
}

bool MacroPlayback::IsAnyRunning()
{
    return g_playing;
}

bool MacroPlayback::Start(std::function<void(const Summary&)> finished, AfterRecord afterRecord)
{
    // A refused start still calls the finished callback, with a default summary and before
    // returning false.
    if (m_running || g_playing || !WebInterfaceCustomMacro::GetCustomMacro())
    {
        if (finished)
            finished(Summary());
        return false;
    }
    m_finished = std::move(finished);
    m_afterRecord = std::move(afterRecord);
    m_running = true;
    g_playing = true;
    m_next = 0;
    m_summary = Summary();
    Vosk::Macro::SetPlaybackResumedHandler(
        [this]
        {
            // A pause that begins and ends between two ticks leaves this false; the timer already
            // pending then carries the playback on.
            if (!m_waitingForResume)
                return;
            m_waitingForResume = false;
            Schedule();
        });
    Schedule();
    return true;
}

int MacroPlayback::Tick(void* self)
{
    auto* playback = static_cast<MacroPlayback*>(self);
    // Cleared first so that Advance() can arm the next timeout. Nothing may touch the playback
    // after Advance(), since the finished callback may have destroyed it.
    playback->m_timer = 0;
    playback->Advance();
    return 0;
}

void MacroPlayback::Schedule()
{
    // From the event loop rather than from inside the resume, which runs in the middle of the step
    // that resumed (a script's completion, a timer, a menu being built).
    if (m_timer == 0)
        m_timer = EVT_add_timeout(&MacroPlayback::Tick, this, 0);
}

// With an after-record callback, two records take five ticks: hand the first, call back, hand the
// second, call back, finish. Without one they take three.
void MacroPlayback::Advance()
{
    if (!m_running)
        return;
    // Tested before the handed mark is cleared, so a record that caused a pause gets its
    // after-record call once playback resumes.
    if (Vosk::Macro::PlaybackPauseDepth() > 0)
    {
        m_waitingForResume = true;
        return;
    }
    if (m_recordHanded)
    {
        m_recordHanded = false;
        if (m_afterRecord)
        {
            // A token for this one wait, made before the call because the callback may continue at
            // once. Dropping it makes a second or late continuation do nothing.
            m_step = std::make_shared<int>(0);
            const std::weak_ptr<int> step = m_step;
            m_afterRecord(
                [this, step]
                {
                    // The token is tested first: it expires with the playback, and reading
                    // m_running through a destroyed object would be invalid.
                    if (!step.lock() || !m_running)
                        return;
                    m_step.reset();
                    Schedule();
                });
            return;
        }
    }
    if (m_next >= m_records.size())
    {
        Finish();
        return;
    }
    Hand(m_records[m_next++]);
    m_recordHanded = true;
    Schedule();
}

// Failed records are also counted as handed: of five records, one without a handler and one
// refused by its handler give 4 handed, 1 unhandled and 1 failed. Neither case stops the playback.
void MacroPlayback::Hand(const Record& record)
{
    WebInterfaceCustomMacro* service = WebInterfaceCustomMacro::GetCustomMacro();
    ICustomMacroHandler* handler = service ? service->FindMacroHandler(record.identifier) : nullptr;
    if (!handler)
    {
        ++m_summary.unhandled;
        if (service)
            service->DisplayMessage("No component replays the records of \"" + record.identifier + "\"",
                                    record.record, nullptr, nullptr);
        return;
    }
    ++m_summary.handed;
    if (!handler->ReplayRecord(record.record))
        ++m_summary.failed;
}

void MacroPlayback::Finish()
{
    m_running = false;
    // The flag and the resume handler are cleared before the callback runs, so the callback can
    // start another playback without having its handler removed afterwards.
    g_playing = false;
    m_step.reset();
    Vosk::Macro::SetPlaybackResumedHandler({});
    // Moved out first: the callback may destroy the playback.
    const std::function<void(const Summary&)> finished = std::move(m_finished);
    const Summary summary = m_summary;
    if (finished)
        finished(summary);
}

namespace Macro
{
Settings* GetSettings()
{
    // Built on the first call and shared by all callers, so a change made through the pointer is
    // seen by each of them.
    static Settings settings;
    return &settings;
}
} // namespace Macro

} // namespace Vosk::UITools

namespace Vosk::UIAutotestTools
{

bool GetUntaggedMTItemTrackingState()
{
    return g_untaggedTracking;
}

// One flag serves the whole process and the last call wins; code that switches it for a while
// should read the old state first and put it back.
void SetUntaggedMTItemTrackingState(bool tracking)
{
    g_untaggedTracking = tracking;
}

} // namespace Vosk::UIAutotestTools
