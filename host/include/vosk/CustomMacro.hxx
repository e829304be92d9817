#pragma once
// The host's custom-macro service: the macro journal for components that record their own steps,
// and the handlers that replay them.
//
// The service exists only while a journal is active (GetCustomMacro answers null otherwise). A
// component writes records under its identifier; at playback the host hands each record back to
// the handler registered under the same identifier.

#include "vosk/UString.hxx"

#include <map>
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

    // The service while a journal is active, else null.
    static WebInterfaceCustomMacro* GetCustomMacro();
    // Starts an empty journal (forgetting handlers, records and messages) or ends it.
    static void SetJournalActive(bool active);

    // The handler is borrowed; a later handler under the same identifier replaces it.
    void SetMacroHandler(const UString& identifier, ICustomMacroHandler* handler);
    void RemoveMacroHandler(const UString& identifier);
    // The handler registered under the identifier, or null.
    ICustomMacroHandler* FindMacroHandler(const UString& identifier) const;

    void WriteMacro(const UString& identifier, const UString& record, const UString& description);
    // Tells the user about a record that could not be replayed; the last two arguments are the
    // host's and unused.
    void DisplayMessage(const UString& message, const UString& record, const void* reserved1,
                        const void* reserved2);

    const std::vector<Record>& Journal() const { return m_journal; }
    // What DisplayMessage showed, each as the message, a line break and the record.
    const std::vector<UString>& Messages() const { return m_messages; }

private:
    std::map<UString, ICustomMacroHandler*> m_handlers; // borrowed
    std::vector<Record> m_journal;
    std::vector<UString> m_messages;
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
