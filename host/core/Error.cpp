/*
 * Collects failed assertions and log lines in two process-wide lists that callers can read and
 * clear. A failed assertion is printed and stored, and the call returns; a raised error is logged
 * and then thrown as a HostError. The lists have no lock of their own.
 */
#include "vosk/Error.hxx"

#include "Format.hxx"
#include "vosk/UString.hxx"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{

// Being local to the function, the list is built on first use, so it is ready even for an
// assertion that fails during static initialization.
std::vector<Vosk::Error::ReportedAssertion>& Assertions()
{
    static std::vector<Vosk::Error::ReportedAssertion> assertions;
    return assertions;
}

std::vector<std::string>& Log()
{
    static std::vector<std::string> lines;
    return lines;
}

int InitialCheckingLevel()
{
    // Read once at program start; text that does not begin with a number gives 0.
    const char* level = std::getenv("VOSK_CHECKING_LEVEL");
    return level ? std::atoi(level) : 0;
}

} // namespace

int MACH__checking_level = InitialCheckingLevel();

void ERROR_assertion_failed(const char* source, int line, const char* format, const char* expression)
{
    Vosk::Error::ReportedAssertion a;
    a.source = source ? source : "";
    a.line = line;
    a.format = format ? format : "";
    a.expression = expression ? expression : "";
    // The format has exactly one %s, the expression; anything else is printed as it stands.
    const auto at = a.format.find("%s");
    // Plain text replacement, so a percent sign in the expression is not read as a conversion:
    // "Failed: %s" with "x > 0" gives "Failed: x > 0".
    a.message =
        at == std::string::npos ? a.format : a.format.substr(0, at) + a.expression + a.format.substr(at + 2);
    std::cerr << a.source << ':' << a.line << ": " << a.message << '\n';
    Assertions().push_back(std::move(a));
}

void ERROR_raise(const char* source, int line, int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = Vosk::HostCore::VFormat(format, args);
    va_end(args);
    // Logged before the throw, so the line remains even if a caller swallows the exception, which
    // is given the code and message but not the source position.
    Log().push_back(std::string(source ? source : "") + ":" + std::to_string(line) + ": error " +
                    std::to_string(code) + ": " + message);
    throw Vosk::Error::HostError(code, message);
}

void ERROR_lprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log().push_back(Vosk::HostCore::VFormat(format, args));
    va_end(args);
}

namespace Vosk::Error
{

// Returns the live list, not a snapshot: later failures or a clear change it and can invalidate
// references to its elements.
const std::vector<ReportedAssertion>& ReportedAssertions()
{
    return Assertions();
}

void ClearReportedAssertions()
{
    Assertions().clear();
}

const std::vector<std::string>& LogLines()
{
    return Log();
}

void ClearLogLines()
{
    Log().clear();
}

} // namespace Vosk::Error
