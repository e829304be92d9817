// The editor page as the library assembles it, the scripts it generates from data, and the debug page.
#include "PortableTestSupport.hxx"
#include "vosk/Debug.hxx"
#include "vosk/Env.hxx"
#include "vosk/Error.hxx"
#include "vosk/FontList.hxx"
#include "vosk/WebAppComponent.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using Vosk::UString;
using Vosk::AnnotUI::WYSIWYGHtmlElementData;
using Vosk::AnnotUI::WYSIWYGHtmlElementStyle;
using Vosk::AnnotUI::WYSIWYGHtmlService;
namespace fs = std::filesystem;
namespace PageResources = Vosk::AnnotUI::PageResources;
namespace FontList = Vosk::Gateway::FontList;

namespace
{

// Order in which the page must hold its inline modules. Each name does double duty: it gives the
// resource path, modules/Engine.js for "Engine", and the member of the WYSIWYG namespace that the
// module defines. Tests walk this list with a forward search, so a module that moves in the page
// has to move here too.
const std::vector<std::string> kModuleOrder = {"WYSIWYGConsole",
                                               "CommonUtils",
                                               "PageState",
                                               "Engine",
                                               "NodeTraverseUtils",
                                               "NotificationCenter",
                                               "Error",
                                               "SelectionUtils",
                                               "HtmlElements",
                                               "Fractions",
                                               "NodeManagement",
                                               "Translator",
                                               "TextFormattingUtils",
                                               "SvgUtils",
                                               "UnderlineOverline",
                                               "Macro",
                                               "CustomValidation"};

// The body element character for character, including the inline event attributes. Tests compare
// it with the end of the page, so a changed attribute or space in the page fails them.
const std::string kBody =
    "<body contenteditable='true' onkeydown='NotifyKeyDown(event)' onkeyup='NotifyKeyUp(event)' "
    "onpaste='NotifyOnPaste(event)' oncut='NotifyOnCutCopy(event)' oncopy='NotifyOnCutCopy(event)' "
    "ondragstart='NotifyDragDrop(event)' ondrag='NotifyDragDrop(event)' ondrop='NotifyDragDrop(event)'>"
    "<BR></body>";

// Counts occurrences that do not overlap: after a hit the search resumes behind it, so "aa" is
// found twice in "aaaa". The part must not be empty, because the search would then never advance.
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Returns the whole file as bytes. Binary mode keeps line ends as written, so comparisons with
// "\n" hold on Windows too. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns a new directory for one test and removes it with all its contents at the end. Tests declare
// it before the override that points to it; locals die in reverse order, so the override is lifted
// before the directory goes.
class ScratchDirectory
{
public:
    // With a name such as "a/b" the working path lies deeper than the root, and create_directories
    // makes the levels between. Without a name both are the same directory.
    explicit ScratchDirectory(const std::string& name = "")
    {
        m_root = TestSupport::MakeScratchDirectory("wysiwyg-page");
        m_path = name.empty() ? m_root : m_root / name;
        fs::create_directories(m_path);
    }
    ~ScratchDirectory()
    {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which a destructor must not do.
        std::error_code ignored;
        // Removes the root and not the path, so the levels above a nested path go as well.
        fs::remove_all(m_root, ignored);
    }
    const fs::path& path() const { return m_path; }
    const fs::path& root() const { return m_root; }

private:
    // The directory that is removed at the end.
    fs::path m_root;
    // The directory the test works in: the root itself or one below it.
    fs::path m_path;
};

// Points the temporary directory at a scratch directory for one test.
class TemporaryDirectoryOverride
{
public:
    explicit TemporaryDirectoryOverride(const std::string& directory)
    {
        CFI_set_temporary_directory_override(directory.c_str());
    }
    // A null pointer ends the override, so later tests see the normal temporary directory again.
    ~TemporaryDirectoryOverride() { CFI_set_temporary_directory_override(nullptr); }
};

// Replaces the font families that the font script sees, for one test. It passes on the address of
// the map, so tests declare the map first and let it outlive this object.
class FamilyListOverride
{
public:
    explicit FamilyListOverride(const FontList::FamilyMap& families)
    {
        FontList::SetFamilyListOverride(&families);
    }
    ~FamilyListOverride() { FontList::SetFamilyListOverride(nullptr); }
};

} // namespace

// --- the page --------------------------------------------------------------------------------

namespace
{
// The debug script file the process wrote last.
fs::path WrittenScript()
{
    // The answer changes with each script file that is written, so a test must call this after the
    // build it means, and between two builds if it needs both paths.
    return fs::path(WYSIWYGHtmlService::GetDebugScriptPath().str());
}
} // namespace

namespace
{
// The nonce attribute of the page's script and style elements.
std::string Nonce()
{
    // Starts with a space so that it can follow a tag name or another attribute directly. The
    // value is asked from the service each time, because the expected texts must carry the same
    // nonce as the page.
    return " nonce='" + WYSIWYGHtmlService::GetPageNonce().str() + "'";
}
} // namespace

// Compares the beginning and the end of the page exactly and leaves the middle to the tests that
// follow.
TEST(PageAssembly, OuterStructureIsDocumentTypeRootHeadWithEncodingAndBaseAndTheExactBody)
{
    const std::string page = WYSIWYGHtmlService::GetHtmlPage().str();
    // The base element needs the directory as a URL path, so the expected text goes through the
    // same conversion.
    const std::string baseUrl =
        Vosk::Gateway::GenerateUrlPath(WYSIWYGHtmlService::GetInstallationDirectory()).str();
    const std::string start =
        "<!DOCTYPE html>\n<html id='FocusIn'>\n<head>\n<meta charset=\"utf-8\">\n<base href=\"" + baseUrl +
        "/index.html\">\n<meta http-equiv=\"Content-Security-Policy\" content=\"" +
        WYSIWYGHtmlService::GetContentSecurityPolicy().str() + "\">\n<style" + Nonce() + ">\n";
    // If the page were shorter than the expected start, substr would return what there is and the
    // comparison would fail without an exception.
    EXPECT_EQ(page.substr(0, start.size()), start);
    const std::string end = "</script>\n</head>\n" + kBody + "</html>";
    // Guards the subtraction below: with unsigned sizes a shorter page would wrap around and make
    // substr throw.
    ASSERT_GE(page.size(), end.size());
    EXPECT_EQ(page.substr(page.size() - end.size()), end);
    EXPECT_EQ(CountOf(page, "<body"), 1u);
    // The scripts may hold "<BR>" in their texts; the body element itself appears once.
    EXPECT_EQ(CountOf(page, kBody), 1u);
}

// Walks the head from front to back with one position that moves forward, so each find proves both
// that a part is present and that it comes after the one before.
TEST(PageAssembly, HeadHoldsStyleHeaderModulesInOrderThenTheMainScript)
{
    const std::string page = WYSIWYGHtmlService::GetHtmlPage().str();
    std::size_t at = page.find("<style" + Nonce() + ">\n" +
                               std::string(PageResources::Find("styles/Head.css")) + "</style>");
    ASSERT_NE(at, std::string::npos);
    const std::size_t header = page.find(WYSIWYGHtmlService::GetScriptsHeader().str());
    ASSERT_NE(header, std::string::npos);
    EXPECT_LT(at, header);
    // The module search starts at the header, so a module standing before the two external scripts
    // would not be found.
    at = header;
    for (const std::string& name : kModuleOrder)
    {
        std::string block = "<script type='text/javascript'" + Nonce() + ">\n" +
                            std::string(PageResources::Find("modules/" + name + ".js")) + "</script>";
        // This module brings its own style element, which must stand directly before its script;
        // the two are searched as one block.
        if (name == "UnderlineOverline")
            block = "<style" + Nonce() + ">\n" +
                    std::string(PageResources::Find("styles/UnderlineOverline.css")) + "</style>\n" + block;
        const std::size_t found = page.find(block, at);
        ASSERT_NE(found, std::string::npos) << name;
        EXPECT_GT(found, at) << name;
        // Moves to the start of the block just found. The next block is a different text, so it
        // can only match further on.
        at = found;
    }
    // The lang attribute tells this script from the modules, whose start tag does not have it.
    const std::size_t main =
        page.find("<script type='text/javascript' lang='javascript'" + Nonce() + ">", at);
    ASSERT_NE(main, std::string::npos);
    // Seventeen module blocks, the main script, and the header's two external scripts.
    EXPECT_EQ(CountOf(page, "<script type='text/javascript'" + Nonce() + ">"), 17u);
    // Every script and style element carries the nonce.
    EXPECT_EQ(CountOf(page, Nonce()), 22u);
    // The same sum without the styles: 17 + 1 + 2 = 20. Equal counts of start and end tags show
    // that no script is left open.
    EXPECT_EQ(CountOf(page, "<script"), 20u);
    EXPECT_EQ(CountOf(page, "</script>"), 20u);
}

// Checks the main script against the resource list itself, so a section that is added there but
// not put into the page is noticed.
TEST(PageAssembly, MainScriptHoldsEverySectionInFileOrder)
{
    const std::string page = WYSIWYGHtmlService::GetHtmlPage().str();
    std::size_t at = page.find("<script type='text/javascript' lang='javascript'" + Nonce() + ">");
    ASSERT_NE(at, std::string::npos);
    int sections = 0;
    for (const PageResources::Resource& resource : PageResources::All())
    {
        // Modules and styles are in the same list and have their own test.
        if (!resource.path.starts_with("main/"))
            continue;
        const std::size_t found = page.find(resource.text, at);
        ASSERT_NE(found, std::string::npos) << resource.path;
        // Continues behind the section, so two sections can neither overlap nor swap places.
        at = found + resource.text.size();
        ++sections;
    }
    EXPECT_EQ(sections, 33); // the page contract, the service names and the 31 sections
}

TEST(PageAssembly, ScriptHeaderIsTheChannelClientThenTheInteropScript)
{
    // In both tags the src attribute follows the nonce, so they do not match the start tag by
    // which the modules are counted. The second path is relative, and the browser resolves it
    // against the page's base element.
    EXPECT_EQ(WYSIWYGHtmlService::GetScriptsHeader(),
              UString("<script type='text/javascript'" + Nonce() +
                      " src='qrc:///qtwebchannel/qwebchannel.js'></script>\n"
                      "<script type='text/javascript'" +
                      Nonce() +
                      " src='zebo/menus/visualassistant/js/internal_only/hostInterop_async.js'></script>"));
}

// An HTML parser ends an inline script at the first "</script", even inside a string or a comment
// of the script, and it ignores case. A resource holding that text would therefore cut its own
// element short.
TEST(PageResourcesText, NoResourceEndsItsInlineElementEarlyAndEveryModuleKeepsItsNamespace)
{
    for (const PageResources::Resource& resource : PageResources::All())
    {
        std::string lower(resource.text);
        // The cast to unsigned char is needed because std::tolower has undefined behavior for
        // negative values, which a plain char may hold for bytes above 0x7F.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower.find("</script"), std::string::npos) << resource.path;
        EXPECT_EQ(lower.find("</style"), std::string::npos) << resource.path;
    }
    for (const std::string& name : kModuleOrder)
    {
        const std::string text(PageResources::Find("modules/" + name + ".js"));
        // The modules share one global object. This form creates it in whichever module runs first
        // and keeps it in the others, and the debug page relies on the exact text to remove it.
        EXPECT_NE(text.find("var WYSIWYG = WYSIWYG || {};"), std::string::npos) << name;
        EXPECT_NE(text.find("WYSIWYG." + name + " = WYSIWYG." + name + " || {"), std::string::npos) << name;
    }
}

TEST(PageAssembly, EveryResourceIsLatin1SoThatTheEngineKeepsItsTextAtOneBytePerCharacter)
{
    // The browser engine keeps a script's or style's text in two bytes per character as soon as one
    // character lies above U+00FF, in every editor's page; such characters belong in escapes ("\u20AC").
    // In UTF-8 the lead byte of every such character is 0xC4 or above.
    for (const PageResources::Resource& resource : PageResources::All())
    {
        // U+00FF is encoded as C3 BF and U+0100 as C4 80, so the limit falls exactly between them.
        // Continuation bytes lie between 80 and BF and cannot trigger it.
        const auto wide = std::find_if(resource.text.begin(), resource.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0xC4; });
        const std::size_t at = wide == resource.text.end()
                                   ? std::string_view::npos
                                   : static_cast<std::size_t>(wide - resource.text.begin());
        // The failure text starts up to 40 bytes before the character and shows 60 bytes: a hit at
        // 100 prints from 60, a hit at 10 prints from the beginning.
        EXPECT_EQ(at, std::string_view::npos)
            << resource.path << " holds a character above U+00FF near: "
            << resource.text.substr(at == std::string_view::npos ? 0 : at - std::min<std::size_t>(at, 40),
                                    60);
    }
}

// The page and the directory are fetched before the environment changes; asked for again
// afterwards, both must be the same as before.
TEST(PageAssembly, PageIsBuiltOnceAndLaterChangesOfTheInstallationDirectoryHaveNoEffect)
{
    const UString first = WYSIWYGHtmlService::GetHtmlPage();
    const UString directory = WYSIWYGHtmlService::GetInstallationDirectory();
    TestSupport::SetEnvironment("ZEBO_BASE_DIR", "/somewhere/else");
    EXPECT_EQ(WYSIWYGHtmlService::GetHtmlPage(), first);
    EXPECT_EQ(WYSIWYGHtmlService::GetInstallationDirectory(), directory);
}

// Checks the shape of the two service names without fixing their common prefix here.
TEST(ServiceNames, ComeFromThePageResourceAndEndAsTheServicesRequire)
{
    const std::string hosting = Vosk::AnnotUI::WYSIWYGServiceNames::HostingServiceName().str();
    const std::string webEvent = Vosk::AnnotUI::WYSIWYGServiceNames::WebEventServiceName().str();
    EXPECT_TRUE(hosting.ends_with(".mbd.wysiwygtexteditor")) << hosting;
    EXPECT_TRUE(webEvent.ends_with(".uitools.webevent")) << webEvent;
    // An exact match with the suffix would also pass the check above, so the name must be longer
    // and really have a prefix.
    EXPECT_GT(hosting.size(), std::string(".mbd.wysiwygtexteditor").size());
    // The same prefix for both.
    EXPECT_EQ(hosting.substr(0, hosting.size() - std::string(".mbd.wysiwygtexteditor").size()),
              webEvent.substr(0, webEvent.size() - std::string(".uitools.webevent").size()));
    EXPECT_EQ(Vosk::AnnotUI::WYSIWYGServiceNames::Version(), UString("1.0"));
    const std::string resource(PageResources::Find("main/00-ServiceNames.js"));
    // The prefix must stand in the page resource as a quoted string. The cut is made before
    // ".mbd.", so the dot is not part of it.
    EXPECT_NE(resource.find('"' + hosting.substr(0, hosting.find(".mbd.")) + '"'), std::string::npos);
}

// The message types are the page's and the hosting service's wire texts; the library takes them, and
// the names of the page's entry points, from the page's resource.
TEST(PageContract, TheLibraryTakesTheMessageTypesAndEntryPointsFromThePageResource)
{
    using Contract = Vosk::AnnotUI::WYSIWYGPageContract;
    using M = Contract::Message;
    // Starts from an empty list, so the last check can demand that none of the lookups reported an
    // assertion.
    Vosk::Error::ClearReportedAssertions();
    const std::vector<std::pair<M, std::string>> messages = {
        {M::DOMContentLoaded, "DOMContentLoaded"},
        {M::Keystroke, "OnKeystroke"},
        {M::InsertElementAtCursorPosition, "OnInsertElementAtCursorPosition"},
        {M::InsertElementAroundText, "OnInsertElementAroundText"},
        {M::DataChange, "OnDataChange"},
        {M::Click, "OnClick"},
        {M::MouseUp, "OnMouseUp"},
        {M::KeyNavigation, "OnKeyNavigation"},
        {M::ApplySetting, "OnApplySetting"},
        {M::Accelerator, "OnAccelerator"},
        {M::CutCopy, "OnCutCopy"},
        {M::Paste, "OnPaste"},
        {M::Fraction, "Fraction"},
        {M::Error, "OnError"},
        {M::SVGRecreation, "SVGRecreation"},
        {M::MacroRecord, "MacroRecord"},
        {M::CustomValidation, "CustomValidation"},
        {M::SandBox, "OnSandBox"},
    };
    // A message type added to the enumeration without a row in this table fails here.
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(M::Count));
    const std::string resource(PageResources::Find("main/00-Contract.js"));
    for (const auto& [message, text] : messages)
    {
        EXPECT_EQ(Contract::Name(message).str(), text) << Contract::Key(message);
        // Searches for the key, the colon and the text as one string, so the spacing in the
        // resource has to match as well.
        EXPECT_NE(resource.find('"' + std::string(Contract::Key(message)) + "\" : \"" + text + '"'),
                  std::string::npos)
            << Contract::Key(message);
    }
    std::vector<std::string> entryPoints;
    // Goes through the entry points by number, which relies on enumerators that run from 0 up to
    // Count without gaps.
    for (int i = 0; i < static_cast<int>(Contract::EntryPoint::Count); ++i)
    {
        const auto entryPoint = static_cast<Contract::EntryPoint>(i);
        const std::string name = Contract::Name(entryPoint).str();
        EXPECT_FALSE(name.empty()) << Contract::Key(entryPoint);
        EXPECT_NE(resource.find('"' + std::string(Contract::Key(entryPoint)) + "\" : \"" + name + '"'),
                  std::string::npos)
            << Contract::Key(entryPoint);
        entryPoints.push_back(name);
    }
    // Sorting brings equal names next to each other, so looking at neighbors is enough to find a
    // duplicate.
    std::sort(entryPoints.begin(), entryPoints.end());
    EXPECT_EQ(std::adjacent_find(entryPoints.begin(), entryPoints.end()), entryPoints.end())
        << "each entry point is declared once";
    EXPECT_EQ(Contract::Name(Contract::EntryPoint::SelectAll), UString("WYSIWYG.SelectionUtils.SelectAll"));
    EXPECT_EQ(Contract::Name(Contract::Global::ContextMenuElement), UString("currentContextMenuElement"));
    EXPECT_TRUE(Vosk::Error::ReportedAssertions().empty());
}

// --- showing the page -----------------------------------------------------------------------------

TEST(ShowHtmlPage, NullViewIsReportedAndNothingElseHappens)
{
    Vosk::Error::ClearReportedAssertions();
    WYSIWYGHtmlService::ShowHtmlPage(nullptr);
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "Always condition false: htmlView != nullptr");
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].source,
              "src/wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.cpp");
    Vosk::Error::ClearReportedAssertions();
}

// Shows the page four times with the flag off, on, off and on, and checks which page the view
// received. The debug page is kept after its first show, so the script path is only right if no
// earlier show in the process had the flag set.
TEST(ShowHtmlPage, VisualizerFlagSwitchesBetweenThePageAndTheDebugPageOnEveryShow)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    Vosk::UIComp::HostInterop::UicompWebApp view;

    RDEBUG_set_flag("WYSIWYG Visualizer", false);
    WYSIWYGHtmlService::ShowHtmlPage(&view);
    EXPECT_EQ(view.ShownPage(), WYSIWYGHtmlService::GetHtmlPage());
    // The directory as the environment gives it, not as a URL.
    EXPECT_EQ(view.ShownBaseDirectory(), WYSIWYGHtmlService::GetInstallationDirectory());

    RDEBUG_set_flag("WYSIWYG Visualizer", true);
    WYSIWYGHtmlService::ShowHtmlPage(&view);
    // Kept for comparison with the last show, which must give the very same text.
    const UString debugPage = view.ShownPage();
    EXPECT_NE(debugPage, WYSIWYGHtmlService::GetHtmlPage());
    // Read only now, because the show above is what writes the file.
    const fs::path written = WrittenScript();
    EXPECT_EQ(written.parent_path(), temp.path());
    EXPECT_NE(debugPage.str().find(written.filename().string()), std::string::npos);
    EXPECT_TRUE(fs::exists(written));

    RDEBUG_set_flag("WYSIWYG Visualizer", false);
    WYSIWYGHtmlService::ShowHtmlPage(&view);
    EXPECT_EQ(view.ShownPage(), WYSIWYGHtmlService::GetHtmlPage());

    // The debug page is built once; showing it again reuses it without writing the file anew.
    fs::remove(written);
    RDEBUG_set_flag("WYSIWYG Visualizer", true);
    WYSIWYGHtmlService::ShowHtmlPage(&view);
    EXPECT_EQ(view.ShownPage(), debugPage);
    EXPECT_FALSE(fs::exists(written));
    // Each call reached the view, even when the page came from the kept copy.
    EXPECT_EQ(view.ShowCount(), 4);
    // The flag is global and would otherwise send later tests to the debug page.
    RDEBUG_set_flag("WYSIWYG Visualizer", false);
}

// --- font faces ------------------------------------------------------------------------------------

TEST(FontFacesScript, EmptyFamilyListGivesOnlyTheFrame)
{
    const FontList::FamilyMap none;
    FamilyListOverride override(none);
    EXPECT_EQ(WYSIWYGHtmlService::GetFontFacesScript(),
              UString("document.fonts.ready.then(function () {});"));
}

// Only the fourth path is set, and the call comes out as italic and bold. The second family has no
// path at all and leaves no trace in the script.
TEST(FontFacesScript, OneFaceGivesTheLoadCall)
{
    FontList::FamilyMap families;
    families["Caslon"] = FontList::Family("", "", "", "/fonts/caslon-bi.ttf");
    families["Empty"] = FontList::Family("", "", "", "");
    FamilyListOverride override(families);
    EXPECT_EQ(WYSIWYGHtmlService::GetFontFacesScript(),
              UString("document.fonts.ready.then(function () {"
                      "LoadFontFace('Caslon', 'file:///fonts/caslon-bi.ttf', 'italic', 'bold');"
                      "});"));
}

// The constructor takes the paths in the order regular, bold, italic, bold italic, and the script
// keeps that order within a family. The family "beta" is added first but comes second, so the
// order is the map's and not that of insertion.
TEST(FontFacesScript, FacesFollowFamilyOrderThenRegularBoldItalicBoldItalic)
{
    FontList::FamilyMap families;
    families["beta"] = FontList::Family("/b/r.ttf", "", "/b/i.ttf", "");
    families["Alpha"] = FontList::Family("/a/r.ttf", "/a/b.ttf", "/a/i.ttf", "/a/bi.ttf");
    FamilyListOverride override(families);
    const std::string script = WYSIWYGHtmlService::GetFontFacesScript().str();
    const std::vector<std::string> expected = {
        "LoadFontFace('Alpha', 'file:///a/r.ttf', 'normal', 'normal');",
        "LoadFontFace('Alpha', 'file:///a/b.ttf', 'normal', 'bold');",
        "LoadFontFace('Alpha', 'file:///a/i.ttf', 'italic', 'normal');",
        "LoadFontFace('Alpha', 'file:///a/bi.ttf', 'italic', 'bold');",
        "LoadFontFace('beta', 'file:///b/r.ttf', 'normal', 'normal');",
        "LoadFontFace('beta', 'file:///b/i.ttf', 'italic', 'normal');"};
    // Each search starts where the previous call was found, so calls in the wrong order are
    // missed.
    std::size_t at = 0;
    for (const std::string& part : expected)
    {
        const std::size_t found = script.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " in " << script;
        at = found;
    }
    // Four faces of one family and two of the other. The empty paths for bold and bold italic add
    // no call.
    EXPECT_EQ(CountOf(script, "LoadFontFace("), 6u);
}

// Covers the optional fifth argument of the load call.
TEST(FontFacesScript, InstalledFacesAlsoGiveTheNameTheyAreInstalledUnder)
{
    FontList::FamilyMap families;
    // The names run parallel to the four paths. Regular has both and gets a fifth argument, bold
    // has an empty name and gets none, italic has no path and is left out, and the name for bold
    // italic has its quotes escaped.
    families["Caslon"] =
        FontList::Family("/fonts/caslon.ttf", "/fonts/caslon-b.ttf", "", "/fonts/caslon-bi.ttf",
                         {"Caslon-Regular", "", "", "Caslon's \"Bold\" Italic"});
    FamilyListOverride override(families);
    EXPECT_EQ(
        WYSIWYGHtmlService::GetFontFacesScript(),
        UString("document.fonts.ready.then(function () {"
                "LoadFontFace('Caslon', 'file:///fonts/caslon.ttf', 'normal', 'normal', 'Caslon-Regular');"
                "LoadFontFace('Caslon', 'file:///fonts/caslon-b.ttf', 'normal', 'bold');"
                "LoadFontFace('Caslon', 'file:///fonts/caslon-bi.ttf', 'italic', 'bold', "
                "'Caslon\\'s \\\"Bold\\\" Italic');"
                "});"));
}

// A font path may come in the Windows form. It needs three slashes before the drive letter,
// forward slashes throughout, and percent codes for the space (%20) and the parentheses (%28 and
// %29).
TEST(FontFacesScript, PathsBecomeFileUrlsWithForwardSlashesAndNamesAreEscaped)
{
    FontList::FamilyMap families;
    families["O'Neil \"Sans\""] = FontList::Family("C:\\Windows\\Fonts\\my font (1).ttf", "", "", "");
    FamilyListOverride override(families);
    const std::string script = WYSIWYGHtmlService::GetFontFacesScript().str();
    EXPECT_NE(script.find("'file:///C:/Windows/Fonts/my%20font%20%281%29.ttf'"), std::string::npos) << script;
    // No backslash may be left before "Windows": inside a script string it would start an escape
    // sequence.
    EXPECT_EQ(script.find('\\' + std::string("Windows")), std::string::npos);
    // The family name is put into a string in single quotes, where its apostrophe would end the
    // string if it were not escaped. The double quotes are escaped as well.
    EXPECT_NE(script.find("LoadFontFace('O\\'Neil \\\"Sans\\\"', "), std::string::npos) << script;
}

// --- context-menu action -------------------------------------------------------------------------

namespace
{

// Builds an element record from the three texts that the update script writes: data-text,
// data-name and the inner HTML. Styles and additional elements are added by the tests.
WYSIWYGHtmlElementData Record(const std::string& text, const std::string& name, const std::string& inner)
{
    WYSIWYGHtmlElementData data;
    data.SetDataText(text);
    data.SetDataName(name);
    data.SetInnerHtml(inner);
    return data;
}

// Tail of an update with true as its second argument: the rewritten element becomes the selection.
const std::string kSelectTail =
    "if(currentContextMenuElement){WYSIWYG.SelectionUtils.SelectNode(currentContextMenuElement, true);}";
// Tail of an update with false: the selection made so far grows to include the element, which is
// how several elements end up selected together.
const std::string kExtendTail =
    "if(currentContextMenuElement){WYSIWYG.SelectionUtils.ExtendSelectionToEnd(currentContextMenuElement);}";
// An element that left the body (or never was one) is forgotten first, and only an element is copied.
const std::string kForgetDetached =
    "if(currentContextMenuElement != null && !document.body.contains(currentContextMenuElement))"
    "currentContextMenuElement = null;";
// Puts a deep copy right behind the current element and then makes the copy the current one, so
// the update that follows rewrites the copy and not the source. If there is no next sibling,
// insertBefore receives null and appends at the end of the parent.
const std::string kClone = "if(currentContextMenuElement != null){"
                           "var newNode = currentContextMenuElement.cloneNode(true);"
                           "currentContextMenuElement.parentNode.insertBefore(newNode, "
                           "currentContextMenuElement.nextSibling);"
                           "currentContextMenuElement = newNode;}";

} // namespace

// Spells out the whole fragment. The two attributes are rewritten only where the element already
// has them, while the inner HTML is replaced in any case. Styles follow in the order they were
// added.
TEST(ContextMenuScript, UpdateFragmentRewritesAttributesInnerHtmlAndStyles)
{
    WYSIWYGHtmlElementData data = Record("<REF>", "name1", "<b>shown</b>");
    data.AddHtmlElementStyle(WYSIWYGHtmlElementStyle("fontSize", "12px"));
    data.AddHtmlElementStyle(WYSIWYGHtmlElementStyle("color", "red"));
    EXPECT_EQ(WYSIWYGHtmlService::GetHtmlElementUpdateScript(data, true),
              UString("if(currentContextMenuElement != null){"
                      "if(currentContextMenuElement.getAttribute('data-text') != null)"
                      "currentContextMenuElement.setAttribute('data-text', \"<REF>\");"
                      "if(currentContextMenuElement.getAttribute('data-name') != null)"
                      "currentContextMenuElement.setAttribute('data-name', \"name1\");"
                      "currentContextMenuElement.innerHTML = \"<b>shown</b>\";"
                      "currentContextMenuElement.style['fontSize'] = '12px';\n"
                      "currentContextMenuElement.style['color'] = 'red';\n"
                      "}" +
                      kSelectTail));
    // The second argument changes the tail and nothing before it. The tail stands behind the
    // closing brace and has its own check for an element.
    const std::string extend = WYSIWYGHtmlService::GetHtmlElementUpdateScript(data, false).str();
    EXPECT_TRUE(extend.ends_with("}" + kExtendTail)) << extend;
}

// Composes the expected script from its parts: forget a detached element, update the current one,
// then report the change once.
TEST(ContextMenuScript, RecordWithoutAdditionalElementsIsOneSelectFragmentThenTheReport)
{
    const WYSIWYGHtmlElementData data = Record("a", "b", "c");
    EXPECT_EQ(WYSIWYGHtmlService::GetContextMenuActionScript(data),
              UString(kForgetDetached) + WYSIWYGHtmlService::GetHtmlElementUpdateScript(data, true) +
                  UString("NotifyDataChanged();"));
}

// Traces three records. The current element becomes "first", a copy behind it becomes "second",
// and a copy of that one becomes "third", so they stand in the page in the order of the records.
// The change is reported once, after the last update.
TEST(ContextMenuScript, EachAdditionalElementIsACloneRewrittenWithTheExtendTail)
{
    WYSIWYGHtmlElementData data = Record("first", "", "1");
    const WYSIWYGHtmlElementData second = Record("second", "", "2");
    const WYSIWYGHtmlElementData third = Record("third", "", "3");
    // Appended in this order, which is also the order of the clone and update pairs in the script.
    data.AddAdditionalHtmlElement(second);
    data.AddAdditionalHtmlElement(third);
    EXPECT_EQ(WYSIWYGHtmlService::GetContextMenuActionScript(data),
              UString(kForgetDetached) + WYSIWYGHtmlService::GetHtmlElementUpdateScript(data, true) +
                  UString(kClone) + WYSIWYGHtmlService::GetHtmlElementUpdateScript(second, false) +
                  UString(kClone) + WYSIWYGHtmlService::GetHtmlElementUpdateScript(third, false) +
                  UString("NotifyDataChanged();"));
}

// Record texts end up inside string literals of the script, so each character that could end or
// break a literal must be escaped.
TEST(ContextMenuScript, TextsAreEscapedAndStyleNamesCannotAddStatements)
{
    WYSIWYGHtmlElementData data = Record("say \"hi\"", "it's", "a\\b\nc");
    // The name tries to close the bracket and start a new statement. With its quote escaped, the
    // literal runs on to the quote after the slashes, and the whole text remains one property
    // name.
    data.AddHtmlElementStyle(WYSIWYGHtmlElementStyle("x'] = 1; alert(1); //", "O'Neil"));
    const std::string script = WYSIWYGHtmlService::GetHtmlElementUpdateScript(data, true).str();
    EXPECT_NE(script.find("setAttribute('data-text', \"say \\\"hi\\\"\");"), std::string::npos) << script;
    EXPECT_NE(script.find("setAttribute('data-name', \"it\\'s\");"), std::string::npos) << script;
    // The backslash is doubled and the line break becomes \n; a raw line break is not allowed in
    // such a literal.
    EXPECT_NE(script.find("innerHTML = \"a\\\\b\\nc\";"), std::string::npos) << script;
    EXPECT_NE(script.find("style['x\\'] = 1; alert(1); //'] = 'O\\'Neil';"), std::string::npos) << script;
}

// --- debug aids ----------------------------------------------------------------------------------

struct TaggedBlockCase
{
    // Text that is searched.
    const char* text;
    // Offset at which the search for the opening text begins.
    std::size_t start;
    // Expected offset of the opening text, counted from the beginning of the text and not from
    // start; npos if there is none.
    std::size_t position;
    // Expected block including both tags, or empty if no complete block was found.
    const char* block;
};

// Carries no state of its own; each case supplies the text, the start and both expected answers.
class FindTaggedBlock : public ::testing::TestWithParam<TaggedBlockCase>
{
};

TEST_P(FindTaggedBlock, AnswersTheOpeningPositionAndTheBlockUpToTheClosing)
{
    // Filled beforehand, so the cases that expect an empty block prove that the function clears
    // it.
    UString block("left over");
    EXPECT_EQ(WYSIWYGHtmlService::FindTaggedBlock(GetParam().text, GetParam().start, "<s", "</s>", block),
              GetParam().position);
    EXPECT_EQ(block, UString(GetParam().block));
}

// In the second case the search starts at 1 and so misses the opening at 0; the first block is 8
// characters long, which puts the next one at 8. The unclosed case answers 0 with an empty block,
// so a caller can tell it from npos, where there was no opening at all. The last start, 9, lies
// beyond the 8 characters of the text.
INSTANTIATE_TEST_SUITE_P(Cases, FindTaggedBlock,
                         ::testing::Values(TaggedBlockCase{"ab<s>x</s>cd", 0, 2, "<s>x</s>"},
                                           TaggedBlockCase{"<s>1</s><s>2</s>", 1, 8, "<s>2</s>"},
                                           TaggedBlockCase{"no tags", 0, WYSIWYGHtmlService::npos, ""},
                                           TaggedBlockCase{"<s>never closed", 0, 0, ""},
                                           // A closing text before the opening one does not end it.
                                           TaggedBlockCase{"</s><s>x</s>", 0, 4, "<s>x</s>"},
                                           TaggedBlockCase{"<s>x</s>", 9, WYSIWYGHtmlService::npos, ""}));

namespace
{

// Stands for the two external scripts of a page. It is passed along with the page, since these
// scripts must stay where they are while the inline ones move out.
const std::string kHeader = "<script src='a.js'></script>\n<script src='b.js'></script>";

// A page small enough to compare in full. The given text goes directly behind the header and its
// line break, so a test knows exactly what surrounds it.
std::string SmallPage(const std::string& head)
{
    return "<!DOCTYPE html>\n<html>\n<head>\n<style>\nbody{}\n</style>\n" + kHeader + "\n" + head +
           "</head>\n<body><BR></body></html>";
}

} // namespace

// Compares both results of the build, the page and the script file, character for character.
TEST(DebugPage, InlineScriptsMoveToTheScriptFileWithOneNamespaceDeclaration)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    const std::string page =
        SmallPage("<script type='text/javascript'>\nvar WYSIWYG = WYSIWYG || {};\nvar one;\n"
                  "</script>\n<style>\n.deco{}\n</style>\n<script type='text/javascript'>\n"
                  "var WYSIWYG = WYSIWYG || {};\nvar two;\n</script>\n");
    const std::string debug = WYSIWYGHtmlService::GetDebugHtmlPage(page, kHeader).str();
    // The address the page should use: the temporary directory as a URL path, then the name of the
    // file just written.
    const std::string source = Vosk::Gateway::GenerateUrlPath(temp.path().string()).str() + "/" +
                               WrittenScript().filename().string();
    // The new script element stands right behind the header. Each script that was removed leaves
    // only the line breaks that stood around it, and the style between them is untouched.
    EXPECT_EQ(debug, SmallPage("\n        <script type='text/javascript'" + Nonce() + " src='" + source +
                               "'></script>\n        \n\n<style>\n.deco{}\n</style>\n\n"));
    // The file begins with one declaration. Each script follows without its own declaration but
    // with its line breaks, which gives the blank lines before "var one;" and "var two;".
    EXPECT_EQ(ReadFile(WrittenScript()), "var WYSIWYG = WYSIWYG || {};\n\nvar one;\n\n\nvar two;\n");
}

// Removal works by text, so both places are emptied at once and the code must not be added to the
// file a second time.
TEST(DebugPage, AScriptStandingTwiceIsRemovedInBothPlacesAndCollectedOnce)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    const std::string twice = "<script>var same;</script>";
    const std::string debug =
        WYSIWYGHtmlService::GetDebugHtmlPage(SmallPage(twice + "<p></p>" + twice), kHeader).str();
    EXPECT_EQ(debug.find("var same;"), std::string::npos);
    // The markup between the two scripts must survive their removal.
    EXPECT_NE(debug.find("<p></p>"), std::string::npos);
    EXPECT_EQ(ReadFile(WrittenScript()), "var WYSIWYG = WYSIWYG || {};var same;");
}

// The first script is complete and moves to the file. The second has no end tag, so it cannot be
// cut out and stays in the page, and the build still finishes.
TEST(DebugPage, AnUnclosedScriptDoesNotStopTheDebugPage)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    const std::string debug = WYSIWYGHtmlService::GetDebugHtmlPage(
                                  SmallPage("<script>var a;</script><script>never closed"), kHeader)
                                  .str();
    EXPECT_EQ(debug.find("var a;"), std::string::npos);
    EXPECT_NE(debug.find("<script>never closed"), std::string::npos);
    EXPECT_EQ(ReadFile(WrittenScript()), "var WYSIWYG = WYSIWYG || {};var a;");
}

// Runs the build on the real page, where seventeen modules and the main script must all leave the
// page and arrive in the file.
TEST(DebugPage, OfTheEditorPageKeepsOnlyTheHeaderScriptsTheStylesAndTheBody)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    const std::string page = WYSIWYGHtmlService::GetHtmlPage().str();
    const std::string header = WYSIWYGHtmlService::GetScriptsHeader().str();
    const std::string debug = WYSIWYGHtmlService::GetDebugHtmlPage(page, header).str();

    // The two header scripts and the one that loads the file.
    EXPECT_EQ(CountOf(debug, "<script"), 3u);
    EXPECT_EQ(CountOf(debug, "</script>"), 3u);
    // The file is loaded after the header, so its code runs once the two external scripts have
    // run, as in the normal page.
    EXPECT_NE(debug.find(header + "\n\n        <script type='text/javascript'" + Nonce() + " src='" +
                         Vosk::Gateway::GenerateUrlPath(temp.path().string()).str() + "/" +
                         WrittenScript().filename().string() + "'></script>"),
              std::string::npos);
    // The head style and the one of UnderlineOverline. The latter stands between two scripts that
    // are removed, so it is also looked for by its text.
    EXPECT_EQ(CountOf(debug, "<style" + Nonce() + ">"), 2u);
    EXPECT_NE(debug.find(std::string(PageResources::Find("styles/UnderlineOverline.css"))),
              std::string::npos);
    EXPECT_TRUE(debug.ends_with(kBody + "</html>"));

    const std::string script = ReadFile(WrittenScript());
    // The file must open with the declaration, because the module texts behind it no longer create
    // the namespace themselves.
    EXPECT_TRUE(script.starts_with("var WYSIWYG = WYSIWYG || {};"));
    EXPECT_EQ(CountOf(script, "var WYSIWYG = WYSIWYG || {};"), 1u);
    // Every module and every main-script section, in page order.
    std::size_t at = 0;
    for (const std::string& name : kModuleOrder)
    {
        std::string text(PageResources::Find("modules/" + name + ".js"));
        const std::string declaration = "var WYSIWYG = WYSIWYG || {};";
        // Gives the module text the form it has in the file. The declaration has to be present,
        // since erase throws for npos; the test of the resource texts demands it of every module
        // in the list.
        text.erase(text.find(declaration), declaration.size());
        const std::size_t found = script.find(text, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    // Searched from the last module on, because the main script follows the modules.
    EXPECT_NE(script.find(std::string(PageResources::Find("main/20-Startup.js")), at), std::string::npos);
}

// The page's URL and the path on disk are derived from the same directory, and this test checks
// that they meet in one place even when the separators are mixed.
TEST(DebugPage, ScriptFileIsWrittenWhereTheScriptElementPointsWhateverTheSeparator)
{
    ScratchDirectory temp("a/b");
    // The host may give the directory with backslashes.
    const std::string given = temp.root().string() + "\\a\\b";
    // The directory is really root/a/b, while the override names it with backslashes.
    TemporaryDirectoryOverride override(given);
    const std::string debug =
        WYSIWYGHtmlService::GetDebugHtmlPage(SmallPage("<script>var x;</script>"), kHeader).str();
    const std::string source = Vosk::Gateway::GenerateUrlPath(temp.path().string()).str() + "/" +
                               WrittenScript().filename().string();
    EXPECT_NE(debug.find("src='" + source + "'"), std::string::npos) << debug;
    EXPECT_EQ(source.find('\\'), std::string::npos);
    EXPECT_EQ(ReadFile(WrittenScript()), "var WYSIWYG = WYSIWYG || {};var x;");
    // On Linux a backslash is an ordinary character in a file name, so without conversion the file
    // would not lie in this directory.
    EXPECT_EQ(WrittenScript().parent_path(), temp.path());
}

// Builds two debug pages in the same directory and checks that each has its own file with its own
// code.
TEST(DebugPage, EachScriptFileIsNewOwnedByTheUserAloneAndAFileLeftThereIsNeverRead)
{
    ScratchDirectory temp;
    TemporaryDirectoryOverride override(temp.path().string());
    // What another user could have left in the shared directory: a file of the old fixed name and a
    // link under the new names' pattern. Neither is opened, written or loaded.
    std::ofstream(temp.path() / "WYSIWYGDebug.js") << "planted()";
#ifndef _WIN32
    // (Windows gives links to administrators only; wine makes none.)
    fs::create_symlink(temp.path() / "target", temp.path() / "WYSIWYGDebug-XXXXXX.js");
#endif
    const std::string first =
        WYSIWYGHtmlService::GetDebugHtmlPage(SmallPage("<script>var a;</script>"), kHeader).str();
    // Taken before the second build, which changes the answer of WrittenScript.
    const fs::path one = WrittenScript();
    const std::string second =
        WYSIWYGHtmlService::GetDebugHtmlPage(SmallPage("<script>var b;</script>"), kHeader).str();
    const fs::path two = WrittenScript();
    EXPECT_NE(one, two);
    // Both builds get the same checks. The tuple holds the page, the path of its file and the
    // expected text, so a page that loads the file of the other build is noticed.
    for (const auto& [page, file, text] : {std::tuple{first, one, "var WYSIWYG = WYSIWYG || {};var a;"},
                                           std::tuple{second, two, "var WYSIWYG = WYSIWYG || {};var b;"}})
    {
        // Adds the path to each failure inside the loop, since both rounds report the same line.
        SCOPED_TRACE(file.string());
        EXPECT_EQ(file.parent_path(), temp.path());
        EXPECT_TRUE(file.filename().string().starts_with("WYSIWYGDebug-"));
        EXPECT_EQ(ReadFile(file), text);
#ifndef _WIN32
        // (On Windows the folder's access list, which the file inherits, decides who may read it.)
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
#endif
        EXPECT_FALSE(fs::is_symlink(file));
        // The page loads the file written, and no other.
        EXPECT_NE(page.find("/" + file.filename().string() + "'"), std::string::npos);
        EXPECT_EQ(page.find("/WYSIWYGDebug.js'"), std::string::npos);
    }
    EXPECT_EQ(ReadFile(temp.path() / "WYSIWYGDebug.js"), "planted()");
    // The link points to a file that does not exist. Writing through the link would have created
    // it, so its absence shows that the link was not followed.
    EXPECT_FALSE(fs::exists(temp.path() / "target"));
}

// The script file is only an aid, so a failed write must still leave a page that works.
TEST(DebugPage, AScriptFileThatCannotBeWrittenGivesThePageWithItsScriptsInline)
{
    ScratchDirectory temp;
    // Points to a directory that was never created, which makes every attempt to write there fail.
    TemporaryDirectoryOverride missing((temp.path() / "does-not-exist").string());
    Vosk::Error::ClearReportedAssertions();
    // An empty path is how the writer signals failure.
    EXPECT_TRUE(WYSIWYGHtmlService::WriteDebugScriptFile("var y;").empty());
    const UString page = SmallPage("<script>var y;</script>");
    // The page comes back unchanged: scripts are not removed unless a file holds them, or their
    // code would be lost.
    EXPECT_EQ(WYSIWYGHtmlService::GetDebugHtmlPage(page, kHeader), page);
    // The failed attempt must not create the directory either.
    EXPECT_FALSE(fs::exists(temp.path() / "does-not-exist"));
    // The failure is quiet: neither call reports an assertion.
    EXPECT_TRUE(Vosk::Error::ReportedAssertions().empty());
}
