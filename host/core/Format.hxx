#pragma once
// printf-style formatting shared by the host core's formatting entry points (not part of the
// host's declarations).

#include <cstdarg>
#include <string>

namespace Vosk::HostCore
{

// The formatted text; args is left as the caller passed it (a copy is consumed).
std::string VFormat(const char* format, va_list args);

} // namespace Vosk::HostCore
