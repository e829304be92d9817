/*
 * Wraps environment lookups, the choice of a temporary directory, POSIX file calls and the
 * building of file URLs. The file functions report errno values, with 0 for success; opening
 * yields the descriptor that writing and closing then take. The temporary directory comes from an
 * override if one is set, then from TMPDIR, then is /tmp, and a mutex guards the override.
 */
#include "vosk/Env.hxx"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    // An empty TMPDIR counts as unset.
    return (tmpdir && *tmpdir) ? Vosk::UString(tmpdir) : Vosk::UString("/tmp");
}

void CFI_set_temporary_directory_override(const char* directory)
{
    std::lock_guard lock(OverrideMutex());
    if (directory)
        TemporaryDirectoryOverride() = directory;
    else
        TemporaryDirectoryOverride().reset();
}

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

namespace Vosk::Gateway
{

UString GenerateUrlPath(const UString& directory)
{
    std::string path = directory.str();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const bool drive = StartsWithDriveLetter(path);
    if (!drive && (path.empty() || path[0] != '/'))
    {
        std::error_code error;
        const std::filesystem::path absolute =
            path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
        if (!error)
            path = absolute.generic_string();
        // Reached with a relative path when the lookup failed; "a/b" then becomes "/a/b", so that
        // its first part is not read as a host name.
        if (path.empty() || path[0] != '/')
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
        // Copied as it stands, because the encoder would turn the colon into %3A.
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
