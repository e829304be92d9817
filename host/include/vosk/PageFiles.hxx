#pragma once
// Pages written to files for the browser control to load: one file for each distinct page of the
// process, shared by whoever shows it and removed with the last of them, and the clean-up of the page
// files that processes of this user left behind when they ended without removing theirs.
//
// The files lie in the temporary directory (CFI_ask_temporary_directory) under the name
// "wysiwyg-held-page-<process id>-<six letters or digits>.html", readable and writable by this user
// alone. On POSIX systems the process holds a shared lock (flock) on each of its files for as long as
// the file exists, taken before anything is written to it; the system drops the lock when the process
// ends, however it ends. On Windows the file is closed once written (the browser could not read it
// otherwise) and nothing is cleaned up.

#include "vosk/Env.hxx"
#include "vosk/UString.hxx"

#include <memory>
#include <string_view>

namespace Vosk::Gateway
{

class PageFile
{
public:
    // The file of the page that a holder has already (the same text), else null.
    static std::shared_ptr<const PageFile> Find(std::string_view page);
    // The file of the page: the one a holder has already, else a new one holding the page's text,
    // written after the abandoned page files of the temporary directory were removed
    // (RemoveAbandonedPageFiles). Null when it cannot be written.
    static std::shared_ptr<const PageFile> Share(std::string_view page);

    // Removes the file and lets its lock go.
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The file's path (UTF-8).
    const UString& Path() const { return m_path; }

private:
    PageFile(UString path, CFI_file_t handle) : m_path(std::move(path)), m_handle(handle) {}

    UString m_path;
    CFI_file_t m_handle; // open for as long as the file exists (POSIX); CFI_no_file once closed
};

// Removes the page files in the directory that nobody holds a lock on and that have content: those a
// process left when it ended without removing its own. Kept: files whose lock anyone holds (a view of
// this process, a running process of whatever process-id namespace shares the directory: the id in
// the name only tells a person whose file it was), empty ones (a file is created before its creator
// locks it and written only once it holds the lock), and everything that is not a regular file of
// this user under its only name with the page files' name: links are not followed, and nothing waits
// for a pipe or a device of that name. Does nothing on Windows.
void RemoveAbandonedPageFiles(const UString& directory);

} // namespace Vosk::Gateway
