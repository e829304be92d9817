// The page files the browser control loads pages from: one file for each distinct page, shared and
// removed with its last holder; on POSIX systems held by a lock for as long as it exists, and the
// clean-up of the files that ended processes left behind, which keeps every file in use.

#include "PortableTestSupport.hxx"
#include "vosk/Env.hxx"
#include "vosk/PageFiles.hxx"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using Vosk::UString;
using Vosk::Gateway::PageFile;

namespace
{

// A fresh temporary directory for the host's files, with "$" and an accent in its name (and on POSIX
// systems "<" and ">"), removed afterwards.
class PageFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifdef _WIN32
        m_directory = TestSupport::MakeScratchDirectory("page files $");
#else
        m_directory = TestSupport::MakeScratchDirectory("page files $ <\xC3\xA9>");
#endif
        ASSERT_FALSE(m_directory.empty());
        CFI_set_temporary_directory_override(Utf8(m_directory).c_str());
    }
    void TearDown() override
    {
        CFI_set_temporary_directory_override(nullptr);
        std::error_code ignored;
        fs::remove_all(m_directory, ignored);
    }
    static std::string Utf8(const fs::path& path)
    {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    static fs::path PathOf(const UString& utf8)
    {
        return fs::path(std::u8string(utf8.str().begin(), utf8.str().end()));
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path File(const std::string& utf8Name) const
    {
        return m_directory / fs::path(std::u8string(utf8Name.begin(), utf8Name.end()));
    }
    fs::path m_directory;
};

const std::string kPage = "<!DOCTYPE html><base href='x'><p>$ <b>&lt;\xC3\xA9&gt;</b> \xF0\x9F\x98\x80</p>";
const std::string kOtherPage = "<p>another page $ \xC3\xA9</p>";

TEST_F(PageFiles, OneFileForEachDistinctPageSharedByItsHoldersAndRemovedWithTheLast)
{
    EXPECT_EQ(PageFile::Find(kPage), nullptr);
    std::shared_ptr<const PageFile> first = PageFile::Share(kPage);
    ASSERT_NE(first, nullptr);
    const fs::path path = PathOf(first->Path());
    EXPECT_EQ(path.parent_path(), m_directory);
    const std::string name = Utf8(path.filename());
    const std::string prefix = "wysiwyg-held-page-" + std::to_string(TestSupport::ProcessId()) + "-";
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_EQ(name.size(), prefix.size() + 6 + 5) << name;
    EXPECT_EQ(name.substr(name.size() - 5), ".html");
    EXPECT_EQ(Read(path), kPage);
#ifndef _WIN32
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by this user alone";
#endif

    // The same page: the same file, found or shared; another page: a file of its own.
    EXPECT_EQ(PageFile::Find(kPage), first);
    std::shared_ptr<const PageFile> second = PageFile::Share(kPage);
    EXPECT_EQ(second, first);
    std::shared_ptr<const PageFile> other = PageFile::Share(kOtherPage);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->Path(), first->Path());
    EXPECT_EQ(Read(PathOf(other->Path())), kOtherPage);
    EXPECT_EQ(PageFile::Find(kPage + " "), nullptr);

    // The file goes with its last holder, and the page then gets a new one.
    first.reset();
    EXPECT_TRUE(fs::exists(path));
    second.reset();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(PageFile::Find(kPage), nullptr);
    EXPECT_TRUE(fs::exists(PathOf(other->Path())));
    other.reset();
    EXPECT_TRUE(fs::is_empty(m_directory));
}

TEST_F(PageFiles, ADirectoryThatCannotBeWrittenGivesNoFile)
{
    CFI_set_temporary_directory_override(Utf8(m_directory / "missing").c_str());
    EXPECT_EQ(PageFile::Share(kPage), nullptr);
    EXPECT_EQ(PageFile::Find(kPage), nullptr);
    // A missing directory has nothing to clean up.
    Vosk::Gateway::RemoveAbandonedPageFiles(UString(Utf8(m_directory / "missing")));
}

#ifndef _WIN32

// Whether another open file could lock the file exclusively at once: no one holds a lock on it (locks
// belong to open files, so this process's own lock counts as anyone's).
bool NobodyHolds(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The id of a process that has ended.
pid_t EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Another process that holds a shared lock on a file for as long as it runs, as a process of another
// process-id namespace holds its page file in a temporary directory shared with this one.
class LockHolder
{
public:
    explicit LockHolder(const fs::path& path)
    {
        int ready[2], hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            ::close(ready[0]);
            ::close(hold[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char said = fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
            if (::write(ready[1], &said, 1) != 1)
                ::_exit(1);
            char ignored;
            while (::read(hold[0], &ignored, 1) > 0)
            {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        char said = 'n';
        holding = ::read(ready[0], &said, 1) == 1 && said == 'y';
        ::close(ready[0]);
    }
    ~LockHolder()
    {
        // Its input ends: it ends, and the system drops its lock.
        if (m_hold >= 0)
            ::close(m_hold);
        int status = 0;
        if (m_child > 0)
            ::waitpid(m_child, &status, 0);
    }
    bool holding = false;

private:
    pid_t m_child = -1;
    int m_hold = -1;
};

TEST_F(PageFiles, AFileIsHeldByItsLockForAsLongAsItExists)
{
    std::shared_ptr<const PageFile> file = PageFile::Share(kPage);
    ASSERT_NE(file, nullptr);
    const fs::path path = PathOf(file->Path());
    EXPECT_FALSE(NobodyHolds(path));
    // Its own clean-up keeps it.
    Vosk::Gateway::RemoveAbandonedPageFiles(UString(Utf8(m_directory)));
    EXPECT_EQ(Read(path), kPage);
    file.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(PageFiles, FilesWhoseLockNobodyHoldsAreRemovedAndThoseInUseKept)
{
    // This process's own file, with its lock held.
    std::shared_ptr<const PageFile> own = PageFile::Share(kPage);
    ASSERT_NE(own, nullptr);
    const std::string running = std::to_string(TestSupport::ProcessId());
    const std::string gone = std::to_string(EndedProcessId());
    const std::string text = "<p> a page \xF0\x9F\x98\x80 $ <a> \xC3\xA9 </p>";
    const fs::path outside = File("wysiwyg-held-page-link target $ <a> \xC3\xA9.html");
    const fs::path held = File("wysiwyg-held-page-" + gone + "-Ij56Kl.html");
    const fs::path empty = File("wysiwyg-held-page-" + gone + "-Mn78Op.html");
    enum Kind
    {
        Text,      // a file with the text
        Empty,     // an empty file, as one is between its creation and its lock
        Symlink,   // a link to the file outside
        Hardlink,  // a second name of the file outside
        Pipe,      // a named pipe, which nobody writes to
        Directory, // a directory
    };
    struct Case
    {
        const char* what;
        fs::path path;
        Kind kind;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"left by an ended process", File("wysiwyg-held-page-" + gone + "-Ab12Cd.html"), Text, false},
        {"left by a process whose id is now another's (this one's)",
         File("wysiwyg-held-page-" + running + "-Ef34Gh.html"), Text, false},
        {"held by another process, named by an id of no process here", held, Text, true},
        {"created and not yet locked", empty, Empty, true},
        {"a link", File("wysiwyg-held-page-" + gone + "-Qr90St.html"), Symlink, true},
        {"a second name", File("wysiwyg-held-page-" + gone + "-Uv12Wx.html"), Hardlink, true},
        {"a named pipe", File("wysiwyg-held-page-" + gone + "-Yz34Ab.html"), Pipe, true},
        {"a directory", File("wysiwyg-held-page-" + gone + "-Cd56Ef.html"), Directory, true},
        {"unrelated: words", File("wysiwyg-held-page-notes $ <a> \xC3\xA9.html"), Text, true},
        {"unrelated: no id", File("wysiwyg-held-page--Ab12Cd.html"), Text, true},
        {"unrelated: an id of eleven digits", File("wysiwyg-held-page-12345678901-Ab12Cd.html"), Text, true},
        {"unrelated: a space in the tail", File("wysiwyg-held-page-" + gone + "-Ab 12.html"), Text, true},
        {"unrelated: a leading space", File(" wysiwyg-held-page-" + gone + "-Ab12Cd.html"), Text, true},
        {"unrelated: an accent in the tail", File("wysiwyg-held-page-" + gone + "-Ab12C\xC3\xA9.html"), Text,
         true},
        {"unrelated: another ending", File("wysiwyg-held-page-" + gone + "-Ab12Cd.html.old"), Text, true},
        {"unrelated: \"$\", \"<\" and \">\" in the tail", File("wysiwyg-held-page-" + gone + "-$<a>.html"),
         Text, true},
    };
    const auto write = [](const fs::path& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
        return out.good();
    };
    ASSERT_TRUE(write(outside, text));
    for (const Case& c : cases)
    {
        switch (c.kind)
        {
        case Text:
        case Empty:
            ASSERT_TRUE(write(c.path, c.kind == Text ? text : std::string())) << c.what;
            break;
        case Symlink:
            ASSERT_EQ(::symlink(outside.c_str(), c.path.c_str()), 0) << c.what;
            break;
        case Hardlink:
            ASSERT_EQ(::link(outside.c_str(), c.path.c_str()), 0) << c.what;
            break;
        case Pipe:
            ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0) << c.what;
            break;
        case Directory:
            ASSERT_TRUE(fs::create_directory(c.path)) << c.what;
            break;
        }
    }
    auto holder = std::make_unique<LockHolder>(held);
    ASSERT_TRUE(holder->holding);

    // Writing another page to a file of its own looks through the directory.
    std::shared_ptr<const PageFile> another = PageFile::Share(kOtherPage);
    ASSERT_NE(another, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), c.kept) << c.what;
    EXPECT_EQ(Read(outside), text);
    EXPECT_EQ(Read(held), text);
    EXPECT_EQ(Read(PathOf(own->Path())), kPage);
    EXPECT_FALSE(NobodyHolds(PathOf(own->Path())));

    // Once its holder has ended, the held file is no one's: the next page written removes it.
    holder.reset();
    ASSERT_TRUE(NobodyHolds(held));
    std::shared_ptr<const PageFile> third = PageFile::Share("<p>a third page</p>");
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(fs::exists(held));
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(Read(PathOf(own->Path())), kPage);
    EXPECT_EQ(Read(PathOf(another->Path())), kOtherPage);
}

#endif

} // namespace
