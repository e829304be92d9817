#include "NotesWindow.hxx"

#include "../wysiwyg-host/KeyInput.hxx"
#include "../wysiwyg-host/MenuPointer.hxx"
#include "../wysiwyg-host/SettledPicture.hxx"
#include "BlockOperations.hxx"
#include "FormattingControls.hxx"
#include "NoteFile.hxx"
#include "SpellingMenu.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/FontList.hxx"
#include "vosk/KWUI.hxx"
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
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCopyAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCutAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGDeleteAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGRedoAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSelectAllAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGUndoAction.hxx"

#include <QAccessible>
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
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>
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

// Events are handled while this waits, so clicks, page messages and a close may change the
// window's state before it returns; the waits for the focus test closed for that reason.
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
    // The note's file as last read or written (what the note is compared with); empty for a note
    // that has no file yet, which counts as modified once it holds text.
    std::vector<std::string> saved;
    bool hasFile = false;
    bool modified = false; // the note or the editor's text differs from the file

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
    QMenu* editMenu = nullptr;
    std::size_t activity = 0;
    bool paneUpdatePending = false;
    bool busy = false;          // OK or Cancel is running
    std::size_t buttonRuns = 0; // OK and Cancel runs so far
    bool closed = false;
    nlohmann::json lastPrompt; // the last prompt EditReference answered: its title and widths
    bool started = false;      // the page is up and has the keyboard
    // The state Cancel goes back to, set by Start and renewed by Ok and Cancel.
    Vosk::OM::UndoMark mark = 0;

    void BuildBlock();
    void BuildWindow();
    void ShowPane();
    void SchedulePane();
    void UpdateTitle();
    // Whether the note as confirmed or the editor's text as shown differs from the note's file.
    bool ComputeModified() const;
    // Asks whether to save a modified note before it goes; false: the user chose to keep it open.
    bool MaybeSave();
    // Shows the lines as a new note of path ("" for none) from its file's state.
    void ShowNote(std::vector<std::string> lines, std::string file, bool fromFile);
    void BuildMenus();
    // Runs one of the block's standard actions (its context-menu items), as the menu does.
    void RunAction(Vosk::AnnotUI::WYSIWYGBaseAction& action);
    bool Accelerator(const Vosk::KWUI::AcceleratorRequest& request);
    bool FocusBlock(std::string& why);
    // The middle of the note's first reference in the page (scrolled into view).
    bool ReferencePoint(QPointF& point, std::string& why);
    // With the keyboard outside the block and text the block has not committed, the focus goes into
    // the block, so that leaving it commits.
    bool CommitOnLeaving(std::string& why)
    {
        if (ViewHasFocus() || !editor ||
            editor->GetUncommittedApplicationText() == editor->GetApplicationText())
            return true;
        return FocusBlock(why);
    }
    // Once the page is up, the editor's widget is named (the Tab order is the order of making, below).
    void NameEditorWidget();
    // Whether Tab stops at the widget (outside the view): it takes Tab focus and can have it.
    bool TabStop(const QWidget* w) const;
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

    commandComponent.set_edit_state(&editState);
    command.set_component(&commandComponent);
    wysiwyg_reference::BlockInDialog setup;
    setup.dialog = &dialog;
    setup.builder = &builder;
    setup.property = kBuilderProperty;
    setup.command = &command;
    setup.componentId = kComponentId;
    setup.style = Editor::Multiline;
    setup.prepare = [this](Editor& e)
    {
        referenceHost.AttachTo(e);
        // Spelling is checked in the language the Spelling menu has chosen.
        if (NotesSpelling* spelling = NotesSpelling::Current())
            spelling->AttachTo(e);
        // Undo, redo and the word-wise keys are the editor's, not accelerators.
        e.SetEditingKeysInEditor(true);
        // What a screen reader calls the editor: the note's text.
        e.SetAccessibleName("Note text");
    };
    editor = wysiwyg_reference::CreateBlockInDialog(setup);
    if (!editor)
        return;
    // Both copies of the text start as the note, so that the editor's text (the uncommitted copy, the
    // live pane) is the note's from the start, not only after the first edit.
    editor->SetApplicationText(UStrings(note));
    view = editor->GetBrowserComponent();
    operations = std::make_unique<EditorOperations>(*editor);
}

void NotesWindow::Impl::BuildWindow()
{
    window->resize(900, 640);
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
    pane->setAccessibleName("Application text");
    pane->setReadOnly(true);
    // Tab goes on to OK (a read-only pane types no tab).
    pane->setTabChangesFocus(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for four lines and the scroll bar below them, which then covers none of them.
    const auto paneHeight = [this](int lines)
    {
        return pane->fontMetrics().lineSpacing() * lines + 2 * pane->frameWidth() +
               2 * static_cast<int>(pane->document()->documentMargin()) +
               pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    };
    pane->setMinimumHeight(paneHeight(4));
    pane->setMaximumHeight(paneHeight(8));
    paneLayout->addWidget(pane);
    layout->addWidget(paneBox, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, central);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    okButton->setObjectName("ok-button");
    cancelButton->setObjectName("cancel-button");
    // Enter presses the focused button, as in a dialog (a main window's buttons would ignore it).
    okButton->setAutoDefault(true);
    cancelButton->setAutoDefault(true);
    okButton->setToolTip("Commit the text to the note (Ctrl+Return)");
    buttons->button(QDialogButtonBox::Cancel)
        ->setToolTip("Return the text to what it was when the dialog opened or was last committed (Esc)");
    // The keys reach the window when the keyboard is outside the page; inside it the page reports
    // them as accelerators (Accelerator below).
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(key, window), &QShortcut::activated, okButton, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, cancelButton,
            &QPushButton::click);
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

    BuildMenus();
    // Created now, so that its first message does not move the buttons above it.
    window->statusBar()->setSizeGripEnabled(true);
    window->setMinimumSize(window->minimumSizeHint().expandedTo(QSize(560, 480)));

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
        QInputDialog dialog(window);
        dialog.setWindowTitle("Edit Reference");
        dialog.setLabelText(Vosk::QtHost::ShownAsPlainText(QString::fromStdString(name)));
        dialog.setTextValue(QString::fromStdString(value));
        // Wide enough for its title (with room for the window's buttons beside it) and a value of
        // some length. The dialog's layout sets its minimum size from its contents, so the value's
        // box is made that wide (the dialog's own minimum width would be overridden).
        const int wide = std::max(360, dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160);
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMinimumWidth(wide - 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
        dialog.setMinimumWidth(wide);
        const int answer = dialog.exec();
        // Back to the editing, with the keyboard in the block: without a window manager (or
        // headless) the window gets the keyboard back only when it asks.
        window->activateWindow();
        if (answer != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue().toStdString();
    };
    referenceHost.onPasteChanged = [this](const std::string& what)
    { window->statusBar()->showMessage(QString::fromStdString(what), 8000); };
    Vosk::KWUI::SetAcceleratorHandler([this](const Vosk::KWUI::AcceleratorRequest& request)
                                      { return Accelerator(request); });
    UpdateTitle();
}

void NotesWindow::Impl::BuildMenus()
{
    QMenuBar* bar = window->menuBar();
    QMenu* file = bar->addMenu("&File");
    file->addAction("&New", QKeySequence::New, window,
                    [this]
                    {
                        if (MaybeSave())
                            ShowNote({""}, "", false);
                    });
    file->addAction("&Open...", QKeySequence::Open, window,
                    [this]
                    {
                        if (!MaybeSave())
                            return;
                        const QString from = QFileDialog::getOpenFileName(
                            window, "Open note", QFileInfo(QString::fromStdString(path)).path());
                        if (from.isEmpty())
                            return;
                        std::vector<std::string> lines;
                        std::string why;
                        if (!ReadNote(from.toStdString(), lines, why))
                            WarnPlainly(window, why);
                        else
                            ShowNote(std::move(lines), from.toStdString(), true);
                    });
    QAction* save = file->addAction("&Save", QKeySequence::Save);
    connect(save, &QAction::triggered, window,
            [this, save]
            {
                // A Save asked for while OK or Cancel runs (a key pressed right after theirs)
                // follows them, once their waits have ended.
                if (busy)
                {
                    QTimer::singleShot(50, save, &QAction::trigger);
                    return;
                }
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

    // The block's own items, as its context menu has them. Their keys are shown, and the page handles
    // them itself while it has the keyboard; elsewhere (the live pane) they keep their usual meaning,
    // so the menu's items take no keys of their own.
    editMenu = bar->addMenu("&Edit");
    using namespace Vosk::AnnotUI;
    const auto add =
        [this](std::function<std::unique_ptr<WYSIWYGBaseAction>(const WYSIWYGContextMenuData&)> make,
               const QKeySequence& key)
    {
        const WYSIWYGContextMenuData probe(Vosk::UString("{}"));
        QAction* item = editMenu->addAction(QString::fromUtf8(make(probe)->GetLabel()));
        item->setShortcut(key);
        item->setShortcutContext(Qt::WidgetShortcut);
        connect(item, &QAction::triggered, window,
                [this, make]
                {
                    // Everything is available: the page does nothing where there is nothing to do.
                    const WYSIWYGContextMenuData data(
                        Vosk::UString(R"({"CutAvailable":true,"CopyAvailable":true,"DeleteAvailable":true,)"
                                      R"("UndoAvailable":true,"RedoAvailable":true})"));
                    if (auto action = make(data))
                        RunAction(*action);
                });
        return item;
    };
    QAction* undo = add([this](const WYSIWYGContextMenuData& d)
                        { return std::make_unique<WYSIWYGUndoAction>(editor, d); },
                        QKeySequence::Undo);
    QAction* redo = add([this](const WYSIWYGContextMenuData& d)
                        { return std::make_unique<WYSIWYGRedoAction>(editor, d); },
                        QKeySequence::Redo);
    editMenu->addSeparator();
    add([this](const WYSIWYGContextMenuData& d) { return std::make_unique<WYSIWYGCutAction>(editor, d); },
        QKeySequence::Cut);
    add([this](const WYSIWYGContextMenuData& d) { return std::make_unique<WYSIWYGCopyAction>(editor, d); },
        QKeySequence::Copy);
    QAction* paste = add([this](const WYSIWYGContextMenuData& d)
                         { return std::make_unique<WYSIWYGPasteAction>(editor, d); },
                         QKeySequence::Paste);
    add([this](const WYSIWYGContextMenuData& d) { return std::make_unique<WYSIWYGDeleteAction>(editor, d); },
        QKeySequence::Delete);
    editMenu->addSeparator();
    add([this](const WYSIWYGContextMenuData& d)
        { return std::make_unique<WYSIWYGSelectAllAction>(editor, d); },
        QKeySequence::SelectAll);
    // Paste is offered when the clipboard holds text, Undo and Redo when the edit history has a step
    // to take back or do again, as in the block's context menu.
    connect(editMenu, &QMenu::aboutToShow, window,
            [this, paste, undo, redo]
            {
                paste->setEnabled(CLIPBOARD_check(CLIPBOARD_TEXT_FORMAT));
                undo->setEnabled(editor->CanUndo());
                redo->setEnabled(editor->CanRedo());
            });

    // The language spelling is checked in, from the dictionaries installed, or none.
    if (NotesSpelling* spelling = NotesSpelling::Current())
        spelling->AddMenu(bar, [this] { return editor; });
}

void NotesWindow::Impl::RunAction(Vosk::AnnotUI::WYSIWYGBaseAction& action)
{
    if (!action.CanExecute())
        return;
    // The menu took the keyboard for a moment: the page gets it back first, with its selection.
    std::string why;
    if (!ViewHasFocus() && !FocusBlock(why))
        return;
    action.PerformAction();
}

bool NotesWindow::Impl::Accelerator(const Vosk::KWUI::AcceleratorRequest& request)
{
    // Keys pressed in the page that it leaves to the application: the toolbar's formats, and the
    // dialog's keys.
    const bool ctrlOnly = request.modifiers == KWUI_MODIFIER_CTRL;
    const char* format = nullptr;
    if (ctrlOnly && request.specialKey == 0)
    {
        if (request.keyName == "B")
            format = "format-b";
        else if (request.keyName == "I")
            format = "format-i";
        else if (request.keyName == "U")
            format = "format-u";
    }
    if (format)
    {
        if (QAction* action = controls->Action(format))
            action->trigger();
        return true;
    }
    // Escape and Ctrl+Return: the window's shortcuts take them too when the page lets the key go on,
    // so they are run once, later, and only when no shortcut ran in the meantime.
    QPushButton* button = nullptr;
    if (request.keyName == "Escape" && request.modifiers == 0)
        button = cancelButton;
    else if (request.keyName == "Enter" && ctrlOnly)
        button = okButton;
    if (!button)
        return false;
    QTimer::singleShot(0, window,
                       [this, button, runs = buttonRuns]
                       {
                           if (runs == buttonRuns && !busy)
                               button->click();
                       });
    return true;
}

void NotesWindow::Impl::ShowNote(std::vector<std::string> lines, std::string file, bool fromFile)
{
    note = lines.empty() ? std::vector<std::string>{""} : std::move(lines);
    path = std::move(file);
    hasFile = fromFile;
    saved = fromFile ? note : std::vector<std::string>{};
    editor->SetApplicationText(UStrings(note));
    std::string why;
    window->Settle(why);
    mark = Vosk::OM::OM_set_undo_mark();
    ShowPane();
    UpdateTitle();
    FocusBlock(why);
}

bool NotesWindow::Impl::ComputeModified() const
{
    const auto differs = [this](const std::vector<std::string>& lines)
    {
        if (hasFile)
            return lines != saved;
        // A note without a file is modified once it holds something.
        return !(lines.empty() || (lines.size() == 1 && lines[0].empty()));
    };
    return differs(note) || (editor && differs(Strings(editor->GetUncommittedApplicationText())));
}

bool NotesWindow::Impl::MaybeSave()
{
    if (!ComputeModified())
        return true;
    const auto answer =
        QMessageBox::question(window, "wysiwyg-notes", "The note has changes that are not saved.",
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    std::string why;
    const QString to =
        path.empty() ? QFileDialog::getSaveFileName(window, "Save note") : QString::fromStdString(path);
    if (to.isEmpty())
        return false;
    if (window->SaveAs(to.toStdString(), why))
        return true;
    WarnPlainly(window, why);
    return false;
}

// Merges a burst of messages into one update: the first sets the flag and starts a zero timer, the
// others return at once. The timer fires when control is back in the event loop; with the window
// as its context, it is dropped if the window goes first.
void NotesWindow::Impl::SchedulePane()
{
    // After the message has reached the block.
    if (paneUpdatePending)
        return;
    paneUpdatePending = true;
    QTimer::singleShot(0, window,
                       [this]
                       {
                           // Cleared before the update, so a message that comes in during it
                           // schedules another.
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
    {
        pane->setPlainText(text);
        // A reference's tooltip goes with the edit (the reference may be gone), also one that is
        // still waiting to appear.
        Vosk::QtHost::QtHostServices::HideBalloonTip();
    }
    UpdateTitle();
}

void NotesWindow::Impl::UpdateTitle()
{
    // Until the editor is ready the window is named after the application alone.
    if (!started)
    {
        window->setWindowTitle("wysiwyg-notes");
        return;
    }
    modified = ComputeModified();
    const QString name =
        path.empty() ? QString("Untitled") : QFileInfo(QString::fromStdString(path)).fileName();
    window->setWindowTitle(name + (modified ? " *" : "") + " - wysiwyg-notes");
}

bool NotesWindow::Impl::TabStop(const QWidget* w) const
{
    QWebEngineView* web = host ? host->View() : nullptr;
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
           !(web && (w == web || web->isAncestorOf(w)));
}

void NotesWindow::Impl::NameEditorWidget()
{
    // The window's focus chain is the order in which its widgets were made: the editor's widget comes
    // first (the view's focus proxy, made when the page starts), then the format bar, the fraction
    // buttons, the palette (FormattingControls makes them in that order), the pane, OK and Cancel.
    // The editor's widget is named as the page names its text box; the view holds the page's tree.
    if (QWidget* proxy = host->View()->focusProxy())
        proxy->setAccessibleName("Note text");
    host->View()->setAccessibleName("Note text");
}

// Asks the dialog to focus the block's item, waits until the web view has the focus and lets the
// page settle. A closed window ends the wait early, and since Settle returns true for it, the
// result is then true as well.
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

NotesWindow::NotesWindow(std::vector<std::string> lines, std::string path, bool fromFile)
    : m_impl(std::make_unique<Impl>())
{
    Impl& s = *m_impl;
    s.window = this;
    s.note = lines.empty() ? std::vector<std::string>{""} : std::move(lines);
    s.path = std::move(path);
    s.hasFile = fromFile && !s.path.empty();
    if (s.hasFile)
        s.saved = s.note;
    s.BuildBlock();
    if (s.view)
        s.BuildWindow();
}

NotesWindow::~NotesWindow()
{
    Impl& s = *m_impl;
    Vosk::KWUI::SetAcceleratorHandler(nullptr);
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
    s.editor->dialog_post_constructor(s.dialog.GetDialogData());
    s.NameEditorWidget();
    if (!WaitFor([&] { return s.host->IsPageInitialised() && !s.host->Browser()->IsLoading(); }, kStartBound))
    {
        why = "the editor page did not start";
        return false;
    }
    // Only in the active window do focus moves reach the widgets and the page (a focus loss is what
    // commits). A window manager activates a window it shows; without one (a bare X server) the
    // window asks once it is on the screen, as a request made before that can be lost.
    if (QGuiApplication::platformName() == "offscreen")
        activateWindow();
    else if (!isActiveWindow())
    {
        WaitFor([this] { return windowHandle() && windowHandle()->isExposed(); }, kSettleBound);
        activateWindow();
        WaitFor([this] { return isActiveWindow(); }, kSettleBound);
    }
    // The dialog opens with the keyboard in the block; from here, Cancel returns to this text.
    if (!s.FocusBlock(why))
        return false;
    s.mark = Vosk::OM::OM_set_undo_mark();
    s.started = true;
    s.ShowPane();
    return true;
}

// Waits until the page has come to rest and then refreshes the pane. It returns true for a closed
// window or a missing host, so a true result does not prove that the page is still there.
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

// Finds the stored text attribute inside the block object through its descriptor instead of asking
// the block's methods. Cancel depends on this right after the undo, when it takes the restored
// text from here to set it again. The result is empty when there is no block or no way to locate
// the attribute.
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

bool NotesWindow::IsModified() const
{
    return m_impl->ComputeModified();
}

std::string NotesWindow::PaneText() const
{
    return m_impl->pane ? m_impl->pane->toPlainText().toStdString() : std::string();
}

bool NotesWindow::Impl::ReferencePoint(QPointF& point, std::string& why)
{
    if (!window->Settle(why))
        return false;
    const std::optional<Vosk::UString> answer = Vosk::QtHost::RunScriptAndWait(
        *host->Browser(),
        "(function () { var e = document.querySelector('non-editable[reftexttype=\"Reference\"]');"
        " if (!e) return 'null'; e.scrollIntoView(); var r = e.getBoundingClientRect();"
        " return JSON.stringify({x: r.x + r.width / 2, y: r.y + r.height / 2}); })()",
        kSettleBound);
    if (!answer)
    {
        why = "the page did not answer";
        return false;
    }
    const nlohmann::json at = nlohmann::json::parse(answer->str(), nullptr, false);
    if (!at.is_object())
    {
        why = "the note has no reference";
        return false;
    }
    point = QPointF(at["x"].get<double>(), at["y"].get<double>());
    return true;
}

bool NotesWindow::HoverReference(std::string& why)
{
    Impl& s = *m_impl;
    QPointF at;
    if (!s.ReferencePoint(at, why))
        return false;
    wysiwyg_host::MovePointer(s.host->View(), at);
    if (!Settle(why))
        return false;
    // The pointer rests until the tooltip it asked for has appeared after its delay.
    if (!WaitFor([] { return !Vosk::QtHost::QtHostServices::CurrentBalloonTip().pending; }, kSettleBound))
    {
        why = "the reference's tooltip did not appear";
        return false;
    }
    return true;
}

bool NotesWindow::EditReference(const std::string& value, std::string& why)
{
    Impl& s = *m_impl;
    QPointF at;
    if (!s.ReferencePoint(at, why))
        return false;
    wysiwyg_host::RightClick(s.host->View(), at);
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
                         s.lastPrompt = {
                             {"title", dialog->windowTitle().toStdString()},
                             {"width", dialog->width()},
                             {"titleWidth", dialog->fontMetrics().horizontalAdvance(dialog->windowTitle())}};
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

// Moves the focus to the pane, which makes the block commit as in Ok, but leaves note, mark and
// title alone.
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
    ++s.buttonRuns;
    // The focus leaving the block commits its text, as in any dialog. A control used by the keyboard
    // (the palette, with the focus outside the block) may have changed the text since the block last
    // committed: the block gets the focus first, so that its loss commits that too.
    if (!s.CommitOnLeaving(why))
    {
        s.busy = false;
        return false;
    }
    s.okButton->setFocus(Qt::OtherFocusReason);
    bool ok = WaitFor([&] { return !s.ViewHasFocus() || s.closed; }, kSettleBound) && Settle(why);
    if (ok)
    {
        s.note = Strings(s.editor->GetApplicationText());
        // The dialog goes on from the confirmed text: Cancel returns to it from now on.
        s.mark = Vosk::OM::OM_set_undo_mark();
        s.UpdateTitle();
        ok = s.FocusBlock(why);
        // Once the keyboard is back in the page.
        statusBar()->showMessage("Text committed", 3000);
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
    ++s.buttonRuns;
    // Whatever the page still holds is committed first, so that nothing reaches the block after
    // the undo.
    if (!s.CommitOnLeaving(why))
    {
        s.busy = false;
        return false;
    }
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
    s.UpdateTitle();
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
    // What is saved is what the editor shows: the block commits it into the note first, as OK does.
    if (s.busy)
    {
        why = "the dialog is busy";
        return false;
    }
    if (!Ok(why))
        return false;
    if (!WriteNote(path, s.note, why))
        return false;
    s.path = path;
    s.saved = s.note;
    s.hasFile = true;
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
    const QPixmap picture =
        wysiwyg_host::SettledPicture(this, {m_impl->host ? m_impl->host->Browser() : nullptr});
    if (picture.isNull() || !picture.save(QString::fromStdString(path), "PNG"))
    {
        why = "could not write " + path;
        return false;
    }
    return true;
}

std::string NotesWindow::AccessibilityReport() const
{
    const Impl& s = *m_impl;
    const auto describe = [](QWidget* w)
    {
        nlohmann::json entry{{"object", w->objectName().toStdString()}};
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            return entry;
        const QAccessible::State state = a->state();
        const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(a->role());
        entry["name"] = a->text(QAccessible::Name).toStdString();
        entry["role"] = role ? role : std::to_string(a->role());
        entry["description"] = a->text(QAccessible::Description).toStdString();
        entry["focusable"] = bool(state.focusable);
        entry["checkable"] = bool(state.checkable);
        entry["checked"] = bool(state.checked);
        return entry;
    };
    nlohmann::json report{{"tabOrder", nlohmann::json::array()}, {"controls", nlohmann::json::array()}};
    QWebEngineView* web = s.host ? s.host->View() : nullptr;
    if (!web)
        return report.dump();
    // The editor's widget (the view's focus proxy, which has the keyboard), then the widgets Tab goes
    // to from it, as the focus navigator goes (QtHostServices), until the chain comes round.
    QWidget* editorWidget = web->focusProxy() ? web->focusProxy() : web;
    report["editor"] = describe(editorWidget);
    QWidget* focused = QApplication::focusWidget();
    report["focus"] = !focused                  ? nlohmann::json()
                      : focused == editorWidget ? report["editor"]
                                                : describe(focused);
    for (QWidget* w = web->nextInFocusChain(); w && w != web; w = w->nextInFocusChain())
        if (s.TabStop(w))
            report["tabOrder"].push_back(describe(w)["name"]);
    const QWidget* palette = s.controls->SymbolsPalette();
    for (QWidget* w : findChildren<QWidget*>())
        if (s.TabStop(w) || (w->parentWidget() == palette && qobject_cast<QToolButton*>(w)))
            report["controls"].push_back(describe(w));
    return report.dump();
}

std::string NotesWindow::LayoutReport() const
{
    const Impl& s = *m_impl;
    const auto rect = [this](const QWidget* w)
    {
        const QPoint at = w->mapTo(this, QPoint(0, 0));
        return nlohmann::json::array({at.x(), at.y(), w->width(), w->height()});
    };
    // Every visible control or label that shows a text narrower than the text needs, by its text.
    nlohmann::json cut = nlohmann::json::array();
    for (QWidget* w : findChildren<QWidget*>())
    {
        if (!w->isVisibleTo(this) || w->sizeHint().width() <= 0)
            continue;
        QString text;
        if (const auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (const auto* box = qobject_cast<QGroupBox*>(w))
            text = box->title();
        else if (const auto* button = qobject_cast<QAbstractButton*>(w);
                 button && !(qobject_cast<const QToolButton*>(w) &&
                             static_cast<const QToolButton*>(w)->toolButtonStyle() == Qt::ToolButtonIconOnly))
            text = button->text();
        if (text.isEmpty())
            continue;
        const int needs = qobject_cast<QGroupBox*>(w)
                              ? w->fontMetrics().horizontalAdvance(text) + 2 * w->fontMetrics().height()
                              : w->minimumSizeHint().width();
        if (w->width() < needs)
            cut.push_back(text.toStdString());
    }
    // Toolbar controls that did not fit and went into the bar's extension menu.
    nlohmann::json hidden = nlohmann::json::array();
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (QWidget* control = bar->widgetForAction(a);
                control && !a->isSeparator() && !control->isVisible())
                hidden.push_back(a->text().toStdString());
    return nlohmann::json{{"size", {width(), height()}},
                          {"minimum", {minimumWidth(), minimumHeight()}},
                          {"ok", rect(s.okButton)},
                          {"cancel", rect(s.cancelButton)},
                          {"cut", cut},
                          {"hiddenInToolbars", hidden},
                          {"status", statusBar()->currentMessage().toStdString()}}
        .dump();
}

std::string NotesWindow::PromptReport() const
{
    return m_impl->lastPrompt.dump();
}

bool NotesWindow::ResizeTo(int width, int height, std::string& why)
{
    resize(width, height);
    // The layout follows at the next turns of the event loop.
    QApplication::processEvents();
    return Settle(why);
}

// Asks the block, so text committed by LeaveBlock shows here before Ok takes it into the note.
std::vector<std::string> NotesWindow::ApplicationText() const
{
    return m_impl->editor ? Strings(m_impl->editor->GetApplicationText()) : std::vector<std::string>{};
}

void NotesWindow::closeEvent(QCloseEvent* event)
{
    Impl& s = *m_impl;
    if (!s.closed && !s.MaybeSave())
    {
        event->ignore();
        // Back to the editing, with the keyboard in the block (a bare X server gives the window
        // the keyboard back only when it asks).
        QTimer::singleShot(0, this,
                           [this]
                           {
                               activateWindow();
                               std::string why;
                               m_impl->FocusBlock(why);
                           });
        return;
    }
    s.closed = true;
    QMainWindow::closeEvent(event);
}

} // namespace wysiwyg_notes
