#include "vosk/Env.hxx"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#ifdef _WIN32
#include "WindowsText.hxx"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX // the C++ library may have defined it
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

std::mutex& OverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hold OverrideMutex for as long as the returned reference is in use.
std::optional<std::string>& TemporaryDirectoryOverride()
{
    static std::optional<std::string> directory;
    return directory;
}

bool IsUnreservedOrSeparator(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Works byte by byte, so a UTF-8 character gives one escape for each of its bytes: a space becomes
// %20, and the bytes C3 A9 become %C3%A9.
void AppendPercentEncoded(std::string& url, std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : path)
    {
        // Where char is signed, bytes above 0x7F are negative, and without the cast c >> 4 would
        // index outside the digits.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreservedOrSeparator(c))
        {
            url += ch;
        }
        else
        {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0x0F];
        }
    }
}

// Accepts "C:" and "C:/x" but not "C:x"; backslashes must already have been turned into slashes.
bool StartsWithDriveLetter(std::string_view path)
{
    return path.size() >= 2 && ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')) &&
           path[1] == ':' && (path.size() == 2 || path[2] == '/');
}

} // namespace

#ifndef _WIN32
Vosk::UString ENV_translate_variable(const char* name)
{
    if (!name)
        return {};
    const char* value = std::getenv(name);
    return value ? Vosk::UString(value) : Vosk::UString();
}

Vosk::UString CFI_ask_temporary_directory()
{
    {
        std::lock_guard lock(OverrideMutex());
        if (TemporaryDirectoryOverride())
            return Vosk::UString(*TemporaryDirectoryOverride());
    }
    const char* tmpdir = std::getenv("TMPDIR");
    return (tmpdir && *tmpdir) ? Vosk::UString(tmpdir) : Vosk::UString("/tmp");
}
#endif

void CFI_set_temporary_directory_override(const char* directory)
{
    std::lock_guard lock(OverrideMutex());
    if (directory)
        TemporaryDirectoryOverride() = directory;
    else
        TemporaryDirectoryOverride().reset();
}

#ifndef _WIN32

int CFI_delete_file(const char* path, int /*mode*/)
{
    if (!path)
        return EINVAL;
    // A file that is already gone counts as deleted.
    if (::unlink(path) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

int CFI_open_file(const char* path, int access, int permissions, int /*format*/, CFI_file_t* handle)
{
    if (!handle)
        return EINVAL;
    *handle = CFI_no_file;
    if (!path)
        return EINVAL;
    // Keeps the descriptor from leaking into programs started with exec.
    int flags = O_CLOEXEC;
    switch (access)
    {
    case CFI_access_read:
        flags |= O_RDONLY;
        break;
    case CFI_access_write:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case CFI_access_append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    default:
        return EINVAL;
    }
    // The mode matters only when the file is created, and the process umask still takes bits away
    // from it.
    const mode_t mode = permissions == CFI_default_permissions ? 0666 : static_cast<mode_t>(permissions);
    int fd;
    do
        fd = ::open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    *handle = fd;
    return 0;
}

// Writes all the bytes or stops at the first error, in which case those already written stay in
// the file. A count of 0 succeeds even with null bytes, and status may be null if the caller does
// not want the result.
void fm1203(CFI_file_t handle, int count, const void* bytes, int* status)
{
    int result = 0;
    if (handle == CFI_no_file || count < 0 || (count > 0 && !bytes))
    {
        result = EINVAL;
    }
    else
    {
        const char* next = static_cast<const char*>(bytes);
        std::size_t left = static_cast<std::size_t>(count);
        // write may take fewer bytes than asked; go on until all are written.
        while (left > 0)
        {
            const ssize_t written = ::write(handle, next, left);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                result = errno;
                break;
            }
            next += written;
            left -= static_cast<std::size_t>(written);
        }
    }
    if (status)
        *status = result;
}

int CFI_close_file(CFI_file_t handle, int /*mode*/)
{
    if (handle == CFI_no_file)
        return EINVAL;
    return ::close(handle) == 0 ? 0 : errno;
}
#endif

#ifdef _WIN32
// Windows: names, values and paths are UTF-16 to the system and UTF-8 to the host; files are the C
// runtime's descriptors, opened in binary mode so that the bytes go through unchanged.
using Vosk::HostCore::Utf8;
using Vosk::HostCore::Wide;

Vosk::UString ENV_translate_variable(const char* name)
{
    if (!name)
        return {};
    const std::optional<std::wstring> wideName = Wide(name);
    if (!wideName || wideName->empty())
        return {};
    // The process's environment (what SetEnvironmentVariable and _putenv change), which the C
    // runtime's copy may not show.
    std::wstring value(64, L'\0');
    for (;;)
    {
        const DWORD length =
            ::GetEnvironmentVariableW(wideName->c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0)
            return {};
        if (length < value.size())
            return Vosk::UString(Utf8(value.data(), length));
        value.resize(length);
    }
}

Vosk::UString CFI_ask_temporary_directory()
{
    {
        std::lock_guard lock(OverrideMutex());
        if (TemporaryDirectoryOverride())
            return Vosk::UString(*TemporaryDirectoryOverride());
    }
    // The system's temporary directory (from TMP, TEMP or USERPROFILE, else the Windows directory),
    // without the trailing separator GetTempPathW gives it.
    wchar_t path[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
    if (length == 0 || length > MAX_PATH)
        return Vosk::UString("C:\\Windows\\Temp");
    while (length > 3 && (path[length - 1] == L'\\' || path[length - 1] == L'/'))
        --length;
    return Vosk::UString(Utf8(path, length));
}

int CFI_delete_file(const char* path, int /*mode*/)
{
    if (!path)
        return EINVAL;
    const std::optional<std::wstring> widePath = Wide(path);
    if (!widePath || widePath->empty())
        return EINVAL;
    if (::_wunlink(widePath->c_str()) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

int CFI_open_file(const char* path, int access, int permissions, int /*format*/, CFI_file_t* handle)
{
    if (!handle)
        return EINVAL;
    *handle = CFI_no_file;
    if (!path)
        return EINVAL;
    const std::optional<std::wstring> widePath = Wide(path);
    if (!widePath || widePath->empty())
        return EINVAL;
    // Binary whatever the format, and not inherited by child processes.
    int flags = _O_BINARY | _O_NOINHERIT;
    switch (access)
    {
    case CFI_access_read:
        flags |= _O_RDONLY;
        break;
    case CFI_access_write:
        flags |= _O_WRONLY | _O_CREAT | _O_TRUNC;
        break;
    case CFI_access_append:
        flags |= _O_WRONLY | _O_CREAT | _O_APPEND;
        break;
    default:
        return EINVAL;
    }
    // Windows files have one permission of their own: whether they may be written.
    const bool writable = permissions == CFI_default_permissions || (permissions & 0200) != 0;
    const int mode = _S_IREAD | (writable ? _S_IWRITE : 0);
    const int fd = ::_wopen(widePath->c_str(), flags, mode);
    if (fd < 0)
        return errno;
    *handle = fd;
    return 0;
}

void fm1203(CFI_file_t handle, int count, const void* bytes, int* status)
{
    int result = 0;
    if (handle == CFI_no_file || count < 0 || (count > 0 && !bytes))
    {
        result = EINVAL;
    }
    else
    {
        const char* next = static_cast<const char*>(bytes);
        unsigned int left = static_cast<unsigned int>(count);
        while (left > 0)
        {
            const int written = ::_write(handle, next, left);
            if (written <= 0)
            {
                result = written < 0 ? errno : EIO;
                break;
            }
            next += written;
            left -= static_cast<unsigned int>(written);
        }
    }
    if (status)
        *status = result;
}

int CFI_close_file(CFI_file_t handle, int /*mode*/)
{
    if (handle == CFI_no_file)
        return EINVAL;
    return ::_close(handle) == 0 ? 0 : errno;
}
#endif

namespace Vosk::Gateway
{

UString GenerateUrlPath(const UString& directory)
{
    std::string path = directory.str();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    bool drive = StartsWithDriveLetter(path);
    if (!drive && (path.empty() || path[0] != '/'))
    {
        std::error_code error;
        const std::filesystem::path absolute =
            path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
        if (!error)
            path = absolute.generic_string();
        // On Windows the absolute path starts with its drive.
        drive = StartsWithDriveLetter(path);
        if (!drive && (path.empty() || path[0] != '/'))
            path.insert(path.begin(), '/');
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/")
        path.clear();

    std::string url = "file://";
    if (drive)
    {
        url += '/';
        url += path.substr(0, 2); // the drive letter and its colon
        AppendPercentEncoded(url, std::string_view(path).substr(2));
    }
    else
    {
        AppendPercentEncoded(url, path);
    }
    return UString(std::move(url));
}

} // namespace Vosk::Gateway
