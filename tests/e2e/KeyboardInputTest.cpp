// Synthetic keyboard input on the Qt host, into the editor page in the real browser: keys as macro
// playback sends them (a key code and the modifiers wanted), through the installed factory's builder
// and dispatcher, to the block's native window.

#include "vosk/KeyboardInput.hxx"

#include "BlockInBrowser.hxx"
#include "QtTestSupport.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using namespace Vosk;
using Editor = AnnotUI::UICompWYSIWYGTextEditor;
using KeyboardInput::KeyModifier;
using QtHost::QtWebAppHost;
using wysiwyg_e2e::BlockView;
using wysiwyg_e2e::CloseBlock;
using wysiwyg_e2e::RunScript;
using wysiwyg_e2e::WaitFor;

struct Stroke
{
    std::int32_t keyCode;
    std::vector<KeyModifier> modifiers;
};

// A multi-line block in a dialog window beside another item, on the editor page.
class KeyboardInputIntoPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        builder.SetProperty("Text", Property::UtfString(""));
        editor = wysiwyg_e2e::NewBlock(dialog, builder, "Text", Editor::Multiline);
        ASSERT_NE(editor, nullptr);
        view = BlockView(*editor);
        ASSERT_NE(view, nullptr);
        host = std::make_unique<QtWebAppHost>(view, window.get());
        layout->addWidget(host->View());
        other = new QLineEdit(window.get());
        layout->addWidget(other);
        window->resize(480, 260);
        items = std::make_unique<MT::DialogItems>(dialog.GetDialogData());
        host->DescribeItem(*items);
        window->show();
        window->activateWindow();
        editor->dialog_post_constructor(dialog.GetDialogData());
        ASSERT_TRUE(WaitFor([&] { return host->IsPageInitialised() && !host->Browser()->IsLoading(); }));
        // The bring-up's commands (the body, select-all) done: a key typed before them would be
        // selected and replaced by the next.
        for (int quiet = 0; quiet < 2; ++quiet)
        {
            ASSERT_TRUE(WaitFor([&] { return host->OutstandingScripts() == 0; }));
            bool answered = false;
            host->Sentinel([&answered] { answered = true; });
            ASSERT_TRUE(WaitFor([&] { return answered; }));
        }
        ASSERT_EQ(RunScript(*host->Browser(), "document.getSelection().toString()"), "");
        // The keys start elsewhere: the dispatcher brings them to the block.
        other->setFocus();
        ASSERT_TRUE(WaitFor([&] { return other->hasFocus(); }));
    }
    void TearDown() override
    {
        CloseBlock(host, editor);
        items.reset();
        window.reset();
    }

    // Sends the key as playback does: a fresh builder and dispatcher for each.
    void Send(const Stroke& stroke)
    {
        auto builder = KeyboardInput::CreateKeyboardInputBuilder();
        auto dispatcher = KeyboardInput::CreateInputDispatcher();
        ASSERT_NE(builder, nullptr) << "the Qt host installs a keyboard input factory";
        ASSERT_NE(dispatcher, nullptr);
        builder->AddKeyWithModifiers(stroke.keyCode, stroke.modifiers);
        dispatcher->Dispatch(
            MT_ask_item_native_window(dialog.GetDialogData(), view->GetBrowserDialogItemIndex()), *builder);
    }

    std::vector<std::string> Uncommitted() const
    {
        std::vector<std::string> out;
        for (const auto& line : editor->GetUncommittedApplicationText())
            out.push_back(line.str());
        return out;
    }

    // What the page itself holds, by its own translation.
    bool ReportedTextIs(const std::vector<std::string>& expected)
    {
        return WaitFor([&] { return Uncommitted() == expected; });
    }

    UIFW::Dialog dialog;
    UIFW::Builder builder;
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    Editor* editor = nullptr;
    UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<QtWebAppHost> host;
    std::unique_ptr<MT::DialogItems> items;
};

TEST_F(KeyboardInputIntoPage, RecordedKeysTypeTheirCharactersWithShiftCapsLockAndEditingKeys)
{
    const std::vector<Stroke> strokes = {
        {65, {KeyModifier::Shift}},                        // "A"
        {49, {KeyModifier::Shift}},                        // "!"
        {32, {}},                                          // " "
        {32, {}},                                          // " "
        {49, {}},                                          // "1"
        {50, {}},                                          // "2"
        {52, {KeyModifier::Shift}},                        // "$"
        {188, {KeyModifier::Shift}},                       // "<"
        {190, {KeyModifier::Shift}},                       // ">"
        {55, {KeyModifier::Shift}},                        // "&"
        {222, {KeyModifier::Shift}},                       // "\""
        {88, {}},                                          // "x"
        {8, {}},                                           // Backspace: the "x" goes
        {32, {}},                                          // " "
        {13, {}},                                          // Enter
        {66, {KeyModifier::CapsLock}},                     // Caps Lock goes on: "B"
        {67, {KeyModifier::CapsLock}},                     // still on: "C"
        {68, {KeyModifier::CapsLock, KeyModifier::Shift}}, // Shift with Caps Lock: "d"
        {69, {}},                                          // Caps Lock goes off: "e"
        {70, {}},                                          // "f"
    };
    for (const Stroke& s : strokes)
        Send(s);
    // Application text: "$", "<" and ">" with their "$" escapes.
    EXPECT_TRUE(ReportedTextIs({"A!  12$$$<$>&\" ", "BCdef"})) << nlohmann::json(Uncommitted()).dump();
    // The keyboard focus went to the block with the first key.
    EXPECT_TRUE(host->View()->isAncestorOf(QApplication::focusWidget()));
}

// The shell's typing (apps/wysiwyg-host/KeyInput.cpp): a press and a release with the key's text
// and modifiers, sent to the focused widget.
void TypeAsTheShellDoes(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

TEST_F(KeyboardInputIntoPage, ReplayedKeyReachesThePageAsATypedOneDoes)
{
    Send({32, {}}); // the keys now go to the page
    ASSERT_TRUE(ReportedTextIs({" "}));
    RunScript(*host->Browser(),
              "window.seen = [];"
              "['keydown', 'keypress', 'beforeinput', 'input', 'keyup'].forEach(function (type) {"
              "  document.addEventListener(type, function (e) {"
              "    if (e.key === 'Shift') return;"
              "    window.seen.push(e instanceof KeyboardEvent ? [type, e.key, e.keyCode, e.code, e.shiftKey]"
              "      : [type, e.inputType, e.data]);"
              "  }, true); });");
    const auto seen = [&]
    {
        const nlohmann::json out =
            nlohmann::json::parse(RunScript(*host->Browser(), "JSON.stringify(window.seen.splice(0))").str());
        return out;
    };
    // At the end of the text (the page types the character itself) and inside it (the browser does).
    Send({65, {KeyModifier::Shift}});
    ASSERT_TRUE(ReportedTextIs({" A"}));
    const nlohmann::json replayedAtEnd = seen();
    TypeAsTheShellDoes(Qt::Key_A, "A", Qt::ShiftModifier);
    ASSERT_TRUE(ReportedTextIs({" AA"}));
    EXPECT_EQ(seen(), replayedAtEnd);
    EXPECT_EQ(replayedAtEnd.size(), 2u) << replayedAtEnd.dump(); // the key's down and up

    Send({37, {}});
    Send({52, {KeyModifier::Shift}});
    ASSERT_TRUE(ReportedTextIs({" A$$A"}));
    const nlohmann::json replayedInside = seen();
    TypeAsTheShellDoes(Qt::Key_Dollar, "$", Qt::ShiftModifier);
    ASSERT_TRUE(ReportedTextIs({" A$$$$A"}));
    const nlohmann::json typedInside = seen();
    ASSERT_FALSE(typedInside.empty());
    // The arrow's release comes first in the replayed list.
    EXPECT_EQ(nlohmann::json(std::vector<nlohmann::json>(
                  replayedInside.end() - static_cast<long>(typedInside.size()), replayedInside.end())),
              typedInside)
        << replayedInside.dump() << " " << typedInside.dump();
    EXPECT_EQ(typedInside.front(), nlohmann::json({"keydown", "$", 52, "Digit4", true}));
}

// A fixed list of inputs, sent through the platform's dispatcher.
class FixedInputs : public KeyboardInput::IKeyboardInputBuilder
{
public:
    explicit FixedInputs(std::vector<KeyboardInput::KeyInput> inputs) : m_inputs(std::move(inputs)) {}
    void AddKeyDown(std::uint8_t) override {}
    void AddKeyUp(std::uint8_t) override {}
    void AddKeyWithModifiers(std::int32_t, const std::vector<KeyModifier>&) override {}
    void AddKey(std::int32_t) override {}
    const std::vector<KeyboardInput::KeyInput>& GetInputs() const override { return m_inputs; }

private:
    std::vector<KeyboardInput::KeyInput> m_inputs;
};

TEST_F(KeyboardInputIntoPage, CharacterKeyPressedWithoutItsReleaseIsNotReportedAndStaysHeld)
{
    // What a character key's press alone does to the page, inside a text (where the browser types
    // and the page reports on the key's release): the character is typed, but the block does not
    // learn of it until some later key is released, and the key stays in the page's held keys.
    for (const Stroke& s : std::vector<Stroke>{{65, {}}, {66, {}}, {37, {}}}) // "ab", caret before "b"
        Send(s);
    ASSERT_TRUE(ReportedTextIs({"ab"}));
    auto builder = KeyboardInput::CreateKeyboardInputBuilder();
    ASSERT_NE(builder, nullptr);
    builder->AddKey(88); // "x": its press and its release
    ASSERT_EQ(builder->GetInputs().size(), 2u);
    const FixedInputs pressOnly({builder->GetInputs()[0]});
    void* window = MT_ask_item_native_window(dialog.GetDialogData(), view->GetBrowserDialogItemIndex());
    KeyboardInput::CreateInputDispatcher()->Dispatch(window, pressOnly);
    ASSERT_TRUE(WaitFor([&] { return RunScript(*host->Browser(), "document.body.textContent") == "axb"; }));
    // The page has handled the key down and its typing; a report would have come before this answer.
    EXPECT_EQ(RunScript(*host->Browser(), "WYSIWYG.PageState.heldKeys.size"), "1");
    QApplication::processEvents();
    EXPECT_EQ(Uncommitted(), std::vector<std::string>{"ab"});
    // The next key's release brings it.
    Send({89, {}});
    EXPECT_TRUE(ReportedTextIs({"axyb"})) << nlohmann::json(Uncommitted()).dump();
}

TEST_F(KeyboardInputIntoPage, CharacterKeyIsReportedAtOnceAndLeavesNoKeyHeld)
{
    // The builder sends a character key's release too: the page reports the character at once and
    // holds no key afterwards (a held key would also keep it from reporting text an input method
    // commits without a key press).
    for (const Stroke& s : std::vector<Stroke>{{65, {}}, {66, {}}, {37, {}}, {88, {}}})
        Send(s);
    EXPECT_TRUE(ReportedTextIs({"axb"})) << nlohmann::json(Uncommitted()).dump();
    EXPECT_EQ(RunScript(*host->Browser(), "WYSIWYG.PageState.heldKeys.size"), "0");
    Send({50, {}});
    EXPECT_TRUE(ReportedTextIs({"ax2b"})) << nlohmann::json(Uncommitted()).dump();
    EXPECT_EQ(RunScript(*host->Browser(), "WYSIWYG.PageState.heldKeys.size"), "0");
}

} // namespace
