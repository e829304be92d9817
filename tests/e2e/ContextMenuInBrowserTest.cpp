// The block's context menu on the real page and the Qt host's menu: a right click on an element
// opens a QMenu with the host's item first, and a host item that adds two elements has the page
// rewrite the element and put two rewritten copies after it, which the block then holds as text.

#include "BlockInBrowser.hxx"
#include "QtTestSupport.hxx"
#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWebEngineView>
#include <QWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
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

// Rewrites the element under the menu into three: itself and two copies after it.
class SplitInThree : public AnnotUI::WYSIWYGBaseAction
{
public:
    SplitInThree(Editor* editor, const AnnotUI::WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return "Split in three"; }

private:
    // Builds the whole result in data alone and touches no page element itself: the changed record
    // goes back into the menu data, and the page's rewriting follows from that and the update
    // request.
    bool PerformActionInternal(bool& requestUpdate) override
    {
        const AnnotUI::WYSIWYGHtmlElementData old = GetContextMenuData().GetHtmlElementData();
        // Starts as a full copy, so whatever is not set below stays as it was; the test relies on
        // this for the data name, which remains "n".
        AnnotUI::WYSIWYGHtmlElementData first = old;
        first.SetDataText(old.GetDataText() + " 1");
        // Inner HTML is markup, not text: the escapes make the page show A<1> rather than open a
        // tag, and the accented letter checks that non-ASCII text survives the trip.
        first.SetInnerHtml("A&lt;1&gt; \"é\"");
        first.AddHtmlElementStyle({"fontWeight", "bold"});
        // With the old text "<r>" this yields "<r> 2" and "<r> 3". The texts build on the
        // untouched old record, since the first one already ends in " 1".
        for (const char* n : {"2", "3"})
        {
            // Starts empty instead of copying the old record, and gets no style of its own; the
            // test still expects bold on both copies.
            AnnotUI::WYSIWYGHtmlElementData copy;
            copy.SetDataText(old.GetDataText() + " " + n);
            copy.SetDataName(UString("copy ") + n);
            copy.SetInnerHtml(UString("😀") + n);
            first.AddAdditionalHtmlElement(copy);
        }
        // The additional elements travel inside the first record, so this one call hands over all
        // three.
        GetContextMenuData().SetHtmlElementData(first);
        requestUpdate = true;
        return true;
    }
};

class SplitSource : public AnnotUI::IWYSIWYGContextMenuSource, public OM::Object
{
public:
    OM::Object* GetBaseOMObject() override { return this; }
    const OM::Object* GetBaseOMObject() const override { return this; }
    void GetContextMenu(Editor* editor, const AnnotUI::WYSIWYGContextMenuData& data,
                        Gateway::MFW::IMenu* menu) const override
    {
        // Elements without a class name get no item. The action receives the menu data of this
        // very opening, so it works on the element that was clicked.
        if (!data.GetHtmlElementData().GetClassName().empty())
            menu->AddAction(std::make_unique<SplitInThree>(editor, data));
    }
};

class ContextMenuInBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        builder.SetProperty("Text", Property::UtfString("x"));
        editor = wysiwyg_e2e::NewBlock(dialog, builder, "Text", std::nullopt,
                                       [this](Editor& e) { e.SetContextMenuSource(&source); });
        ASSERT_NE(editor, nullptr);
        view = BlockView(*editor);
        ASSERT_NE(view, nullptr);
        host = std::make_unique<QtWebAppHost>(view, window.get());
        window->resize(400, 120);
        host->View()->setGeometry(0, 0, 400, 120);
        window->show();
        editor->dialog_post_constructor(dialog.GetDialogData());
        ASSERT_TRUE(WaitFor([&] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }));
        ASSERT_TRUE(WaitFor([&] { return RunScript(*host->Browser(), "document.body.textContent") == "x"; }));
    }
    void TearDown() override
    {
        if (QMenu* menu = QtHost::QtHostServices::OpenContextMenu())
            menu->close();
        CloseBlock(host, editor);
        window.reset();
    }
    // A right click at the page point, as the window system delivers it.
    void RightClick(double x, double y)
    {
        QWidget* target = host->View()->focusProxy() ? host->View()->focusProxy() : host->View();
        const QPointF at(x, y);
        for (const auto& [type, button, held] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
              std::tuple{QEvent::MouseButtonPress, Qt::RightButton, Qt::MouseButtons(Qt::RightButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::RightButton, Qt::MouseButtons(Qt::NoButton)}})
        {
            QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        }
    }
    nlohmann::json Page(const std::string& expression)
    {
        return nlohmann::json::parse(RunScript(*host->Browser(), "JSON.stringify(" + expression + ")").str());
    }

    SplitSource source;
    UIFW::Dialog dialog;
    UIFW::Builder builder;
    std::unique_ptr<QWidget> window;
    Editor* editor = nullptr;
    UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<QtWebAppHost> host;
};

TEST_F(ContextMenuInBrowser, AHostItemAddingTwoElementsRewritesTheElementAndTwoCopiesAfterIt)
{
    // A reference element as a host's HTML writes it, with its own context-menu handler.
    RunScript(
        *host->Browser(),
        "document.body.innerHTML = 'a <non-editable id=\"r\" reftexttype=\"Ref\" data-text=\"&lt;r&gt;\""
        " data-name=\"n\" oncontextmenu=\"NotifyContextMenu(event, this)\">R</non-editable> b<br>';"
        " NotifyDataChanged(); 'set'");
    const nlohmann::json box = Page("(() => { const r = document.getElementById('r').getBoundingClientRect();"
                                    " return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()");
    RightClick(box["x"].get<double>() * host->View()->zoomFactor(),
               box["y"].get<double>() * host->View()->zoomFactor());
    ASSERT_TRUE(WaitFor([] { return QtHost::QtHostServices::OpenContextMenu() != nullptr; }));

    QMenu* menu = QtHost::QtHostServices::OpenContextMenu();
    std::vector<std::pair<std::string, bool>> items;
    for (const QAction* action : menu->actions())
        items.emplace_back(action->isSeparator() ? "-" : action->text().toStdString(), action->isEnabled());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Split in three", true}, {"-", true},     {"Undo", true},   {"Redo", false},   {"-", true},
        {"Cut", false},           {"Copy", false}, {"Paste", false}, {"Delete", false}, {"-", true},
        {"Select All", true}};
    // Paste follows the clipboard, which this test does not set; the body the test set is an edit,
    // which can be undone.
    ASSERT_EQ(items.size(), expected.size()) << box.dump();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].first == "Paste")
            continue;
        EXPECT_EQ(items[i], expected[i]) << i;
    }

    QAction* split = menu->actions().front();
    menu->close();
    split->trigger();
    ASSERT_TRUE(WaitFor([&] { return Page("document.querySelectorAll('non-editable').length") == 3; }));
    EXPECT_EQ(Page("[...document.querySelectorAll('non-editable')].map((e) => [e.getAttribute('data-text'),"
                   " e.getAttribute('data-name'), e.innerHTML, e.style.fontWeight])"),
              nlohmann::json::parse(R"([["<r> 1", "n", "A&lt;1&gt; \"é\"", "bold"],
                                        ["<r> 2", "copy 2", "😀2", "bold"],
                                        ["<r> 3", "copy 3", "😀3", "bold"]])"));
    // The three stand where the one stood, and the selection runs over them.
    EXPECT_EQ(Page("document.body.textContent.replace(/\\u00a0/g, ' ')"), "a A<1> \"é\"😀2😀3 b");
    // The page reported the change: the block holds the three elements' texts.
    ASSERT_TRUE(WaitFor(
        [&]
        { return editor->GetUncommittedApplicationText() == std::vector<UString>{"a <r> 1<r> 2<r> 3 b"}; }))
        << editor->GetUncommittedApplicationText().front().str();
}

} // namespace
