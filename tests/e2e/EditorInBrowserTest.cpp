// The editor block and its page commands on the real browser: the body-content command carries any
// text exactly, and the block lets go of the browser whichever of the two goes first.

#include "BlockInBrowser.hxx"
#include "QtTestSupport.hxx"
#include "vosk/Interop.hxx"
#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace Vosk;
using Editor = AnnotUI::UICompWYSIWYGTextEditor;
using QtHost::QtWebAppHost;
using wysiwyg_e2e::BlockView;
using wysiwyg_e2e::CloseBlock;
using wysiwyg_e2e::RunScript;
using wysiwyg_e2e::WaitFor;

// A random text built from the pieces that script strings and HTML treat specially.
std::string RandomText(std::mt19937& random)
{
    static const std::vector<std::string> pieces = {
        "\"",
        "'",
        "\\",
        "\r",
        "\n",
        "\r\n",
        "</script>",
        "\xE2\x80\xA8",
        "\xE2\x80\xA9",
        "\xF0\x9F\x98\x80",
        "\xF0\x9D\x84\x9E",
        "<",
        ">",
        "&",
        "&amp;",
        "a",
        "Z",
        " ",
        "\t",
        "\xC3\xA9",
        "\\n",
        "\\\"",
        "${x}",
        "`",
        "<br>",
        "<b>",
        "\x01",
        std::string(1, '\0'),
    };
    std::uniform_int_distribution<std::size_t> length(1, 24), piece(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n)
        text += pieces[piece(random)];
    return text;
}

class BodyContentCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        view = dynamic_cast<UIComp::HostInterop::UicompWebApp*>(
            OM::OM_create_object(UIComp::HostInterop::UicompWebApp::kClassName));
        ASSERT_NE(view, nullptr);
        host = std::make_unique<QtWebAppHost>(view, window.get());
        window->show();
        // A page whose post-update step does nothing, so that the body keeps exactly what was sent.
        view->ShowHtml("<!DOCTYPE html><html><head><script>function PostUpdateBodyInnerHTML(selectAll) {"
                       " window.posted = (window.posted || 0) + 1; }</script></head><body></body></html>",
                       WYSIWYG_TEST_BASE_DIR);
        ASSERT_TRUE(WaitFor([&] { return !host->Browser()->IsLoading(); }));
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        OM::OM_delete_object(view);
    }
    std::unique_ptr<QWidget> window;
    UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<QtWebAppHost> host;
};

TEST_F(BodyContentCommand, ThousandRandomTextsReachTheBodyAsAssigningThemDirectlyWould)
{
    const unsigned seed = 20261222;
    std::mt19937 random(seed);
    for (int i = 0; i < 1000; ++i)
    {
        const std::string text = RandomText(random);
        AnnotUI::WYSIWYGHtmlService::SetBodyInnerHtml(host->Browser(), UString(text), false);
        // The same text carried another way: as a JSON string literal of ASCII only.
        const std::string literal = nlohmann::json(text).dump(-1, ' ', true);
        const std::string verdict =
            RunScript(*host->Browser(), "(function () {"
                                        " var d = document.implementation.createHTMLDocument('').body;"
                                        " d.innerHTML = " +
                                            literal +
                                            ";"
                                            " return d.innerHTML === document.body.innerHTML ? 'same'"
                                            " : JSON.stringify([d.innerHTML, document.body.innerHTML]);"
                                            "})()")
                .str();
        ASSERT_EQ(verdict, "same") << "text " << i << " of seed " << seed << ": " << literal;
    }
    EXPECT_EQ(RunScript(*host->Browser(), "window.posted"), "1000");
}

// A block in a dialog with the real browser, brought up on the editor page.
class EditorInBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        builder.SetProperty("Text", Property::UtfString("in the browser"));
        editor = wysiwyg_e2e::NewBlock(dialog, builder);
        ASSERT_NE(editor, nullptr);
        view = BlockView(*editor);
        ASSERT_NE(view, nullptr);
        host = std::make_unique<QtWebAppHost>(view, window.get());
        window->show();
        editor->dialog_post_constructor(dialog.GetDialogData());
        ASSERT_TRUE(WaitFor([&] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }));
        ASSERT_TRUE(WaitFor(
            [&] { return RunScript(*host->Browser(), "document.body.textContent") == "in the browser"; }));
    }
    void TearDown() override
    {
        CloseBlock(host, editor);
        window.reset();
    }
    BrowserInterop::Infrastructure::Services::BaseHostingService* HostingService()
    {
        auto* control = webApp->GetHostControlInstance();
        return control ? control->GetHostControlInstance()->FindService(
                             AnnotUI::WYSIWYGServiceNames::HostingServiceName().str(), "1.0")
                       : nullptr;
    }

    UIFW::Dialog dialog;
    UIFW::Builder builder;
    std::unique_ptr<QWidget> window;
    Editor* editor = nullptr;
    UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<QtWebAppHost> host;
    std::shared_ptr<PDM::HostInterop::WebApp> webApp;
};

TEST_F(EditorInBrowser, BrowserGoingAwayFirstMakesTheBlockReleaseItsWebApplication)
{
    webApp = host->WebApp();
    ASSERT_NE(HostingService(), nullptr);
    host->Close(); // event 4
    EXPECT_FALSE(PDM::HostInterop::WebAppManager::GetInstance()->Contains(webApp));
    EXPECT_EQ(webApp->GetHostControlInstance(), nullptr);
    EXPECT_NE(editor->GetMacroHandler(), nullptr); // kept until the block goes
    // Then the dialog's components go, twice over.
    editor->destroy();
    editor->destroy();
    EXPECT_EQ(editor->GetMacroHandler(), nullptr);
}

TEST_F(EditorInBrowser, BlockGoingAwayFirstLeavesTheBrowserNothingToCall)
{
    webApp = host->WebApp();
    editor->destroy();
    editor->destroy();
    // The services are gone from the host control instance; the page's messages find nobody.
    EXPECT_EQ(HostingService(), nullptr);
    RunScript(*host->Browser(), "NotifyDataChangedAlways(); 'sent'");
    QApplication::processEvents();
    OM::OM_delete_object(editor);
    editor = nullptr;
    // The browser closing now reaches no observer.
    host->Close();
    EXPECT_FALSE(PDM::HostInterop::WebAppManager::GetInstance()->Contains(webApp));
}

// Blocks of one dialog share the page's file and start up side by side; each page still shows its
// own block's text, and what it reports back is that text exactly, markup characters, spaces and
// characters outside the basic plane included.
TEST(EditorsInOneDialog, EachPageStartsWithItsOwnBlocksText)
{
    struct Case
    {
        std::string text;  // the builder's text (the host's escapes: "$$", "$<", "$>")
        std::string shown; // what the page shows
    };
    const std::vector<Case> cases = {
        {"  first $$ $< $> & \"q\" 'a' \xF0\x9F\x98\x80", "  first $ < > & \"q\" 'a' \xF0\x9F\x98\x80"},
        {"second\xC3\xA9  \xF0\x9D\x90\x80 $<b$>x$</b$> &amp; ",
         "second\xC3\xA9  \xF0\x9D\x90\x80 <b>x</b> &amp; "},
        {"$$5 $< 6 $> 4 & ", "$5 < 6 > 4 & "},
    };
    UIFW::Dialog dialog;
    UIFW::Builder builder;
    QWidget window;
    struct Block
    {
        Editor* editor = nullptr;
        std::unique_ptr<QtWebAppHost> host;
    };
    std::vector<Block> blocks(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const std::string property = "Text" + std::to_string(i);
        builder.SetProperty(property.c_str(), Property::UtfString(UString(cases[i].text)));
        blocks[i].editor = wysiwyg_e2e::NewBlock(dialog, builder, property);
        ASSERT_NE(blocks[i].editor, nullptr);
        UIComp::HostInterop::UicompWebApp* view = BlockView(*blocks[i].editor);
        ASSERT_NE(view, nullptr);
        blocks[i].host = std::make_unique<QtWebAppHost>(view, &window);
    }
    window.show();
    // Every block is brought up before any page has loaded, as a dialog does.
    for (Block& block : blocks)
        block.editor->dialog_post_constructor(dialog.GetDialogData());
    const std::string shownText = "document.body.textContent.replace(/\\u00a0/g, ' ')";
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        QtWebAppHost& host = *blocks[i].host;
        ASSERT_TRUE(WaitFor([&] { return host.IsPageInitialised() && !host.Browser()->IsLoading(); }));
        ASSERT_TRUE(WaitFor([&] { return RunScript(*host.Browser(), shownText) == UString(cases[i].shown); }))
            << RunScript(*host.Browser(), shownText).str();
        // The text the page reports (its client data's): the block's, the host's escapes included.
        EXPECT_EQ(RunScript(*host.Browser(),
                            "JSON.stringify(WYSIWYG.Translator.GetMBDText(document.body, null, 0, false))"),
                  UString(nlohmann::json::array({cases[i].text}).dump()));
        EXPECT_EQ(blocks[i].editor->GetApplicationText(), std::vector<UString>{UString(cases[i].text)});
    }
    // One page file for all of them.
    const UString address = RunScript(*blocks[0].host->Browser(), "location.href");
    for (Block& block : blocks)
        EXPECT_EQ(RunScript(*block.host->Browser(), "location.href"), address);
    for (Block& block : blocks)
        CloseBlock(block.host, block.editor);
}

} // namespace
