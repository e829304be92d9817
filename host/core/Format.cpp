/*
 * Formats printf-style arguments into a string of exactly the needed length, measuring first and
 * writing second, each time from a copy because vsnprintf uses up the list it is given.
 */
#include "Format.hxx"

#include <cstdio>

namespace Vosk::HostCore
{

std::string VFormat(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (needed > 0)
    {
        va_list write;
        va_copy(write, args);
        // The extra byte holds the terminating zero and is cut off again below.
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, write);
        va_end(write);
        text.resize(static_cast<std::size_t>(needed));
    }
    return text;
}

} // namespace Vosk::HostCore
