#pragma once
// Windows: the host's texts are UTF-8, the system's UTF-16. Internal to the host core (Env.cpp,
// UniqueFile.cpp, FontListWindows.cpp); compiled on Windows only.
#ifdef _WIN32

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vosk::HostCore
{

// The UTF-16 form of UTF-8 text; nothing when the text is not UTF-8.
std::optional<std::wstring> Wide(std::string_view utf8);
// The UTF-8 form of UTF-16 text; empty when the system cannot convert it.
std::string Utf8(const wchar_t* text, std::size_t size);

} // namespace Vosk::HostCore

#endif
