// Files only this user can have made: created anew under a name nobody chose before.
#include "vosk/Env.hxx"

#include <cerrno>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "WindowsText.hxx"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <random>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

int CFI_create_unique_file(const char* directory, const char* prefix, const char* suffix, CFI_file_t* handle,
                           Vosk::UString* path)
{
    if (!handle || !path)
        return EINVAL;
    *handle = CFI_no_file;
    *path = Vosk::UString();
    if (!directory || !*directory || !prefix || !suffix)
        return EINVAL;
    std::string start = std::string(directory);
    if (start.back() != '/' && start.back() != '\\')
        start += CFI_directory_separator;
    start += prefix;
#ifdef _WIN32
    // Exclusive creation under a random name; a name that is taken is passed over for another.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name = start;
        for (int i = 0; i < 6; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        name += suffix;
        // The host's paths are UTF-8; the file system's are UTF-16.
        const std::optional<std::wstring> wide = Vosk::HostCore::Wide(name);
        if (!wide)
            return EINVAL;
        int fd = -1;
        const errno_t error =
            _wsopen_s(&fd, wide->c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                      _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return error;
        *handle = fd;
        *path = Vosk::UString(name);
        return 0;
    }
    return EEXIST;
#else
    std::string name = start + "XXXXXX" + suffix;
    // mkstemps creates the file with O_CREAT | O_EXCL and mode 0600 under a fresh random name: a file
    // or a link of that name already there makes it try another, never open it.
    int fd;
    do
        fd = ::mkstemps(name.data(), static_cast<int>(std::string(suffix).size()));
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    // Owner-only whatever the file-creation mask; close-on-exec as the host's other files.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    *handle = fd;
    *path = Vosk::UString(name);
    return 0;
#endif
}
