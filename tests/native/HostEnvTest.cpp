// The host's environment, temporary files, file URLs and font list.
#include "PortableTestSupport.hxx"
#include "vosk/Env.hxx"
#include "vosk/FontList.hxx"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using Vosk::UString;
namespace fs = std::filesystem;

namespace
{

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDirectory
{
public:
    ScratchDirectory() : m_path(TestSupport::MakeScratchDirectory("wysiwyg-env")) {}
    ~ScratchDirectory()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk, so contents compare byte for byte. A file
    // that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(HostEnvironment, TranslatesSetAndUnsetVariables)
{
    TestSupport::SetEnvironment("WYSIWYG_ENV_TEST_VALUE", "/opt/zebo 1");
    TestSupport::UnsetEnvironment("WYSIWYG_ENV_TEST_UNSET");
    EXPECT_EQ(ENV_translate_variable("WYSIWYG_ENV_TEST_VALUE"), UString("/opt/zebo 1"));
    EXPECT_EQ(ENV_translate_variable("WYSIWYG_ENV_TEST_UNSET"), UString());
    EXPECT_EQ(ENV_translate_variable(nullptr), UString());
}

#ifdef _WIN32
TEST(HostEnvironment, TranslatesValuesOutsideTheCodePage)
{
    // The host's texts are UTF-8 whatever the system's code page.
    TestSupport::SetEnvironment("WYSIWYG_ENV_TEST_VALUE", "C:\\Zebo caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(ENV_translate_variable("WYSIWYG_ENV_TEST_VALUE"),
              UString("C:\\Zebo caf\xC3\xA9 \xF0\x9F\x98\x80"));
    TestSupport::UnsetEnvironment("WYSIWYG_ENV_TEST_VALUE");
}

TEST(HostEnvironment, TemporaryDirectoryFollowsTmpAndTheOverride)
{
    // The system's temporary directory comes from TMP first, without its trailing separator.
    const UString saved = ENV_translate_variable("TMP");
    const UString before = CFI_ask_temporary_directory();
    TestSupport::SetEnvironment("TMP", "C:\\scratch\\wysiwyg\\");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("C:\\scratch\\wysiwyg"));
    TestSupport::SetEnvironment("TMP", "C:\\scratch\\other");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("C:\\scratch\\other"));
    CFI_set_temporary_directory_override("D:\\override");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("D:\\override"));
    CFI_set_temporary_directory_override(nullptr);
    TestSupport::SetEnvironment("TMP", saved.str().c_str());
    EXPECT_EQ(CFI_ask_temporary_directory(), before);
}
#else
TEST(HostEnvironment, TemporaryDirectoryFollowsTmpdirAndTheOverride)
{
    TestSupport::SetEnvironment("TMPDIR", "/var/tmp/wysiwyg");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("/var/tmp/wysiwyg"));
    TestSupport::SetEnvironment("TMPDIR", "");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("/tmp"));
    CFI_set_temporary_directory_override("/scratch");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("/scratch"));
    CFI_set_temporary_directory_override(nullptr);
    TestSupport::UnsetEnvironment("TMPDIR");
    EXPECT_EQ(CFI_ask_temporary_directory(), UString("/tmp"));
}
#endif

TEST(HostFiles, WriteReplacesTheOldContentAndDeleteRemovesTheFile)
{
    ScratchDirectory dir;
    const std::string path = (dir.path() / "out.js").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // opened again. The new text has only 11 bytes; if the old content were not cut off, its tail
    // would remain and the comparison would fail.
    std::ofstream(path) << "old content that is longer than the new one";

    CFI_file_t handle = CFI_no_file;
    ASSERT_EQ(
        CFI_open_file(path.c_str(), CFI_access_write, CFI_default_permissions, CFI_format_binary, &handle),
        0);
    // Starts at a value other than success, so the check below proves that fm1203 has set it.
    int status = -1;
    const std::string text = "var a = 1;\n";
    fm1203(handle, static_cast<int>(text.size()), text.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CFI_close_file(handle, 0), 0);
    EXPECT_EQ(ReadFile(path), text);

    EXPECT_EQ(CFI_delete_file(path.c_str(), -1), 0);
    EXPECT_FALSE(fs::exists(path));
    // A file that is not there is no error.
    EXPECT_EQ(CFI_delete_file(path.c_str(), -1), 0);
}

TEST(HostFiles, OpeningInAMissingDirectoryFailsWithoutAHandle)
{
    ScratchDirectory dir;
    const std::string path = (dir.path() / "missing" / "out.js").string();
    CFI_file_t handle = 42;
    EXPECT_EQ(
        CFI_open_file(path.c_str(), CFI_access_write, CFI_default_permissions, CFI_format_binary, &handle),
        ENOENT);
    EXPECT_EQ(handle, CFI_no_file);
    int status = 0;
    fm1203(handle, 1, "x", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(CFI_close_file(handle, 0), 0);
}

#ifdef _WIN32
TEST(HostFiles, PathsAreUtf8WhateverTheCodePage)
{
    ScratchDirectory dir;
    // A name the system's code page cannot spell: the path reaches Windows as UTF-16.
    const std::string name = "caf\xC3\xA9 \xF0\x9F\x98\x80 $&'.js"; // "<>" Windows names cannot hold
    const std::string path = dir.path().string() + "\\" + name;
    CFI_file_t handle = CFI_no_file;
    ASSERT_EQ(
        CFI_open_file(path.c_str(), CFI_access_write, CFI_default_permissions, CFI_format_text, &handle), 0);
    int status = -1;
    // Text format, and still every byte unchanged: no line end becomes CR LF.
    const std::string text = "a\nb\r\nc\x1A\n";
    fm1203(handle, static_cast<int>(text.size()), text.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CFI_close_file(handle, 0), 0);
    const fs::path wide =
        dir.path() / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
    ASSERT_TRUE(fs::exists(wide));
    EXPECT_EQ(ReadFile(wide), text);

    EXPECT_EQ(CFI_delete_file(path.c_str(), -1), 0);
    EXPECT_FALSE(fs::exists(wide));
}

TEST(HostFiles, PathsThatAreNotUtf8AreRefused)
{
    CFI_file_t handle = 42;
    EXPECT_EQ(CFI_open_file("C:\\bad \xFF\xFE name.js", CFI_access_write, CFI_default_permissions,
                            CFI_format_binary, &handle),
              EINVAL);
    EXPECT_EQ(handle, CFI_no_file);
    EXPECT_EQ(CFI_delete_file("C:\\bad \xC3 name.js", -1), EINVAL);
}
#endif

// A directory and the URL expected for it. Each pair in the list below runs as a test of its own.
struct UrlCase
{
    const char* directory;
    const char* url;
};

class FileUrl : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(FileUrl, IsWellFormedForTheDirectory)
{
    EXPECT_EQ(Vosk::Gateway::GenerateUrlPath(GetParam().directory), UString(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Directories, FileUrl,
    ::testing::Values(UrlCase{"/opt/zebo", "file:///opt/zebo"}, UrlCase{"/opt/zebo/", "file:///opt/zebo"},
                      UrlCase{"/", "file://"},
                      // Characters that would end the attribute or the URL's path are encoded.
                      UrlCase{"/opt/my zebo", "file:///opt/my%20zebo"},
                      UrlCase{"/opt/a\"b'c", "file:///opt/a%22b%27c"},
                      UrlCase{"/opt/x#frag?q=1&r", "file:///opt/x%23frag%3Fq%3D1%26r"},
                      UrlCase{"/opt/100%", "file:///opt/100%25"}, UrlCase{"/opt/<b>", "file:///opt/%3Cb%3E"},
                      UrlCase{"/opt/caf\xC3\xA9", "file:///opt/caf%C3%A9"},
                      UrlCase{"/opt/line\nbreak", "file:///opt/line%0Abreak"},
                      // Backslashes are separators, and a drive letter stays a drive letter.
                      UrlCase{"C:\\Program Files\\zebo", "file:///C:/Program%20Files/zebo"},
                      UrlCase{"D:/zebo/", "file:///D:/zebo"},
                      // A path that looks like an authority cannot become one.
                      UrlCase{"//evil.example/share", "file:////evil.example/share"}));

TEST(FileUrlOfRelativePaths, ResolveAgainstTheCurrentDirectory)
{
    ScratchDirectory dir;
    // The working directory belongs to the whole process. It is put back before the assertions run
    // and before the scratch directory is removed.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const UString relative = Vosk::Gateway::GenerateUrlPath("sub dir");
    const UString empty = Vosk::Gateway::GenerateUrlPath("");
    fs::current_path(before);
    // The base is built with the same function because the temporary path may itself contain
    // characters to encode. An empty input must then equal the base, and "sub dir" must add
    // "/sub%20dir" to it.
    const std::string base = Vosk::Gateway::GenerateUrlPath(UString(dir.path().string())).str();
    EXPECT_EQ(relative, UString(base + "/sub%20dir"));
    EXPECT_EQ(empty, UString(base));
}

TEST(FontList, OverrideReplacesTheMachineListUntilCleared)
{
    Vosk::Gateway::FontList::FamilyMap mine;
    mine["Only Mine"] = Vosk::Gateway::FontList::Family("/f/r.ttf", "", "", "");
    Vosk::Gateway::FontList::SetFamilyListOverride(&mine);
    Vosk::Gateway::FontList::FamilyMap families;
    // GetFamilyList has to replace what the map holds. If this entry survived, the size below
    // would be 2.
    families["stale"] = {};
    Vosk::Gateway::FontList::GetFamilyList(families);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(families.begin()->first, UString("Only Mine"));
    EXPECT_EQ(families.begin()->second.GetRegularFilename(), UString("/f/r.ttf"));

    // The override was passed as the address of a local map, so it is cleared before that map is
    // destroyed.
    Vosk::Gateway::FontList::SetFamilyListOverride(nullptr);
    Vosk::Gateway::FontList::GetFamilyList(families);
    EXPECT_EQ(families.count("Only Mine"), 0u);
}

TEST(FontList, MachineFamilyHasItsFourFacesAtNormalWidth)
{
    // fonts-dejavu-core is installed with the build's dependencies.
    Vosk::Gateway::FontList::FamilyMap families;
    Vosk::Gateway::FontList::GetFamilyList(families);
    const auto it = families.find("DejaVu Sans");
    ASSERT_NE(it, families.end());
    const auto name = [](const UString& path) { return fs::path(path.str()).filename().string(); };
    EXPECT_EQ(name(it->second.GetRegularFilename()), "DejaVuSans.ttf");
    EXPECT_EQ(name(it->second.GetBoldFilename()), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(name(it->second.GetItalicFilename()), "DejaVuSans-Oblique.ttf");
    EXPECT_EQ(name(it->second.GetBoldItalicFilename()), "DejaVuSans-BoldOblique.ttf");
#ifdef _WIN32
    // DirectWrite's PostScript names, each the name of its face alone.
    EXPECT_EQ(it->second.GetLocalName(0), UString("DejaVuSans"));
    EXPECT_EQ(it->second.GetLocalName(3), UString("DejaVuSans-BoldOblique"));
    // Paths as Windows writes them, with their drive.
    EXPECT_EQ(it->second.GetRegularFilename().str().substr(1, 2), ":\\");
#endif
    for (const auto& [family, faces] : families)
    {
        if (!faces.GetRegularFilename().empty())
        {
            EXPECT_TRUE(fs::exists(faces.GetRegularFilename().str())) << family;
        }
    }
}
