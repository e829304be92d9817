// Files only this user can have made: created anew under a name nobody chose before.
#include "vosk/Env.hxx"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int CFI_create_unique_file(const char* directory, const char* prefix, const char* suffix, CFI_file_t* handle,
                           Vosk::UString* path)
{
    if (!handle || !path)
        return EINVAL;
    *handle = CFI_no_file;
    *path = Vosk::UString();
    if (!directory || !*directory || !prefix || !suffix)
        return EINVAL;
    std::string name = std::string(directory);
    if (name.back() != '/')
        name += '/';
    name += std::string(prefix) + "XXXXXX" + suffix;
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
}
