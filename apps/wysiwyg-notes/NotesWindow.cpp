#include "NotesWindow.hxx"

#include "../wysiwyg-host/KeyInput.hxx"
#include "../wysiwyg-host/MenuPointer.hxx"
#include "BlockOperations.hxx"
#include "FormattingControls.hxx"
#include "NoteFile.hxx"
#include "vosk/FontList.hxx"
#include "vosk/MT.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/PlainText.hxx"
#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "vosk/qt/QtWebBrowser.hxx"
#include "vosk/qt/QtWebChannelBridge.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <functional>
#include <nlohmann/json.hpp>

namespace wysiwyg_notes
{

namespace
{

using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

constexpr const char* kBuilderProperty = "Text";
constexpr const char* kComponentId = "wysiwyg_notes_text";
constexpr const char* kDialogItemId = "WYSIWYG_NOTES_TEXT";
// Generous bounds that only keep a broken page from hanging the application; they measure nothing.
constexpr qint64 kStartBound = 60000;
constexpr qint64 kSettleBound = 30000;

// A failure to tell the user about: the reason may name a file, shown as it is.
void WarnPlainly(QWidget* parent, const std::string& why)
{
    QMessageBox box(QMessageBox::Warning, "wysiwyg-notes", QString::fromStdString(why), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool WaitFor(const std::function<bool()>& condition, qint64 bound)
{
    return Vosk::QtHost::RunEventsUntil(condition, bound);
}

std::vector<std::string> Strings(const std::vector<Vosk::UString>& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.str());
    return out;
}

std::vector<Vosk::UString> UStrings(const std::vector<std::string>& lines)
{
    return std::vector<Vosk::UString>(lines.begin(), lines.end());
}

std::vector<std::string> FontFamilies()
{
    Vosk::Gateway::FontList::FamilyMap families;
    Vosk::Gateway::FontList::GetFamilyList(families);
    std::vector<std::string> names;
    for (const auto& [name, family] : families)
        names.push_back(name.str());
    return names;
}

} // namespace

struct NotesWindow::Impl
{
    NotesWindow* window = nullptr;
    std::vector<std::string> note;
    std::string path;
    bool modified = false; // the note differs from its file

    // Declared before the block so that it outlives it.
    wysiwyg_reference::ReferenceHost referenceHost;
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::UIFW::EditState editState{true};
    Vosk::UIFW::CommandComponent commandComponent;
    Vosk::UIFW::Command command;
    std::unique_ptr<Vosk::MT::DialogItems> items;
    Editor* editor = nullptr;
    Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<Vosk::QtHost::QtWebAppHost> host;
    std::unique_ptr<EditorOperations> operations;
    FormattingControls* controls = nullptr;
    QPlainTextEdit* pane = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    std::size_t activity = 0;
    bool paneUpdatePending = false;
    bool busy = false; // OK or Cancel is running
    bool closed = false;
    Vosk::OM::UndoMark mark = 0;

    void BuildBlock();
    void BuildWindow();
    void ShowPane();
    void SchedulePane();
    void UpdateTitle();
    bool FocusBlock(std::string& why);
    bool ViewHasFocus() const
    {
        const QWidget* focused = QApplication::focusWidget();
        QWebEngineView* web = host ? host->View() : nullptr;
        return focused && web && (focused == web || web->isAncestorOf(focused));
    }
};

void NotesWindow::Impl::BuildBlock()
{
    Vosk::Property::List list(1);
    for (const auto& l : note)
        list.SetValue(std::make_unique<Vosk::Property::UtfString>(Vosk::UString(l)));
    builder.SetProperty(kBuilderProperty, Vosk::Property::Array(std::move(list)));

    editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    if (!editor)
        return;
    referenceHost.AttachTo(*editor);
    // Undo, redo and the word-wise keys are the editor's, not accelerators.
    editor->SetEditingKeysInEditor(true);
    commandComponent.set_edit_state(&editState);
    command.set_component(&commandComponent);
    editor->set_command(&command);
    editor->SetSidOfComp(kComponentId);
    editor->set_dialog(&dialog);
    editor->bind_to_builder(&builder, kBuilderProperty);
    editor->init(&builder);
    editor->set_default_configuration();
    const Vosk::Property::EnumValue style("PresentationStyle", Editor::GetClassIdentifier(),
                                          Editor::Multiline, {"KeyIn", "Wide", "Multiline"});
    editor->set_property(&style);
    int count = 0;
    Vosk::UICOMP** children = nullptr;
    editor->ask_children(&count, &children);
    for (int i = 0; i < count && !view; ++i)
        view = dynamic_cast<Vosk::UIComp::HostInterop::UicompWebApp*>(children[i]);
    SM_free(children);
    operations = std::make_unique<EditorOperations>(*editor);
}

void NotesWindow::Impl::BuildWindow()
{
    window->resize(900, 600);
    auto* central = new QWidget(window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 6, 8, 8);
    window->setCentralWidget(central);

    controls = new FormattingControls(*operations, FontFamilies(), window);
    window->addToolBar(Qt::TopToolBarArea, controls->FormatBar());
    window->addToolBarBreak();
    window->addToolBar(Qt::TopToolBarArea, controls->FractionBar());
    controls->FractionBar()->insertWidget(controls->FractionBar()->actions().value(0),
                                          new QLabel(" Fraction: "));

    auto* textBox = new QGroupBox("Annotation text", central);
    auto* textLayout = new QVBoxLayout(textBox);
    host = std::make_unique<Vosk::QtHost::QtWebAppHost>(view, textBox);
    QWebEngineView* web = host->View();
    web->setMinimumHeight(std::max(view->GetIntLayoutProperty("MinimumHeight"), 160));
    textLayout->addWidget(web, 1);
    layout->addWidget(textBox, 3);

    auto* symbolsBox = new QGroupBox("Symbols", central);
    auto* symbolsLayout = new QVBoxLayout(symbolsBox);
    symbolsLayout->addWidget(controls->SymbolsPalette());
    layout->addWidget(symbolsBox, 0);

    auto* paneBox = new QGroupBox("Application text", central);
    auto* paneLayout = new QVBoxLayout(paneBox);
    pane = new QPlainTextEdit(paneBox);
    pane->setObjectName("application-text");
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pane->setMaximumHeight(110);
    paneLayout->addWidget(pane);
    layout->addWidget(paneBox, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, central);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    okButton->setToolTip("Commit the text to the note");
    buttons->button(QDialogButtonBox::Cancel)
        ->setToolTip("Return the text to what it was when the dialog opened");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, window,
            [this]
            {
                std::string why;
                if (!window->Ok(why))
                    window->statusBar()->showMessage(QString::fromStdString(why));
            });
    connect(buttons, &QDialogButtonBox::rejected, window,
            [this]
            {
                std::string why;
                if (!window->Cancel(why))
                    window->statusBar()->showMessage(QString::fromStdString(why));
            });

    QMenu* file = window->menuBar()->addMenu("&File");
    file->addAction("&Save", QKeySequence::Save, window,
                    [this]
                    {
                        std::string why;
                        if (path.empty())
                        {
                            const QString to = QFileDialog::getSaveFileName(window, "Save note");
                            if (!to.isEmpty() && !window->SaveAs(to.toStdString(), why))
                                WarnPlainly(window, why);
                        }
                        else if (!window->Save(why))
                            WarnPlainly(window, why);
                    });
    file->addAction("Save &As...", QKeySequence::SaveAs, window,
                    [this]
                    {
                        std::string why;
                        const QString to = QFileDialog::getSaveFileName(window, "Save note as",
                                                                        QString::fromStdString(path));
                        if (!to.isEmpty() && !window->SaveAs(to.toStdString(), why))
                            WarnPlainly(window, why);
                    });
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, window, &QWidget::close);

    items = std::make_unique<Vosk::MT::DialogItems>(dialog.GetDialogData());
    host->DescribeItem(*items);
    items->SetMacroIdentifier(0, kDialogItemId);

    // The live pane follows the block's uncommitted text, which changes as the page reports edits.
    host->Bridge()->SetMessageObserver(
        [this](const Vosk::QtHost::QtWebChannelBridge::PageMessage&)
        {
            ++activity;
            SchedulePane();
        });
    host->Browser()->SetScriptCompletedHandler([this] { ++activity; });
    host->Browser()->SetLoadActivityHandler([this] { ++activity; });
    referenceHost.onStateChanged = [this](const wysiwyg_reference::ReferenceHost::State& state)
    { controls->ShowState(state); };
    referenceHost.referencePrompt = [this](const std::string& name,
                                           const std::string& value) -> std::optional<std::string>
    {
        bool ok = false;
        const QString v = QInputDialog::getText(window, "Edit Reference",
                                                Vosk::QtHost::ShownAsPlainText(QString::fromStdString(name)),
                                                QLineEdit::Normal, QString::fromStdString(value), &ok);
        return ok ? std::optional<std::string>(v.toStdString()) : std::nullopt;
    };
    UpdateTitle();
}

void NotesWindow::Impl::SchedulePane()
{
    // After the message has reached the block.
    if (paneUpdatePending)
        return;
    paneUpdatePending = true;
    QTimer::singleShot(0, window,
                       [this]
                       {
                           paneUpdatePending = false;
                           ShowPane();
                       });
}

void NotesWindow::Impl::ShowPane()
{
    if (!editor || !pane)
        return;
    QStringList lines;
    for (const auto& l : editor->GetUncommittedApplicationText())
        lines << QString::fromStdString(l.str());
    const QString text = lines.join('\n');
    if (pane->toPlainText() != text)
        pane->setPlainText(text);
}

void NotesWindow::Impl::UpdateTitle()
{
    const QString name =
        path.empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(path)).fileName();
    window->setWindowTitle(name + (modified ? " *" : "") + " - wysiwyg-notes");
}

bool NotesWindow::Impl::FocusBlock(std::string& why)
{
    mtSetFocusToItem(dialog.GetDialogData(), view->GetBrowserDialogItemIndex());
    if (!WaitFor([&] { return ViewHasFocus() || closed; }, kSettleBound))
    {
        why = "the keyboard focus did not reach the block";
        return false;
    }
    return window->Settle(why);
}

NotesWindow::NotesWindow(std::vector<std::string> lines, std::string path) : m_impl(std::make_unique<Impl>())
{
    Impl& s = *m_impl;
    s.window = this;
    s.note = lines.empty() ? std::vector<std::string>{""} : std::move(lines);
    s.path = std::move(path);
    s.BuildBlock();
    if (s.view)
        s.BuildWindow();
}

NotesWindow::~NotesWindow()
{
    Impl& s = *m_impl;
    if (s.host)
        s.host->Close();
    if (s.editor)
    {
        s.editor->destroy();
        Vosk::OM::OM_delete_object(s.editor);
    }
    s.host.reset();
    s.items.reset();
}

const std::vector<std::string>& NotesWindow::Note() const
{
    return m_impl->note;
}

FormattingControls* NotesWindow::Controls() const
{
    return m_impl->controls;
}

bool NotesWindow::Start(std::string& why)
{
    Impl& s = *m_impl;
    if (!s.editor || !s.host)
    {
        why = "the editor block could not be built";
        return false;
    }
    show();
    activateWindow();
    s.editor->dialog_post_constructor(s.dialog.GetDialogData());
    if (!WaitFor([&] { return s.host->IsPageInitialised() && !s.host->Browser()->IsLoading(); }, kStartBound))
    {
        why = "the editor page did not start";
        return false;
    }
    // The dialog opens with the keyboard in the block; from here, Cancel returns to this text.
    if (!s.FocusBlock(why))
        return false;
    s.mark = Vosk::OM::OM_set_undo_mark();
    s.ShowPane();
    return true;
}

bool NotesWindow::Settle(std::string& why)
{
    Impl& s = *m_impl;
    if (!s.host || s.closed)
        return true;
    if (!Vosk::QtHost::QtWebAppHost::SettlePages(
            {s.host.get()}, [&s] { return s.activity; }, [&s] { return !s.host || s.closed; }, kSettleBound,
            why))
        return false;
    // The pane follows what the block holds once the page has settled (not when the window went).
    if (s.host && !s.closed)
        s.ShowPane();
    return true;
}

std::vector<std::string> NotesWindow::BlockText() const
{
    const Impl& s = *m_impl;
    const Vosk::OM::AttributeDescriptor* d = Vosk::OM::OM_ask_attribute(Editor::m_applicationTextAttId);
    if (!s.editor || !d || !d->locate)
        return {};
    const auto* text = static_cast<const Vosk::OM::Utf8StringVla*>(d->locate(*s.editor));
    std::vector<std::string> out;
    for (const auto& l : *text)
        out.push_back(l.str());
    return out;
}

std::vector<std::string> NotesWindow::UncommittedText() const
{
    return m_impl->editor ? Strings(m_impl->editor->GetUncommittedApplicationText())
                          : std::vector<std::string>{};
}

std::string NotesWindow::Html() const
{
    return m_impl->editor ? m_impl->editor->GetHtmlString().str() : std::string();
}

void NotesWindow::ClickDialogButton(bool ok)
{
    // The button's own click: its signal runs OK or Cancel as for a user's click.
    (ok ? m_impl->okButton : m_impl->cancelButton)->click();
}

std::string NotesWindow::PaneText() const
{
    return m_impl->pane ? m_impl->pane->toPlainText().toStdString() : std::string();
}

bool NotesWindow::EditReference(const std::string& value, std::string& why)
{
    Impl& s = *m_impl;
    if (!Settle(why))
        return false;
    bool done = false;
    Vosk::UString answer;
    s.host->Browser()->ExecuteScriptAsync(
        "(function () { var e = document.querySelector('non-editable[reftexttype=\"Reference\"]');"
        " if (!e) return 'null'; e.scrollIntoView(); var r = e.getBoundingClientRect();"
        " return JSON.stringify({x: r.x + r.width / 2, y: r.y + r.height / 2}); })()",
        [&](const Vosk::UString& r)
        {
            answer = r;
            done = true;
        });
    if (!WaitFor([&] { return done; }, kSettleBound))
    {
        why = "the page did not answer";
        return false;
    }
    const nlohmann::json at = nlohmann::json::parse(answer.str(), nullptr, false);
    if (!at.is_object())
    {
        why = "the note has no reference";
        return false;
    }
    wysiwyg_host::RightClick(s.host->View(), QPointF(at["x"].get<double>(), at["y"].get<double>()));
    if (!Settle(why))
        return false;
    QMenu* menu = Vosk::QtHost::QtHostServices::OpenContextMenu();
    QAction* edit = nullptr;
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
        if (action->text() == "Edit Reference..." && action->isEnabled())
            edit = action;
    if (!edit)
    {
        why = "the reference's context menu has no enabled \"Edit Reference...\"";
        return false;
    }
    // The prompt is a modal dialog: it is answered once it is up.
    bool answered = false;
    QTimer prompt;
    QObject::connect(&prompt, &QTimer::timeout,
                     [&]
                     {
                         auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                         if (!dialog || answered)
                             return;
                         answered = true;
                         dialog->setTextValue(QString::fromStdString(value));
                         dialog->accept();
                     });
    prompt.start(10);
    menu->close();
    edit->trigger();
    prompt.stop();
    if (!answered)
    {
        why = "\"Edit Reference...\" asked nothing";
        return false;
    }
    return Settle(why);
}

bool NotesWindow::LeaveBlock(std::string& why)
{
    Impl& s = *m_impl;
    s.pane->setFocus(Qt::OtherFocusReason);
    if (!WaitFor([&] { return !s.ViewHasFocus() || s.closed; }, kSettleBound))
    {
        why = "the keyboard focus did not leave the block";
        return false;
    }
    return Settle(why);
}

bool NotesWindow::Ok(std::string& why)
{
    Impl& s = *m_impl;
    if (s.busy || !s.editor)
        return true;
    s.busy = true;
    // The focus leaving the block commits its text, as in any dialog.
    s.okButton->setFocus(Qt::OtherFocusReason);
    bool ok = WaitFor([&] { return !s.ViewHasFocus() || s.closed; }, kSettleBound) && Settle(why);
    if (ok)
    {
        const std::vector<std::string> committed = Strings(s.editor->GetApplicationText());
        s.modified = s.modified || committed != s.note;
        s.note = committed;
        // The dialog goes on from the confirmed text: Cancel returns to it from now on.
        s.mark = Vosk::OM::OM_set_undo_mark();
        s.UpdateTitle();
        statusBar()->showMessage("Text committed", 3000);
        ok = s.FocusBlock(why);
    }
    else if (why.empty())
        why = "the block did not commit";
    s.busy = false;
    return ok;
}

bool NotesWindow::Cancel(std::string& why)
{
    Impl& s = *m_impl;
    if (s.busy || !s.editor)
        return true;
    s.busy = true;
    // Whatever the page still holds is committed first, so that nothing reaches the block after
    // the undo.
    s.okButton->setFocus(Qt::OtherFocusReason);
    bool ok = WaitFor([&] { return !s.ViewHasFocus() || s.closed; }, kSettleBound) && Settle(why);
    if (ok)
    {
        Vosk::OM::OM_undo_to_mark(s.mark);
        // The block holds the text of the dialog's opening again; the builder and the page follow it.
        const std::vector<std::string> restored = BlockText();
        s.editor->SetApplicationText(UStrings(restored));
        ok = Settle(why);
        s.mark = Vosk::OM::OM_set_undo_mark();
        statusBar()->showMessage("Text returned to the last committed one", 3000);
        ok = ok && s.FocusBlock(why);
    }
    s.busy = false;
    return ok;
}

bool NotesWindow::Save(std::string& why)
{
    Impl& s = *m_impl;
    if (s.path.empty())
    {
        why = "the note has no file yet";
        return false;
    }
    return SaveAs(s.path, why);
}

bool NotesWindow::SaveAs(const std::string& path, std::string& why)
{
    Impl& s = *m_impl;
    if (!WriteNote(path, s.note, why))
        return false;
    s.path = path;
    s.modified = false;
    s.UpdateTitle();
    statusBar()->showMessage("Saved " + QString::fromStdString(path), 3000);
    return true;
}

bool NotesWindow::Type(const std::string& text, std::string& why)
{
    for (const std::string& ch : wysiwyg_host::CharactersOf(text))
    {
        if (!Key(ch, false, false, why))
            return false;
    }
    return true;
}

bool NotesWindow::Key(const std::string& name, bool ctrl, bool shift, std::string& why)
{
    const auto stroke = wysiwyg_host::KeyStrokeFor(name);
    if (!stroke)
    {
        why = "no key for " + name;
        return false;
    }
    wysiwyg_host::PressKey(this, *stroke, {ctrl, shift, false});
    return Settle(why);
}

bool NotesWindow::Screenshot(const std::string& path, std::string& why)
{
    const QPixmap picture = grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG"))
    {
        why = "could not write " + path;
        return false;
    }
    return true;
}

std::vector<std::string> NotesWindow::ApplicationText() const
{
    return m_impl->editor ? Strings(m_impl->editor->GetApplicationText()) : std::vector<std::string>{};
}

void NotesWindow::closeEvent(QCloseEvent* event)
{
    Impl& s = *m_impl;
    if (s.modified)
    {
        const auto answer =
            QMessageBox::question(this, "wysiwyg-notes", "The note has changes that are not saved.",
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        std::string why;
        bool saved = false;
        if (answer == QMessageBox::Save)
        {
            const QString to = s.path.empty() ? QFileDialog::getSaveFileName(this, "Save note")
                                              : QString::fromStdString(s.path);
            saved = !to.isEmpty() && SaveAs(to.toStdString(), why);
        }
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saved))
        {
            if (!why.empty())
                WarnPlainly(this, why);
            event->ignore();
            return;
        }
    }
    s.closed = true;
    QMainWindow::closeEvent(event);
}

} // namespace wysiwyg_notes
