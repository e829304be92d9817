#pragma once
// What the native tests need of the system that POSIX and Windows spell differently: environment
// variables, fresh scratch directories, the process id.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#ifndef NOMINMAX // the C++ library may have defined it
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace TestSupport
{

#ifdef _WIN32
// The UTF-16 form of UTF-8 text, as Windows takes names and values.
inline std::wstring Wide(const char* text)
{
    const int size = static_cast<int>(std::char_traits<char>::length(text));
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int length = size ? ::MultiByteToWideChar(CP_UTF8, 0, text, size, wide.data(), size) : 0;
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}
#endif

// Sets the environment variable for this process (an empty value too, where the system keeps one).
inline void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    // Both the C runtime's copy and the process's environment; an empty value removes the variable.
    ::_wputenv_s(Wide(name).c_str(), Wide(value).c_str());
#else
    ::setenv(name, value, 1);
#endif
}

inline void UnsetEnvironment(const char* name)
{
#ifdef _WIN32
    ::_wputenv_s(Wide(name).c_str(), L"");
#else
    ::unsetenv(name);
#endif
}

inline int ProcessId()
{
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// A new directory under the system's temporary directory, named prefix and a random part; empty when
// none could be made.
inline std::filesystem::path MakeScratchDirectory(const std::string& prefix)
{
#ifdef _WIN32
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random() % 1000000000));
        std::error_code error;
        // create_directory answers false for a directory that is there already: another name then.
        if (std::filesystem::create_directory(path, error))
            return path;
    }
    return {};
#else
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
#endif
}

} // namespace TestSupport
