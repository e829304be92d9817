#include "ShellSession.hxx"

#include "InputMethodInput.hxx"
#include "KeyInput.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/Error.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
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
// Generous bounds that only keep a broken page from hanging the shell; they measure nothing.
constexpr qint64 kStartBound = 60000;
constexpr qint64 kSettleBound = 30000;
constexpr qint64 kActivateBound = 10000;

// Runs the event loop until the condition holds or the bound passes.
bool WaitFor(const std::function<bool()>& condition, qint64 bound)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
        if (timer.elapsed() > bound)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

json Lines(const std::vector<Vosk::UString>& lines)
{
    json out = json::array();
    for (const auto& l : lines)
        out.push_back(l.str());
    return out;
}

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
        if (onClose)
            onClose();
        QWidget::closeEvent(event);
    }
};

} // namespace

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
    QLineEdit* otherItem = nullptr;
    Editor* editor = nullptr;
    Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<Vosk::QtHost::QtWebAppHost> host;
    std::vector<json> events; // page messages since the last print of them
    std::size_t activity = 0; // page messages and script completions so far
    bool closed = false;

    void Build();
    bool Settle(std::string& why);
    bool Activate();
    bool RunCall(const ShellCommand& c, std::string& why);
    json Print(const std::string& what);
    bool Js(const std::string& source, json& result, std::string& why);
    void Type(const std::string& name, const Modifiers& modifiers);
    bool ViewHasFocus() const
    {
        const QWidget* focused = QApplication::focusWidget();
        QWebEngineView* web = host ? host->View() : nullptr;
        return focused && web && (focused == web || web->isAncestorOf(focused));
    }
};

void ShellSession::Impl::Build()
{
    Vosk::UITools::WebInterfaceCustomMacro::SetJournalActive(true);
    // The builder holds the object's text before the dialog is built.
    if (options.style == Editor::Multiline)
    {
        Vosk::Property::List list(1);
        for (const auto& l : options.lines)
            list.SetValue(std::make_unique<Vosk::Property::UtfString>(Vosk::UString(l)));
        builder.SetProperty(kBuilderProperty, Vosk::Property::Array(std::move(list)));
    }
    else
    {
        builder.SetProperty(kBuilderProperty,
                            Vosk::Property::UtfString(options.lines.empty() ? "" : options.lines[0]));
    }

    editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    if (!editor)
        return;
    if (options.attachHost)
        options.attachHost(*editor);
    editState.SetEditing(options.edit);
    commandComponent.set_edit_state(&editState);
    command.set_component(&commandComponent);
    editor->set_command(&command);
    editor->SetSidOfComp(kComponentId);
    editor->set_dialog(&dialog);
    editor->bind_to_builder(&builder, kBuilderProperty);
    editor->init(&builder);
    editor->set_default_configuration();
    const Vosk::Property::EnumValue style("PresentationStyle", Editor::GetClassIdentifier(), options.style,
                                          {"KeyIn", "Wide", "Multiline"});
    editor->set_property(&style);
    int count = 0;
    Vosk::UICOMP** children = nullptr;
    editor->ask_children(&count, &children);
    for (int i = 0; i < count && !view; ++i)
        view = dynamic_cast<Vosk::UIComp::HostInterop::UicompWebApp*>(children[i]);
    SM_free(children);
    if (!view)
        return;

    window = std::make_unique<DialogWindow>();
    window->setWindowTitle("wysiwyg-host");
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel("Text", window.get()));
    host = std::make_unique<Vosk::QtHost::QtWebAppHost>(view, window.get());
    QWebEngineView* web = host->View();
    // The view's layout properties, in the host's units (one unit a pixel; width 1 follows the dialog).
    const int height = std::max(view->GetIntLayoutProperty("Height"), 22);
    if (options.style == Editor::Multiline)
        web->setMinimumHeight(std::max(view->GetIntLayoutProperty("MinimumHeight"), height));
    else
        web->setFixedHeight(height);
    const int width = view->GetIntLayoutProperty("Width");
    if (width > 1)
        web->setFixedWidth(width * 3);
    layout->addWidget(web, options.style == Editor::Multiline ? 1 : 0);
    layout->addWidget(new QLabel("Other item", window.get()));
    otherItem = new QLineEdit(window.get());
    layout->addWidget(otherItem);
    layout->addStretch(options.style == Editor::Multiline ? 0 : 1);
    window->resize(480, options.style == Editor::Multiline ? 260 : 160);

    items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
    host->DescribeItem(*items);
    items->SetMacroIdentifier(0, kDialogItemId);

    host->Bridge()->SetMessageObserver(
        [this](const Vosk::QtHost::QtWebChannelBridge::PageMessage& m)
        {
            events.push_back(PageMessageJson(m));
            ++activity;
        });
    host->Browser()->SetScriptCompletedHandler([this] { ++activity; });
    host->Browser()->SetLoadActivityHandler([this] { ++activity; });
    window->onClose = [this] { closed = true; };
}

ShellSession::ShellSession(const ShellOptions& options) : m_impl(std::make_unique<Impl>())
{
    m_impl->options = options;
    m_impl->Build();
}

ShellSession::~ShellSession()
{
    Close();
}

bool ShellSession::Start(std::string& why)
{
    Impl& s = *m_impl;
    if (!s.editor || !s.host)
    {
        why = "the editor block could not be built";
        return false;
    }
    s.window->show();
    s.editor->dialog_post_constructor(s.dialog.GetDialogData());
    if (!WaitFor([&] { return s.host->IsPageInitialised() && !s.host->Browser()->IsLoading(); }, kStartBound))
    {
        why = "the editor page did not start";
        return false;
    }
    // The dialog opens with the keyboard in its first item, the editor.
    s.Activate();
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
    WaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, kActivateBound);
    window->activateWindow();
    return WaitFor([&] { return window->isActiveWindow(); }, kActivateBound);
}

bool ShellSession::Impl::Settle(std::string& why)
{
    // Settled: the page up, no script outstanding, and two sentinel round trips in a row during which
    // nothing arrived from the page and no load began or ended (key events and navigations reach the
    // host on other paths than scripts and messages).
    QElapsedTimer timer;
    timer.start();
    int quiet = 0;
    while (quiet < 2)
    {
        if (timer.elapsed() > kSettleBound)
        {
            why = "the page did not settle";
            return false;
        }
        if (!host || closed)
            return true;
        // A page being loaded settles once it is up again.
        if (!WaitFor(
                [&] {
                    return host->OutstandingScripts() == 0 && !host->Browser()->IsLoading() &&
                           host->IsPageInitialised();
                },
                kSettleBound))
        {
            why = "the page did not finish loading or a script in it did not complete";
            return false;
        }
        const std::size_t before = activity;
        bool answered = false;
        host->Sentinel([&answered] { answered = true; });
        if (!WaitFor([&] { return answered || !host || closed; }, kSettleBound))
        {
            why = "the page did not answer";
            return false;
        }
        quiet = activity == before && host->OutstandingScripts() == 0 ? quiet + 1 : 0;
    }
    return true;
}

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
    bool done = false;
    Vosk::UString text;
    host->Browser()->ExecuteScriptAsync(script,
                                        [&](const Vosk::UString& r)
                                        {
                                            text = r;
                                            done = true;
                                        });
    if (!WaitFor([&] { return done; }, kSettleBound))
    {
        why = "the script did not complete";
        return false;
    }
    const json answer = json::parse(text.str(), nullptr, false);
    if (!answer.is_object())
    {
        why = "the script gave no answer (" + text.str() + ")";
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
    if (what == "applicationText")
        return Lines(editor->GetApplicationText());
    if (what == "uncommittedText")
        return Lines(editor->GetUncommittedApplicationText());
    if (what == "html")
        return editor->GetHtmlString().str();
    if (what == "changed")
    {
        // Read through the object model: the flag is the block's own attribute.
        const Vosk::OM::AttributeDescriptor* d = Vosk::OM::OM_ask_attribute(Editor::m_isChangedAttId);
        return d && d->locate ? json(*static_cast<bool*>(d->locate(*editor))) : json(nullptr);
    }
    if (what == "builder")
    {
        const auto value = builder.GetProperty(kBuilderProperty);
        return PropertyJson(value.get());
    }
    if (what == "clipboard")
    {
        TEXT_s* text = CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT);
        const std::string out = text ? text : "";
        SM_free(text);
        return out;
    }
    if (what == "journal")
    {
        json out = json::array();
        if (const auto* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro())
            for (const auto& r : macro->Journal())
                out.push_back({{"identifier", r.identifier.str()},
                               {"record", r.record.str()},
                               {"description", r.description.str()}});
        return out;
    }
    if (what == "assertions")
    {
        json out = json::array();
        for (const auto& a : Vosk::Error::ReportedAssertions())
            out.push_back({{"message", a.message}, {"source", a.source}, {"line", a.line}});
        return out;
    }
    if (what == "events")
    {
        json out = events;
        events.clear();
        return out;
    }
    if (what == "dialog")
    {
        // What the dialog was told: value changes (code 2 on commit) and builder writes.
        json changes = json::array();
        for (const auto& change : dialog.Changes())
            changes.push_back(change.code);
        return {{"changes", changes}, {"builderWrites", builder.WriteCount(kBuilderProperty)}};
    }
    if (what == "zoom")
    {
        const Vosk::QtHost::QtWebBrowser* browser = host ? host->Browser() : nullptr;
        if (!browser)
            return nullptr;
        return {{"key", browser->ZoomKey().str()},
                {"level", browser->ZoomLevel()},
                {"factor", host->View()->zoomFactor()}};
    }
    if (what == "renderer")
    {
        // The process id of the page's renderer (0 while there is none), so that a test can end it.
        QWebEngineView* web = host ? host->View() : nullptr;
        return web ? json(static_cast<long long>(web->page()->renderProcessPid())) : json(nullptr);
    }
    if (what == "messages")
    {
        json out = json::array();
        if (const auto* framework = UIFW_ask_uifw())
            for (const auto& e : framework->ShownErrors())
                out.push_back(e.message.str());
        if (const auto* macro = Vosk::UITools::WebInterfaceCustomMacro::GetCustomMacro())
            for (const auto& m : macro->Messages())
                out.push_back(m.str());
        return out;
    }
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
    switch (c.kind)
    {
    case Kind::Type:
        for (const std::string& ch : CharactersOf(c.text))
        {
            s.Type(ch, {});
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
        QElapsedTimer timer;
        timer.start();
        WaitFor([&] { return timer.elapsed() >= c.number; }, c.number + 1000);
        break;
    }
    case Kind::Print:
        out.push_back({{"print", c.text}, {"value", s.Print(c.text)}});
        return true;
    }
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
    const QPixmap picture = s.window->grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG"))
    {
        why = "could not write " + path;
        return false;
    }
    return true;
}

void ShellSession::RunInteractively()
{
    Impl& s = *m_impl;
    if (!s.window)
        return;
    WaitFor([&] { return s.closed || !s.window->isVisible(); }, std::numeric_limits<qint64>::max());
}

void ShellSession::Close()
{
    Impl& s = *m_impl;
    if (!s.editor)
        return;
    // The window goes first, and with it the browser (event 4); then the dialog's components.
    if (s.host)
        s.host->Close();
    s.editor->destroy();
    Vosk::OM::OM_delete_object(s.editor);
    s.editor = nullptr;
    s.view = nullptr;
    s.host.reset();
    s.items.reset();
    s.window.reset();
}

} // namespace wysiwyg_host
