/*
 * Turns the JSON payload of a script error into one assertion report followed by a framed group of
 * log lines. The payload is read into a short-lived contract object, whose registered fields
 * receive the values by key.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGErrorEventHandler.hxx"

#include "vosk/DataContract.hxx"
#include "vosk/Error.hxx"

#include <string>

namespace Vosk::AnnotUI
{

namespace
{

class ErrorDataJsonParser : public BrowserInterop::Infrastructure::Interop::DataContract
{
public:
    std::string name;
    std::string message;
    std::string trackBack; // the script error's stack

protected:
    void RegisterFields() override
    {
        RegisterField("name", name);
        RegisterField("message", message);
        RegisterField("trackBack", trackBack);
    }
};

} // namespace

bool WYSIWYGErrorEventHandler::ProcessEvent()
{
    // With an empty payload or a checking level below 1 the event still counts as handled, but
    // nothing is parsed or logged.
    if (m_eventData.empty() || MACH__checking_level < 1)
        return true;
    ErrorDataJsonParser parsed;
    parsed.FromJsonString(m_eventData.view());
    // The page's error is one of the host's own broken assumptions: it is reported as one.
    ERROR_assertion_failed(__FILE__, __LINE__, "%s", parsed.message.c_str());
    ERROR_lprintf("*** WYSIWYG JS Error Log Starts ***\n");
    // The page's texts are passed as "%s" arguments, so a percent sign in them is not read as a
    // format.
    ERROR_lprintf("Name : %s\n", parsed.name.c_str());
    ERROR_lprintf("Message : %s\n", parsed.message.c_str());
    ERROR_lprintf("TraceBack : %s\n", parsed.trackBack.c_str());
    ERROR_lprintf("*** WYSIWYG JS Error Log Ends ***\n");
    return true;
}

} // namespace Vosk::AnnotUI
