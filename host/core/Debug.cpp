/*
 * Keeps debug flags and the text of a listing window in one process-wide state, built on first use
 * with its flags taken from an environment variable. Printing formats its arguments and appends
 * the result to the listing, with a copy to standard error while echo is on. The open mark is only
 * recorded: text is collected whether or not it is set.
 */
#include "vosk/Debug.hxx"

#include "Format.hxx"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>

namespace
{

struct DebugState
{
    std::set<std::string> flags;
    std::string listing;
    bool listingOpen = false;
    bool echo = false;

    DebugState()
    {
        // The value is split at commas and each part loses its outer spaces, so " a, b c ,," gives
        // the flags "a" and "b c"; blank parts are dropped.
        if (const char* names = std::getenv("VOSK_RDEBUG_FLAGS"))
        {
            std::stringstream in(names);
            std::string name;
            while (std::getline(in, name, ','))
            {
                const auto first = name.find_first_not_of(' ');
                const auto last = name.find_last_not_of(' ');
                if (first != std::string::npos)
                    flags.insert(name.substr(first, last - first + 1));
            }
        }
    }
};

DebugState& State()
{
    static DebugState state;
    return state;
}

} // namespace

bool RDEBUG__enabled()
{
    return !State().flags.empty();
}

int RDEBUG_ask_flag(const char* name, bool /*quiet*/)
{
    return name && State().flags.count(name) ? 1 : 0;
}

void RDEBUG_set_flag(const char* name, bool on)
{
    if (!name)
        return;
    if (on)
        State().flags.insert(name);
    else
        State().flags.erase(name);
}

bool LISTUI_ask_uf_lwin_open()
{
    return State().listingOpen;
}

void BASE_LISTWIN_open_device()
{
    State().listingOpen = true;
}

void listUIprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Vosk::HostCore::VFormat(format, args);
    va_end(args);
    State().listing += text;
    if (State().echo)
        std::cerr << text;
}

namespace Vosk::ListingWindow
{

const std::string& Text()
{
    return State().listing;
}

void Clear()
{
    State().listing.clear();
}

void SetEcho(bool echo)
{
    State().echo = echo;
}

} // namespace Vosk::ListingWindow
