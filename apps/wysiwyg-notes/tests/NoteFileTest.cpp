// A note's file gives its lines back exactly; files that cannot be read or are not UTF-8 are refused.
#include "NoteFile.hxx"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using wysiwyg_notes::ReadNote;
using wysiwyg_notes::WriteNote;

// The test process's own directory for its files, removed when the process ends.
const std::filesystem::path& TempDirectory()
{
    // Built on the first call and destroyed at normal process exit, which removes the files. The
    // process id in the name keeps test programs running side by side apart.
    static const struct Directory
    {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("wysiwyg-notes-" + std::to_string(::getpid()));
        ~Directory()
        {
            // The overload taking an error code does not throw on file system errors, which would
            // end the program if it happened in a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } directory;
    return directory.path;
}

std::filesystem::path TempFile(const std::string& name)
{
    // TempDirectory only names the directory; it is made here, and making it again does no harm.
    std::filesystem::create_directories(TempDirectory());
    return TempDirectory() / name;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Binary mode keeps line endings as given. The temporary stream closes at the end of the
    // statement, so the bytes are in the file before the caller reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(NoteFile, LinesComeBackExactly)
{
    const std::vector<std::string> lines = {"  Preis: 5 $$ $< 10 $>  ", "",
                                            "<b>Maß</b> <#dia>12 😀 𝐀 \"q\" & 'a'", "\t   "};
    const auto path = TempFile("exact.txt");
    std::string why;
    ASSERT_TRUE(WriteNote(path.string(), lines, why)) << why;
    // Every line, the last included, ends in one newline: four lines, four newlines. Outer spaces
    // and dollar escapes are stored untouched.
    EXPECT_EQ(ReadBytes(path), "  Preis: 5 $$ $< 10 $>  \n\n<b>Maß</b> <#dia>12 😀 𝐀 \"q\" & 'a'\n\t   \n");
    std::vector<std::string> read;
    ASSERT_TRUE(ReadNote(path.string(), read, why)) << why;
    EXPECT_EQ(read, lines);
}

TEST(NoteFile, LineEndings)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A final newline closes the last line and starts no new one, so an empty file and a lone
    // newline both give one empty line, while two newlines after a letter give two lines. A
    // carriage return before the newline is dropped.
    const std::vector<Case> cases = {
        {"", {""}}, {"\n", {""}}, {"ä", {"ä"}}, {"ä\n\n", {"ä", ""}}, {"a $< b\r\nc\r\n", {"a $< b", "c"}},
    };
    const auto path = TempFile("endings.txt");
    for (const Case& c : cases)
    {
        WriteBytes(path, c.bytes);
        std::vector<std::string> read;
        std::string why;
        ASSERT_TRUE(ReadNote(path.string(), read, why)) << why;
        EXPECT_EQ(read, c.lines);
    }
}

TEST(NoteFile, RefusesWhatCannotComeBack)
{
    // Filled beforehand to show that a refused read leaves the caller's lines alone.
    std::vector<std::string> read = {"kept"};
    std::string why;
    EXPECT_FALSE(ReadNote(TempFile("missing.txt").string(), read, why));
    EXPECT_NE(why.find("cannot read"), std::string::npos);
    // Latin-1, a sequence cut off at the end, an encoded surrogate, an overlong "<".
    for (const std::string bytes : {"Ma\xdf\n", "Ma\xc3", "\xed\xa0\x80", "a \xc0\xbc b"})
    {
        const auto file = TempFile("not-utf8.txt");
        WriteBytes(file, bytes);
        why.clear();
        EXPECT_FALSE(ReadNote(file.string(), read, why)) << bytes;
        EXPECT_NE(why.find("not UTF-8"), std::string::npos);
        EXPECT_EQ(read, std::vector<std::string>{"kept"});
    }
    why.clear();
    // TempFile creates only the top directory, so the parents of this path are absent and the
    // write has to fail with a reason.
    EXPECT_FALSE(WriteNote((TempFile("no-such-dir") / "x" / "y.txt").string(), {"a"}, why));
    EXPECT_FALSE(why.empty());
}

} // namespace
