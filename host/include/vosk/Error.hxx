#pragma once
// Host assertions and errors.
//
// ERROR_assertion_failed reports a broken assumption and returns: the caller goes on safely.
// ERROR_raise does not return: it throws Vosk::Error::HostError with the code and the message.

#include "vosk/PrintfFormat.hxx"

#include <stdexcept>
#include <string>
#include <vector>

void ERROR_assertion_failed(const char* source, int line, const char* format, const char* expression);
[[noreturn]] void ERROR_raise(const char* source, int line, int code, const char* format, ...)
    VOSK_PRINTF_FORMAT(4, 5);
// One line in the host's error log.
void ERROR_lprintf(const char* format, ...) VOSK_PRINTF_FORMAT(1, 2);

// The host's checking level: 0 in production, 1 or more turns on extra checks and reports. Read from
// the environment variable VOSK_CHECKING_LEVEL at load (0 when unset); tests set it directly.
extern int MACH__checking_level;

namespace Vosk::Error
{

class HostError : public std::runtime_error
{
public:
    HostError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

struct ReportedAssertion
{
    std::string source;
    int line = 0;
    std::string format;
    std::string expression;
    std::string message; // format with the expression filled in
};

// What ERROR_assertion_failed reported since the last clear, in order.
const std::vector<ReportedAssertion>& ReportedAssertions();
void ClearReportedAssertions();

// Lines written with ERROR_lprintf since the last clear.
const std::vector<std::string>& LogLines();
void ClearLogLines();

} // namespace Vosk::Error
