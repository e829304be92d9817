#include "ShellSession.hxx"

#include "InputMethodInput.hxx"
#include "KeyInput.hxx"
#include "MenuPointer.hxx"
#include "MouseInput.hxx"
#include "SettledPicture.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/Error.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <limits>
#include <map>

namespace wysiwyg_host
{

namespace
{

using nlohmann::json;
using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

constexpr const char* kBuilderProperty = "Text";
constexpr const char* kComponentId = "wysiwyg_host_text";
constexpr const char* kDialogItemId = "WYSIWYG_HOST_TEXT";

// Names of block n of the dialog: the first block's are the names above, as with one block.
std::string BlockName(const char* name, std::size_t block)
{
    // With two blocks the properties are "Text" and "Text1". The component and dialog item
    // identifiers get the same suffix, so that no two blocks share a name.
    return block == 0 ? name : name + std::to_string(block);
}

// Generous bounds that only keep a broken page from hanging the shell; they measure nothing.
constexpr qint64 kStartBound = 60000;
// This also bounds a script's answer, a focus move, a tooltip and each pause of a replay, so a
// larger value makes all of these slower to fail.
constexpr qint64 kSettleBound = 30000;
constexpr qint64 kActivateBound = 10000;

// Runs the event loop until the condition holds or the bound passes, sleeping between events.
bool WaitFor(const std::function<bool()>& condition, qint64 bound)
{
    // Callers read the result as whether the condition held in time. Other handlers run during the
    // wait, so state read before the call, such as closed, may have changed when it returns.
    return Vosk::QtHost::RunEventsUntil(condition, bound);
}

json Lines(const std::vector<Vosk::UString>& lines)
{
    json out = json::array();
    for (const auto& l : lines)
        out.push_back(l.str());
    return out;
}

// The value can have several forms, so the accessors are tried in turn and the first that gives
// something decides. A single text becomes a JSON string and both list forms become an array of
// strings. No value, or a value of another form, becomes null.
json PropertyJson(const Vosk::Property::Value* value)
{
    if (!value)
        return nullptr;
    if (const Vosk::UString* text = value->GetUtfString())
        return text->str();
    if (const auto* texts = value->GetUtfStrings())
        return Lines(*texts);
    if (const Vosk::Property::List* list = value->GetList())
    {
        json out = json::array();
        for (int i = 0; i < list->GetCount(); ++i)
            out.push_back(list->GetUtfString(i).str());
        return out;
    }
    return nullptr;
}

// A message as the page sent it: its service, event type and payload.
json PageMessageJson(const Vosk::QtHost::QtWebChannelBridge::PageMessage& message)
{
    json out;
    // The descriptor and the payload may not be JSON, so both are parsed without exceptions; a
    // discarded value is no object and takes the fallback.
    const json descriptor = json::parse(message.descriptor, nullptr, false);
    out["service"] = descriptor.is_object() && descriptor.contains("FQN") ? descriptor["FQN"] : json(nullptr);
    out["method"] = message.isMethod;
    const json envelope = json::parse(message.json, nullptr, false);
    if (envelope.is_object() && envelope.contains("EventType"))
    {
        out["type"] = envelope["EventType"];
        out["data"] = envelope.contains("EventData") ? envelope["EventData"] : json(nullptr);
    }
    else
    {
        // A payload without an event type is handed on as its raw text, so that the print still
        // shows what the page sent.
        out["type"] = nullptr;
        out["data"] = message.json;
    }
    out["delivered"] = message.delivered;
    if (message.isMethod)
        out["answer"] = message.answer;
    return out;
}

// The dialog's window; closing it ends the dialog.
class DialogWindow : public QWidget
{
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The callback set by Build just records the closing. The components are still in use by
        // whatever command is running, so they are taken down later, by ShellSession::Close.
        if (onClose)
            onClose();
        QWidget::closeEvent(event);
    }
};

} // namespace

// Holds the whole dialog. The order of the members matters, as they are destroyed in reverse: the
// editors are given the addresses of the dialog, the builder and the command, and the hosts take
// the window as their parent, so these are declared before the blocks and outlive them.
struct ShellSession::Impl
{
    ShellOptions options;
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::UIFW::EditState editState{false};
    Vosk::UIFW::CommandComponent commandComponent;
    Vosk::UIFW::Command command;
    std::unique_ptr<Vosk::MT::DialogItems> items;
    std::unique_ptr<DialogWindow> window;
    // A plain field that the window owns as its parent. It gives the keyboard focus somewhere to
    // go when a script takes it from the editor.
    QLineEdit* otherItem = nullptr;
    // The dialog's blocks; commands act on the current one, which editor, view, host and property
    // name.
    struct Block
    {
        Editor* editor = nullptr;
        Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
        std::unique_ptr<Vosk::QtHost::QtWebAppHost> host;
        std::string property;
    };
    std::vector<Block> blocks;
    // Copies of the current block's entries, which own nothing. Close sets the pointers to null,
    // and Run and Replay take a null host as a closed dialog.
    Editor* editor = nullptr;
    Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
    Vosk::QtHost::QtWebAppHost* host = nullptr;
    std::string property = kBuilderProperty;
    // The index is not checked here: Build selects block 0 when there is one, and Run compares a
    // script's number with the count first.
    void Select(std::size_t block)
    {
        editor = blocks[block].editor;
        view = blocks[block].view;
        host = blocks[block].host.get();
        property = blocks[block].property;
    }
    // Page messages since the last print of them, as they came (with the block's index when the
    // dialog has several): they are read as JSON only when printed, so that a key costs the shell no
    // third reading of the message beside the block's two.
    struct RecordedMessage
    {
        Vosk::QtHost::QtWebChannelBridge::PageMessage message;
        std::optional<std::size_t> block;
    };
    std::vector<RecordedMessage> events;
    bool recordEvents = true; // only a script can print them
    // Load activity counts as well. The number only grows, so two readings that differ show that
    // something happened in between.
    std::size_t activity = 0; // page messages and script completions so far
    bool closed = false;
    // AnswerPrompt reads this to cancel a prompt that has no prepared answer, instead of opening
    // an input box that would hold up the script.
    bool scripted = false; // a script command is running
    // The answer for the prompt of the menu item being picked, and the prompts asked meanwhile.
    std::optional<std::string> promptAnswer;
    json promptsAsked = json::array();

    void Build();
    bool BuildBlock(std::size_t index, QVBoxLayout* layout);
    bool Settle(std::string& why);
    bool Activate();
    bool RunCall(const ShellCommand& c, std::string& why);
    json Print(const std::string& what);
    bool Js(const std::string& source, json& result, std::string& why);
    void Type(const std::string& name, const Modifiers& modifiers);
    bool OpenContextMenu(const ShellCommand& c, std::vector<json>& out, std::string& why);
    bool PickMenuItem(const ShellCommand& c, std::vector<json>& out, std::string& why);
    bool Hover(const ShellCommand& c, std::string& why);
    // Qt WebEngine can give the focus to a widget it keeps inside the view, so a focused
    // descendant counts as the view having it. Comparing with the view alone would miss that case.
    bool ViewHasFocus() const
    {
        const QWidget* focused = QApplication::focusWidget();
        QWebEngineView* web = host ? host->View() : nullptr;
        return focused && web && (focused == web || web->isAncestorOf(focused));
    }
};

void ShellSession::Impl::Build()
{
    // Switched on before the first block is built, so that the journal is active for the whole
    // life of the blocks.
    Vosk::UITools::WebInterfaceCustomMacro::SetJournalActive(true);
    window = std::make_unique<DialogWindow>();
    window->setWindowTitle("wysiwyg-host");
    auto* layout = new QVBoxLayout(window.get());
    items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
    editState.SetEditing(options.edit);
    commandComponent.set_edit_state(&editState);
    command.set_component(&commandComponent);
    // At least one block is made, even for a count of 0 or less. Start applies the same maximum
    // when it checks that all of them were built.
    blocks.resize(static_cast<std::size_t>(std::max(options.blocks, 1)));
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (!BuildBlock(i, layout))
        {
            // The failed entry and the untouched ones after it are dropped, so that each entry
            // left has an editor, a view and a host, as Close and Settle need. Start finds the
            // count too small and reports the failure.
            blocks.resize(i);
            break;
        }
    if (blocks.empty())
        return;
    Select(0);
    layout->addWidget(new QLabel("Other item", window.get()));
    otherItem = new QLineEdit(window.get());
    layout->addWidget(otherItem);
    layout->addStretch(options.style == Editor::Multiline ? 0 : 1);
    const int height = options.style == Editor::Multiline ? 260 : 160;
    // The first block takes the full height and each further one adds the height less 80. Three
    // multiline blocks give 260 + 2 * 180 = 620 pixels, two blocks of another style 160 + 80 =
    // 240.
    window->resize(480, height + (static_cast<int>(blocks.size()) - 1) * (height - 80));
    window->onClose = [this] { closed = true; };
}

bool ShellSession::Impl::BuildBlock(std::size_t index, QVBoxLayout* layout)
{
    Block& b = blocks[index];
    b.property = BlockName(kBuilderProperty, index);
    // The builder holds the object's text before the dialog is built.
    if (options.style == Editor::Multiline)
    {
        Vosk::Property::List list(1);
        for (const auto& l : options.lines)
            list.SetValue(std::make_unique<Vosk::Property::UtfString>(Vosk::UString(l)));
        builder.SetProperty(b.property, Vosk::Property::Array(std::move(list)));
    }
    else
    {
        builder.SetProperty(b.property,
                            Vosk::Property::UtfString(options.lines.empty() ? "" : options.lines[0]));
    }

    wysiwyg_reference::BlockInDialog setup;
    setup.dialog = &dialog;
    setup.builder = &builder;
    setup.property = b.property;
    setup.command = &command;
    setup.componentId = BlockName(kComponentId, index);
    setup.style = static_cast<Editor::PresentationStyle>(options.style);
    if (options.attachHost)
        setup.prepare = options.attachHost;
    b.editor = wysiwyg_reference::CreateBlockInDialog(setup);
    if (!b.editor)
        return false;
    b.view = b.editor->GetBrowserComponent();

    auto* label = new QLabel(QString::fromStdString(b.property), window.get());
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    b.host = std::make_unique<Vosk::QtHost::QtWebAppHost>(b.view, window.get());
    QWebEngineView* web = b.host->View();
    // The view's layout properties, in the host's units (one unit a pixel; width 1 follows the dialog).
    const int height = std::max(b.view->GetIntLayoutProperty("Height"), 22);
    if (options.style == Editor::Multiline)
        web->setMinimumHeight(std::max(b.view->GetIntLayoutProperty("MinimumHeight"), height));
    else
        web->setFixedHeight(height);
    const int width = b.view->GetIntLayoutProperty("Width");
    if (width > 1)
        web->setFixedWidth(width * 3);
    layout->addWidget(web, options.style == Editor::Multiline ? 1 : 0);

    // Each view its own dialog item, and each item its own macro identifier.
    b.host->DescribeItem(*items);
    items->SetMacroIdentifier(b.view->GetBrowserDialogItemIndex(), BlockName(kDialogItemId, index));

    const bool several = options.blocks > 1;
    b.host->Bridge()->SetMessageObserver(
        [this, index, several](const Vosk::QtHost::QtWebChannelBridge::PageMessage& m)
        {
            if (recordEvents)
                events.push_back({m, several ? std::optional<std::size_t>(index) : std::nullopt});
            ++activity;
        });
    b.host->Browser()->SetScriptCompletedHandler([this] { ++activity; });
    b.host->Browser()->SetLoadActivityHandler([this] { ++activity; });
    return true;
}

// A constructor has no result to give, so a failed build is kept as a short block list and
// reported by Start.
ShellSession::ShellSession(const ShellOptions& options) : m_impl(std::make_unique<Impl>())
{
    m_impl->options = options;
    m_impl->Build();
}

ShellSession::~ShellSession()
{
    Close();
}

// Call this once after construction and before the first Run. It returns true when the pages have
// started and settled; on false the window may already be on the screen.
bool ShellSession::Start(std::string& why)
{
    Impl& s = *m_impl;
    if (s.blocks.size() != static_cast<std::size_t>(std::max(s.options.blocks, 1)) || !s.editor || !s.host)
    {
        why = "the editor block could not be built";
        return false;
    }
    s.window->show();
    for (Impl::Block& b : s.blocks)
        b.editor->dialog_post_constructor(s.dialog.GetDialogData());
    // Events are handled for all pages during each wait, so a later page may be ready when its
    // turn comes. Each block has the full bound to itself: three blocks can take up to 180 seconds
    // before Start gives up.
    for (Impl::Block& b : s.blocks)
        if (!WaitFor([&] { return b.host->IsPageInitialised() && !b.host->Browser()->IsLoading(); },
                     kStartBound))
        {
            why = "the editor page did not start";
            return false;
        }
    // The dialog opens with the keyboard in its first item, the editor.
    s.Activate();
    // The result of Activate is not looked at here, so Start does not fail over it. The focus
    // command activates again and reports a window that stays inactive.
    mtSetFocusToItem(s.dialog.GetDialogData(), s.view->GetBrowserDialogItemIndex());
    return s.Settle(why);
}

bool ShellSession::Impl::Activate()
{
    // Only in the active window do focus moves reach the widgets (focus-in and focus-out events) and
    // the page. A window manager activates a window it shows; without one (a bare X server) the
    // window asks once it is on the screen, as a request made before that can be lost.
    if (window->isActiveWindow())
        return true;
    // The window handle is null until the native window exists, so it is tested before it is
    // asked. Activation is requested even if this wait runs out, and with the second wait a window
    // that never appears costs 20 seconds.
    WaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, kActivateBound);
    window->activateWindow();
    return WaitFor([&] { return window->isActiveWindow(); }, kActivateBound);
}

// Waits for the pages of all blocks and not just the current one's, because the blocks share one
// dialog and one activity count. The two callbacks read the members anew while events are handled,
// so that a close during the wait is noticed.
bool ShellSession::Impl::Settle(std::string& why)
{
    std::vector<Vosk::QtHost::QtWebAppHost*> hosts;
    for (const Block& b : blocks)
        hosts.push_back(b.host.get());
    return Vosk::QtHost::QtWebAppHost::SettlePages(
        hosts, [this] { return activity; }, [this] { return closed; }, kSettleBound, why);
}

// A name without a key stroke does nothing; the script parser has already refused such names.
void ShellSession::Impl::Type(const std::string& name, const Modifiers& modifiers)
{
    if (const auto stroke = KeyStrokeFor(name))
        PressKey(window.get(), *stroke, modifiers);
}

bool ShellSession::Impl::Js(const std::string& source, json& result, std::string& why)
{
    // The source is an expression, whose value is the answer, or statements, whose completion value
    // is (as the console gives it): compiling it as a function's returned expression tells the two
    // apart without running it. It runs in the page's global scope either way. The value comes back
    // as JSON text, so that it keeps its type; an exception as its message.
    const std::string script =
        "(function (source) { try { var run = null;"
        " try { run = new Function('return (' + source + '\\n);'); }"
        " catch (e) { if (!(e instanceof SyntaxError)) throw e; }"
        " var v = run ? run() : (0, eval)(source);"
        " return JSON.stringify({ok: true, value: v === undefined ? null : v}); }"
        " catch (e) { var m = e instanceof Error ? String(e) : undefined;"
        " if (m === undefined) { try { m = JSON.stringify(e); } catch (x) {} }"
        " return JSON.stringify({ok: false, error: m === undefined ? String(e) : m}); } })(" +
        json(source).dump(-1, ' ', true) + ")";
    const std::optional<Vosk::UString> text =
        Vosk::QtHost::RunScriptAndWait(*host->Browser(), script, kSettleBound);
    if (!text)
    {
        why = "the script did not complete";
        return false;
    }
    const json answer = json::parse(text->str(), nullptr, false);
    if (!answer.is_object())
    {
        why = "the script gave no answer (" + text->str() + ")";
        return false;
    }
    if (!answer.value("ok", false))
    {
        why = "the script failed: " + answer.value("error", std::string());
        return false;
    }
    result = answer.contains("value") ? answer["value"] : json(nullptr);
    return true;
}

namespace
{

// The open menu's items as it shows them: {"label", "enabled"}, and {"separator": true} between
// groups (the menu collapses separators: none first, last or twice in a row).
json MenuItems(const QMenu& menu)
{
    json items = json::array();
    bool separatorDue = false;
    for (const QAction* action : menu.actions())
    {
        if (action->isSeparator())
        {
            // A separator is just noted here and written once an item follows it, so none comes
            // last; the test for items already written keeps one from coming first. Separator, A,
            // separator, separator, B, separator gives A, separator, B.
            separatorDue = !items.empty();
            continue;
        }
        if (separatorDue)
            items.push_back({{"separator", true}});
        separatorDue = false;
        items.push_back({{"label", action->text().toStdString()}, {"enabled", action->isEnabled()}});
    }
    return items;
}

// The text Qt's tooltip shows, as a user reads it: a text its label takes as rich text is given as
// the characters that appear (an image as U+FFFC), so that a tag read as markup shows here.
std::string ShownToolTipText()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
        const auto* label = qobject_cast<const QLabel*>(widget);
        if (!label || label->objectName() != "qtooltip_label" || !label->isVisible())
            continue;
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!rich)
            return text.toStdString();
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText().toStdString();
    }
    return QToolTip::text().toStdString();
}

} // namespace

bool ShellSession::Impl::OpenContextMenu(const ShellCommand& c, std::vector<json>& out, std::string& why)
{
    // The page must be at rest before the caret is read or a point is clicked, as a change still
    // under way could move what lies there.
    if (!Settle(why))
        return false;
    QPointF at;
    if (c.point)
        at = QPointF(c.point->first, c.point->second);
    else
    {
        // The caret: where the selection's focus is, halfway down its line box; a selected range is
        // right-clicked inside, on its first piece, so that the click keeps it.
        json caret;
        // A collapsed range can have no rectangle, for instance in an empty element, and then the
        // element's own box is used. For a selection, a piece at left 10 and top 20 that is 40
        // wide and 16 high gives the point 30, 28. Without a selection the script returns null,
        // which is reported below.
        if (!Js("(function () { var s = window.getSelection(); if (!s || !s.focusNode) return null;"
                " if (!s.isCollapsed) { var pieces = s.getRangeAt(0).getClientRects();"
                "   for (var i = 0; i < pieces.length; ++i) if (pieces[i].width > 0)"
                "     return {x: pieces[i].left + pieces[i].width / 2, y: pieces[i].top + pieces[i].height / "
                "2}; }"
                " var r = document.createRange(); r.setStart(s.focusNode, s.focusOffset); r.collapse(true);"
                " var box = r.getClientRects()[0];"
                " if (!box) { var e = s.focusNode.nodeType === 1 ? s.focusNode : s.focusNode.parentNode;"
                "   box = e.getBoundingClientRect(); }"
                " return {x: box.left, y: box.top + box.height / 2}; })()",
                caret, why))
            return false;
        if (!caret.is_object())
        {
            why = "the page has no caret to open the context menu at";
            return false;
        }
        at = QPointF(caret["x"].get<double>(), caret["y"].get<double>());
    }
    // A menu left open by an earlier command is closed before the click; otherwise the lookup
    // after it could find the old menu and list it as the new one.
    QMenu* before = Vosk::QtHost::QtHostServices::OpenContextMenu();
    if (before)
        before->close();
    RightClick(host->View(), at);
    if (!Settle(why))
        return false;
    const QMenu* menu = Vosk::QtHost::QtHostServices::OpenContextMenu();
    if (!menu)
    {
        why = "the right click opened no context menu";
        return false;
    }
    // The menu stays open after this, for a menu command to pick from.
    out.push_back({{"contextmenu", MenuItems(*menu)}});
    return true;
}

bool ShellSession::Impl::PickMenuItem(const ShellCommand& c, std::vector<json>& out, std::string& why)
{
    QMenu* menu = Vosk::QtHost::QtHostServices::OpenContextMenu();
    if (!menu)
    {
        why = "no context menu is open";
        return false;
    }
    // Labels are compared exactly, in the form in which the contextmenu command prints them. The
    // loop runs to the end to gather all labels for the message, so of two equal labels the last
    // is chosen.
    QAction* chosen = nullptr;
    std::string labels;
    for (QAction* action : menu->actions())
    {
        if (action->isSeparator())
            continue;
        labels += (labels.empty() ? "" : ", ") + action->text().toStdString();
        if (action->text().toStdString() == c.text)
            chosen = action;
    }
    if (!chosen)
    {
        why = "the menu has no item \"" + c.text + "\" (it has " + labels + ")";
        return false;
    }
    if (!chosen->isEnabled())
    {
        why = "the menu item \"" + c.text + "\" is disabled";
        return false;
    }
    // As a click on the item: the menu closes, then the item runs.
    promptAnswer = c.answer;
    // The answer and the empty list must be in place before the trigger, as AnswerPrompt uses both
    // while the item runs. Starting afresh keeps prompts of earlier picks out of this output.
    promptsAsked = json::array();
    menu->close();
    chosen->trigger();
    // The answer is for this pick alone; left in place, it would answer the prompts of later
    // commands too.
    promptAnswer.reset();
    out.push_back({{"menu", c.text}, {"prompts", promptsAsked}});
    return true;
}

// The point is read without a check, because the parser fills it for each hover command.
bool ShellSession::Impl::Hover(const ShellCommand& c, std::string& why)
{
    MovePointer(host->View(), QPointF(c.point->first, c.point->second));
    if (!Settle(why))
        return false;
    // The pointer rests until a tooltip it asked for has appeared after its delay, or one it left
    // has gone (Qt lets a hidden tooltip fade out).
    if (!WaitFor(
            []
            {
                // With no tooltip asked for and none visible this holds at once. A pending one
                // keeps the wait going until it is shown, and an old one that is still fading
                // counts as not gone.
                const auto tip = Vosk::QtHost::QtHostServices::CurrentBalloonTip();
                return !tip.pending && (tip.shown || !QToolTip::isVisible());
            },
            kSettleBound))
    {
        why = "the tooltip did not appear or go";
        return false;
    }
    return true;
}

bool ShellSession::Impl::RunCall(const ShellCommand& c, std::string& why)
{
    std::vector<Vosk::UString> lines(c.lines.begin(), c.lines.end());
    static const std::map<std::string, std::function<void(Editor&, const std::vector<Vosk::UString>&)>>
        calls = {
            {"SelectAll", [](Editor& e, const auto&) { e.SelectAll(); }},
            {"Copy", [](Editor& e, const auto&) { e.Copy(); }},
            {"Cut", [](Editor& e, const auto&) { e.Cut(); }},
            {"Paste", [](Editor& e, const auto&) { e.Paste(); }},
            {"Delete", [](Editor& e, const auto&) { e.Delete(); }},
            {"Undo", [](Editor& e, const auto&) { e.Undo(); }},
            {"Redo", [](Editor& e, const auto&) { e.Redo(); }},
            {"UpdateDisplay", [](Editor& e, const auto&) { e.UpdateDisplay(); }},
            {"PrintCustomValidation", [](Editor& e, const auto&) { e.PrintCustomValidation(); }},
            {"SetApplicationText", [](Editor& e, const auto& l) { e.SetApplicationText(l); }},
            {"InsertAtCursorPosition", [](Editor& e, const auto& l) { e.InsertAtCursorPosition(l); }},
            {"InsertAroundCursorPosition", [](Editor& e, const auto& l) { e.InsertAroundCursorPosition(l); }},
            {"PasteHtml", [](Editor& e, const auto& l) { e.PasteHtml(l); }},
        };
    if (c.text == "ApplyFraction")
    {
        editor->ApplyFraction(static_cast<Vosk::Annot::FractionType>(c.number));
        return true;
    }
    const auto it = calls.find(c.text);
    if (it == calls.end())
    {
        why = "unknown operation " + c.text;
        return false;
    }
    it->second(*editor, lines);
    return true;
}

json ShellSession::Impl::Print(const std::string& what)
{
    using Printer = json (*)(Impl&);
    struct PrintEntry
    {
        std::string_view name;
        Printer print;
    };
    // The targets in the order of PrintTargets (the script's reader refuses any other name).
    static constexpr PrintEntry kPrintTable[] = {
        {"applicationText", [](Impl& s) -> json { return Lines(s.editor->GetApplicationText()); }},
        {"uncommittedText", [](Impl& s) -> json { return Lines(s.editor->GetUncommittedApplicationText()); }},
        {"html", [](Impl& s) -> json { return s.editor->GetHtmlString().str(); }},
        {"changed",
         [](Impl& s) -> json
         {
             // Read through the object model: the flag is the block's own attribute.
             const Vosk::OM::AttributeDescriptor* d = Vosk::OM::OM_ask_attribute(Editor::m_isChangedAttId);
             return d && d->locate ? json(*static_cast<bool*>(d->locate(*s.editor))) : json(nullptr);
         }},
        {"builder", [](Impl& s) -> json { return PropertyJson(s.builder.GetProperty(s.property).get()); }},
        {"clipboard",
         [](Impl&) -> json
         {
             TEXT_s* text = CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT);
             const std::string out = text ? text : "";
             SM_free(text);
             return out;
         }},
        {"journal",
         [](Impl&) -> json
         {
             json out = json::array();
             if (const auto* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro())
                 for (const auto& r : macro->Journal())
                     out.push_back({{"identifier", r.identifier.str()},
                                    {"record", r.record.str()},
                                    {"description", r.description.str()}});
             return out;
         }},
        {"assertions",
         [](Impl&) -> json
         {
             json out = json::array();
             for (const auto& a : Vosk::Error::ReportedAssertions())
                 out.push_back({{"message", a.message}, {"source", a.source}, {"line", a.line}});
             return out;
         }},
        {"events",
         [](Impl& s) -> json
         {
             json out = json::array();
             for (const RecordedMessage& recorded : s.events)
             {
                 json event = PageMessageJson(recorded.message);
                 if (recorded.block)
                     event["block"] = *recorded.block;
                 out.push_back(std::move(event));
             }
             s.events.clear();
             return out;
         }},
        {"messages",
         [](Impl&) -> json
         {
             json out = json::array();
             if (const auto* framework = UIFW_ask_uifw())
                 for (const auto& e : framework->ShownErrors())
                     out.push_back(e.message.str());
             if (const auto* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro())
                 for (const auto& m : macro->Messages())
                     out.push_back(m.str());
             return out;
         }},
        {"dialog",
         [](Impl& s) -> json
         {
             // What the dialog was told: value changes (code 2 on commit) and builder writes.
             json changes = json::array();
             for (const auto& change : s.dialog.Changes())
                 changes.push_back(change.code);
             return {{"changes", changes}, {"builderWrites", s.builder.WriteCount(s.property)}};
         }},
        {"zoom",
         [](Impl& s) -> json
         {
             const Vosk::QtHost::QtWebBrowser* browser = s.host ? s.host->Browser() : nullptr;
             if (!browser)
                 return nullptr;
             return {{"key", browser->ZoomKey().str()},
                     {"level", browser->ZoomLevel()},
                     {"factor", s.host->View()->zoomFactor()}};
         }},
        {"tooltip",
         [](Impl&) -> json
         {
             const auto tip = Vosk::QtHost::QtHostServices::CurrentBalloonTip();
             // What the host asked for, and what Qt's tooltip shows.
             return {{"shown", tip.shown},
                     {"text", tip.shown ? json(tip.text) : json(nullptr)},
                     {"visible", QToolTip::isVisible()},
                     {"visibleText", QToolTip::isVisible() ? json(ShownToolTipText()) : json(nullptr)}};
         }},
        {"renderer",
         [](Impl& s) -> json
         {
             // The process id of the page's renderer (0 while there is none), so that a test can end it.
             QWebEngineView* web = s.host ? s.host->View() : nullptr;
             return web ? json(static_cast<long long>(web->page()->renderProcessPid())) : json(nullptr);
         }},
        {"history",
         [](Impl& s) -> json {
             return {{"canUndo", s.editor->CanUndo()}, {"canRedo", s.editor->CanRedo()}};
         }},
        {"focus",
         [](Impl& s) -> json
         {
             // Where the keyboard focus is: the block whose view has it (its index), the other item,
             // or elsewhere (null).
             const QWidget* focused = QApplication::focusWidget();
             if (focused && focused == s.otherItem)
                 return "other";
             for (std::size_t i = 0; i < s.blocks.size(); ++i)
             {
                 const QWebEngineView* web = s.blocks[i].host ? s.blocks[i].host->View() : nullptr;
                 if (focused && web && (focused == web || web->isAncestorOf(focused)))
                     return i;
             }
             return nullptr;
         }},
    };
    for (const PrintEntry& entry : kPrintTable)
        if (entry.name == what)
            return entry.print(*this);
    return nullptr;
}

bool ShellSession::Run(const ShellCommand& c, std::vector<json>& out, std::string& why)
{
    Impl& s = *m_impl;
    if (s.closed || !s.host)
    {
        why = "the dialog is closed";
        return false;
    }
    using Kind = ShellCommand::Kind;
    s.scripted = true;
    struct Unscripted
    {
        bool& flag;
        ~Unscripted() { flag = false; }
    } unscripted{s.scripted};
    switch (c.kind)
    {
    case Kind::ContextMenu:
        return s.OpenContextMenu(c, out, why);
    case Kind::Menu:
        if (!s.PickMenuItem(c, out, why))
            return false;
        break;
    case Kind::Hover:
        return s.Hover(c, why);
    case Kind::Type:
        for (const std::string& ch : CharactersOf(c.text))
        {
            // Shift is held for the characters that need it, as a person types them (a recording then
            // replays the same characters, and no Caps Lock is taken for it).
            s.Type(ch, {false, NeedsShift(ch), false});
            // Each key is handled before the next, as when a user types.
            if (!s.Settle(why))
                return false;
        }
        return true;
    case Kind::Key:
        s.Type(c.text, {c.ctrl, c.shift, c.alt});
        break;
    case Kind::Ime:
    {
        const auto text = [](const std::optional<std::string>& t)
        { return t ? std::optional<QString>(QString::fromStdString(*t)) : std::nullopt; };
        SendInputMethodEvent(s.window.get(), text(c.commit), text(c.preedit));
        if (!c.release.empty())
            if (const auto stroke = KeyStrokeFor(c.release))
                ReleaseKey(s.window.get(), *stroke);
        break;
    }
    case Kind::Call:
        if (!s.RunCall(c, why))
            return false;
        break;
    case Kind::Focus:
        if (!s.Activate())
        {
            why = "the window did not become active, so the keyboard focus cannot move";
            return false;
        }
        if (c.focus)
            mtSetFocusToItem(s.dialog.GetDialogData(), s.view->GetBrowserDialogItemIndex());
        else
            s.otherItem->setFocus(Qt::OtherFocusReason);
        // The keyboard focus is where it was sent: the view, or the other item.
        if (!WaitFor([&] { return c.focus ? s.ViewHasFocus() : QApplication::focusWidget() == s.otherItem; },
                     kSettleBound))
        {
            why = "the keyboard focus did not move";
            return false;
        }
        break;
    case Kind::Js:
    {
        json result;
        if (!s.Settle(why) || !s.Js(c.text, result, why))
            return false;
        out.push_back({{"js", result}});
        break;
    }
    case Kind::Clipboard:
        CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, c.text.c_str(), true);
        break;
    case Kind::Wait:
    {
        // The events go on being handled meanwhile; the bound's timer ends the wait.
        WaitFor([] { return false; }, c.number);
        break;
    }
    case Kind::Print:
        out.push_back({{"print", c.text}, {"value", s.Print(c.text)}});
        return true;
    case Kind::Mouse:
    {
        static const std::map<std::string, MouseAction> actions = {{"down", MouseAction::Down},
                                                                   {"up", MouseAction::Up},
                                                                   {"move", MouseAction::Move},
                                                                   {"click", MouseAction::Click}};
        SendMouse(s.host->View(), actions.at(c.mouse), QPointF(c.x, c.y),
                  c.button == "right" ? Qt::RightButton : Qt::LeftButton);
        break;
    }
    case Kind::Drag:
        Drag(s.host->View(), QPointF(c.x, c.y), QPointF(c.toX, c.toY));
        break;
    case Kind::Block:
        if (static_cast<std::size_t>(c.number) >= s.blocks.size())
        {
            why = "there is no block " + std::to_string(c.number) + " (the dialog has " +
                  std::to_string(s.blocks.size()) + ")";
            return false;
        }
        s.Select(static_cast<std::size_t>(c.number));
        return true;
    case Kind::Replay:
        return Replay(c.text, out, why);
    case Kind::Screenshot:
    {
        // The view as drawn now, once the page has settled; its size in device pixels lets a test
        // find the page's CSS pixels in it.
        if (!s.Settle(why))
            return false;
        QWebEngineView* web = s.host->View();
        const QImage picture = web ? web->grab().toImage() : QImage();
        if (picture.isNull() || !picture.save(QString::fromStdString(c.text), "PNG"))
        {
            why = "could not write " + c.text;
            return false;
        }
        out.push_back({{"screenshot", c.text}, {"width", picture.width()}, {"height", picture.height()}});
        return true;
    }
    }
    return s.Settle(why);
}

bool ShellSession::StartRecording(const std::string& path, std::string& why)
{
    Vosk::UITools::WebInterfaceCustomMacro* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro();
    // The macro object can be absent, and then there is nothing to record from; otherwise the
    // result and the reason are the macro's own.
    if (!macro)
    {
        why = "no macro journal is active";
        return false;
    }
    return macro->StartRecording(path, why);
}

// Reads the whole journal first, then plays it one record at a time with a settled page between
// records. Records that fail or find no handler do not make the replay fail: they are counted in
// the output, and a script has to look at the counts. It can be called without Run, so it checks
// for a closed dialog itself.
bool ShellSession::Replay(const std::string& path, std::vector<json>& out, std::string& why)
{
    Impl& s = *m_impl;
    if (s.closed || !s.host)
    {
        why = "the dialog is closed";
        return false;
    }
    auto records = Vosk::UITools::MacroJournal::ReadFile(path, why);
    if (!records)
        return false;
    if (!s.Settle(why))
        return false;
    using Playback = Vosk::UITools::MacroPlayback;
    Playback playback(std::move(*records));
    bool finished = false;
    std::function<void()> next; // the playback waits for it after each record
    // The second callback keeps the continuation instead of calling it, which brings control back
    // to the loop below after each record.
    playback.Start([&finished](const Playback::Summary&) { finished = true; },
                   [&next](std::function<void()> goOn) { next = std::move(goOn); });
    while (!finished)
    {
        // The wait ends for three reasons: playback is done, a record has been played and waits to
        // go on, or the window was closed. The bound applies to each step and not to the whole
        // replay, so a long journal may take longer.
        if (!WaitFor([&] { return finished || next || s.closed; }, kSettleBound))
        {
            why = "the replay stopped: playback stayed paused";
            return false;
        }
        if (s.closed)
        {
            why = "the dialog was closed during the replay";
            return false;
        }
        if (next)
        {
            // Each record's effect reaches the page before the next record.
            if (!s.Settle(why))
                return false;
            // The continuation is moved out and the variable cleared before the call, since
            // playback may store the next one from inside it. Clearing afterwards would throw that
            // one away, and the loop would wait until the bound. The explicit null is needed
            // because a moved-from function may still hold something.
            std::function<void()> goOn = std::move(next);
            next = nullptr;
            goOn();
        }
    }
    const Playback::Summary& summary = playback.Progress();
    out.push_back({{"replay", path},
                   {"handed", summary.handed},
                   {"failed", summary.failed},
                   {"unhandled", summary.unhandled}});
    return s.Settle(why);
}

bool ShellSession::Screenshot(const std::string& path, std::string& why)
{
    Impl& s = *m_impl;
    if (!s.window)
    {
        why = "there is no window";
        return false;
    }
    std::vector<Vosk::QtHost::QtWebBrowser*> browsers;
    for (const Impl::Block& b : s.blocks)
        browsers.push_back(b.host ? b.host->Browser() : nullptr);
    const QPixmap picture = SettledPicture(s.window.get(), browsers);
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG"))
    {
        why = "could not write " + path;
        return false;
    }
    return true;
}

// Each prompt is recorded first, even one that is then cancelled, so that the menu output lists
// it. A prepared answer goes before everything else, even an empty one; without it a scripted or
// headless run cancels, and just an interactive one asks the user.
std::optional<std::string> ShellSession::AnswerPrompt(const std::string& title, const std::string& value)
{
    Impl& s = *m_impl;
    s.promptsAsked.push_back({{"title", title}, {"value", value}});
    if (s.promptAnswer)
        return s.promptAnswer;
    if (s.scripted || s.options.headless || !s.window)
        return std::nullopt;
    bool ok = false;
    // The box opens with the present value filled in. Cancelling gives no value, while confirming
    // an emptied field gives an empty text, so the caller can tell the two apart.
    const QString answer = QInputDialog::getText(s.window.get(), QString::fromStdString(title), QString(),
                                                 QLineEdit::Normal, QString::fromStdString(value), &ok);
    return ok ? std::optional<std::string>(answer.toStdString()) : std::nullopt;
}

void ShellSession::RunInteractively()
{
    Impl& s = *m_impl;
    if (!s.window)
        return;
    // Nothing prints the page's messages any more: an editing session of hours would keep them all.
    s.recordEvents = false;
    s.events.clear();
    // Returns when the window is closed or no longer visible; the largest possible bound stands
    // for no limit.
    WaitFor([&] { return s.closed || !s.window->isVisible(); }, std::numeric_limits<qint64>::max());
}

// May be called more than once: the first call empties the block list, and a later one, such as
// the destructor's, finds it empty and returns.
void ShellSession::Close()
{
    Impl& s = *m_impl;
    if (s.blocks.empty())
        return;
    // The window goes first, and with it the browsers (event 4); then the dialog's components.
    for (Impl::Block& b : s.blocks)
        b.host->Close();
    // This loop starts once all hosts are closed, so no browser is still open when the first
    // editor is destroyed.
    for (Impl::Block& b : s.blocks)
    {
        b.editor->destroy();
        Vosk::OM::OM_delete_object(b.editor);
    }
    // The copies of the current block are cleared together with the blocks, so that they do not
    // point to deleted objects and Run and Replay report a closed dialog.
    s.editor = nullptr;
    s.view = nullptr;
    s.host = nullptr;
    // Clearing the list destroys the hosts while the window, their parent, still exists. The
    // window goes last, and from then on Screenshot reports that there is none.
    s.blocks.clear();
    s.items.reset();
    s.window.reset();
}

} // namespace wysiwyg_host
