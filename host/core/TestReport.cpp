#include "vosk/TestReport.hxx"

#include "vosk/Error.hxx"
#include "vosk/UString.hxx"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{

struct ReportState
{
    std::string text;
    std::vector<std::string> open; // labels of the open structures, outermost first
    std::ofstream file;

    ReportState()
    {
        if (const char* path = std::getenv("VOSK_TEST_REPORT"); path && *path)
            file.open(path, std::ios::app);
    }
};

ReportState& State()
{
    static ReportState state;
    return state;
}

void WriteLine(const std::string& line)
{
    ReportState& state = State();
    // Two spaces for each open structure: inside two of them a line starts with four.
    std::string full(2 * state.open.size(), ' ');
    full += line;
    full += '\n';
    state.text += full;
    // Flushed line by line, so that the file is up to date even if the process then stops
    // abruptly.
    if (state.file.is_open())
        state.file << full << std::flush;
}

std::string Label(const char* label)
{
    return label ? label : "";
}

// Characters a reader cannot see: no-break space and the zero-width and direction marks.
bool IsInvisible(unsigned codePoint)
{
    return codePoint == 0xA0 || (codePoint >= 0x200B && codePoint <= 0x200F) || codePoint == 0x2028 ||
           codePoint == 0x2029 || codePoint == 0x2060 || codePoint == 0xFEFF;
}

std::string Quoted(const char* value)
{
    std::string out = "\"";
    const std::string text = value ? value : "";
    char escape[16];
    for (std::size_t i = 0; i < text.size();)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\')
        {
            out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (byte == '\n' || byte == '\t' || byte == '\r')
        {
            out += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
            ++i;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
        {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
            ++i;
            continue;
        }
        const auto [codePoint, length] = Vosk::UString::DecodeUtf8At(text, i);
        if (length == 0)
        {
            // A byte that is no part of a UTF-8 character.
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
            ++i;
            continue;
        }
        if (IsInvisible(codePoint))
        {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(codePoint));
            out += escape;
        }
        else
        {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string FormatDouble(double value, double tolerance, bool useTolerance)
{
    char buffer[64];
    // Written as a negated comparison so that a NaN tolerance also comes here. Seventeen
    // significant digits are enough to tell any two doubles apart.
    if (!useTolerance || !(tolerance > 0.0) || !std::isfinite(value))
    {
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        return buffer;
    }
    // Picks enough decimals to show the tolerance: 0.001 gives 3, 0.005 gives ceil(2.30) = 3, and
    // 10 gives -1, raised to 0. The small subtraction keeps a rounding error in log10 from turning
    // an exact 3 into 4.
    int decimals = static_cast<int>(std::ceil(-std::log10(tolerance) - 1e-9));
    decimals = decimals < 0 ? 0 : decimals > 15 ? 15 : decimals;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A value that rounds to zero prints the same whatever its sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    std::snprintf(buffer, sizeof buffer, " (tolerance %g)", tolerance);
    return text + buffer;
}

void WriteParam(const char* label, const std::string& value)
{
    WriteLine(Label(label) + " = " + value);
}

} // namespace

void JAM_test_print_struct_start(const char* label, int /*printType*/)
{
    // Written before the label is pushed, as END is written after the pop, so both stand in the
    // same column.
    WriteLine("BEGIN " + Label(label));
    State().open.push_back(Label(label));
}

void JAM_test_print_struct_end(const char* label, int /*printType*/)
{
    ReportState& state = State();
    if (state.open.empty())
    {
        ERROR_assertion_failed(__FILE__, __LINE__, "Never condition true: %s", "no structure open");
    }
    else
    {
        if (state.open.back() != Label(label))
            ERROR_assertion_failed(__FILE__, __LINE__, "Always condition false: %s",
                                   "end label == label of the open structure");
        state.open.pop_back();
    }
    WriteLine("END " + Label(label));
}

void JAM_test_print_param_string(const char* value, const char* label, int /*printType*/)
{
    WriteParam(label, Quoted(value));
}

void JAM_test_print_param_int(int value, const char* label, int /*printType*/)
{
    WriteParam(label, std::to_string(value));
}

void JAM_test_print_param_logical(bool value, const char* label, int /*printType*/)
{
    WriteParam(label, value ? "true" : "false");
}

void JAM_test_print_param_double(double value, const char* label, int /*printType*/, double tolerance,
                                 bool useTolerance)
{
    WriteParam(label, FormatDouble(value, tolerance, useTolerance));
}

namespace Vosk::TestReport
{

const std::string& Text()
{
    return State().text;
}

void Clear()
{
    // Affects the memory text and the nesting only; what is already in the file stays.
    State().text.clear();
    State().open.clear();
}

bool SetFile(const std::string& path)
{
    ReportState& state = State();
    // The old file is closed first in every case, so an empty path simply turns file output off.
    if (state.file.is_open())
        state.file.close();
    if (path.empty())
        return true;
    state.file.open(path, std::ios::app);
    return state.file.is_open();
}

} // namespace Vosk::TestReport
