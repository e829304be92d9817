#include "vosk/PageFiles.hxx"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Vosk::Gateway
{

namespace
{

constexpr std::string_view kPrefix = "wysiwyg-held-page-";
constexpr std::string_view kSuffix = ".html";

// The pages written to files, told apart by their text (a process shows one or two: comparing it
// costs less than a digest of it).
struct Entry
{
    std::string page;
    std::weak_ptr<const PageFile> file;
};

std::mutex& StoreMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries;
    std::erase_if(entries, [](const Entry& entry) { return entry.file.expired(); });
    return entries;
}

std::shared_ptr<const PageFile> FindLocked(std::string_view page)
{
    for (const Entry& entry : Entries())
        if (entry.page == page)
            if (auto shared = entry.file.lock())
                return shared;
    return nullptr;
}

int ProcessId()
{
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

#ifndef _WIN32
bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAsciiAlphanumeric(char c)
{
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the name is a page file's: the prefix, one to ten digits, "-", letters and digits, ".html".
bool IsPageFileName(std::string_view name)
{
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) ||
        name.size() < kPrefix.size() + kSuffix.size())
        return false;
    const std::string_view middle =
        name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10 || dash + 1 == middle.size())
        return false;
    return std::all_of(middle.begin(), middle.begin() + dash, IsAsciiDigit) &&
           std::all_of(middle.begin() + dash + 1, middle.end(), IsAsciiAlphanumeric);
}

// Removes the file when it is abandoned; see RemoveAbandonedPageFiles.
void RemoveIfAbandoned(const std::string& path)
{
    // Neither a link followed nor a wait for a pipe or device that took the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened = {}, named = {};
    // A lock held by anyone (another view of this process, another process) is a file in use. The
    // size is read while the lock is held exclusively here, when the creator cannot take it, and it
    // cannot have made the file non-empty without taking it first.
    const bool abandoned = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           opened.st_uid == ::getuid() && opened.st_nlink == 1 &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                           opened.st_size > 0;
    // The name still names the file looked at.
    if (abandoned && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

// Writes all the bytes; false when the system refused.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
#endif

// The page written to a new file, or null.
std::shared_ptr<const PageFile> WriteLocked(std::string_view page, const auto& make)
{
    const UString directory = CFI_ask_temporary_directory();
    RemoveAbandonedPageFiles(directory);
    const std::string prefix = std::string(kPrefix) + std::to_string(ProcessId()) + "-";
    CFI_file_t handle = CFI_no_file;
    UString path;
    if (CFI_create_unique_file(directory.utf8_str(), prefix.c_str(), std::string(kSuffix).c_str(), &handle,
                               &path) != 0)
        return nullptr;
#ifdef _WIN32
    int status = EFBIG;
    if (page.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()))
        fm1203(handle, static_cast<int>(page.size()), page.data(), &status);
    const bool written = status == 0;
    const bool closed = CFI_close_file(handle, 0) == 0;
    handle = CFI_no_file;
    if (!written || !closed)
    {
        CFI_delete_file(path.utf8_str(), -1);
        return nullptr;
    }
#else
    // Locked before anything is written: until then the file is empty, which the clean-up leaves
    // alone. A clean-up that holds the lock exclusively (to look at the empty file) lets it go at
    // once. The descriptor is closed on exec, so no program started later holds the lock beyond
    // this process.
    int locked;
    do
        locked = ::flock(handle, LOCK_SH);
    while (locked != 0 && errno == EINTR);
    if (locked != 0 || !WriteAll(handle, page))
    {
        ::unlink(path.utf8_str());
        ::close(handle);
        return nullptr;
    }
#endif
    std::shared_ptr<const PageFile> file = make(std::move(path), handle);
    Entries().push_back({std::string(page), file});
    return file;
}

} // namespace

std::shared_ptr<const PageFile> PageFile::Find(std::string_view page)
{
    const std::lock_guard lock(StoreMutex());
    return FindLocked(page);
}

std::shared_ptr<const PageFile> PageFile::Share(std::string_view page)
{
    const std::lock_guard lock(StoreMutex());
    if (auto shared = FindLocked(page))
        return shared;
    return WriteLocked(page, [](UString path, CFI_file_t handle)
                       { return std::shared_ptr<const PageFile>(new PageFile(std::move(path), handle)); });
}

PageFile::~PageFile()
{
#ifdef _WIN32
    (void)m_handle; // closed once written
    CFI_delete_file(m_path.utf8_str(), -1);
#else
    // Removed while still locked: no clean-up can take it for abandoned in between.
    ::unlink(m_path.utf8_str());
    if (m_handle != CFI_no_file)
        ::close(m_handle);
#endif
}

void RemoveAbandonedPageFiles(const UString& directory)
{
#ifdef _WIN32
    (void)directory;
#else
    DIR* dir = ::opendir(directory.utf8_str());
    if (!dir)
        return;
    std::vector<std::string> paths;
    while (const dirent* entry = ::readdir(dir))
        if (IsPageFileName(entry->d_name))
            paths.push_back(directory.str() + "/" + entry->d_name);
    ::closedir(dir);
    for (const std::string& path : paths)
        RemoveIfAbandoned(path);
#endif
}

} // namespace Vosk::Gateway
