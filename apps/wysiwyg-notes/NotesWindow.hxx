#pragma once
// The notes application's window: the editor block in a dialog (a builder property "Text" holding
// the note), the formatting controls, a live pane of the application text and OK/Cancel. OK commits
// the block's text into the note; Cancel returns the block to the text it had when the dialog opened
// (or was last confirmed) through the object model's undo mark.

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace wysiwyg_notes
{

class FormattingControls;

class NotesWindow : public QMainWindow
{
public:
    // lines: the note's text; path: its file ("" for none yet); fromFile: the lines are the file's
    // (false: a new note that is to be saved as path).
    NotesWindow(std::vector<std::string> lines, std::string path, bool fromFile = true);
    ~NotesWindow() override;
    NotesWindow(const NotesWindow&) = delete;
    NotesWindow& operator=(const NotesWindow&) = delete;

    // Shows the window and waits until the page is up and settled; false (with why) when it is not.
    bool Start(std::string& why);

    // OK: the block commits (its focus goes), and the note becomes the committed text.
    bool Ok(std::string& why);
    // Cancel: the block's text returns to what it was when the dialog opened, through the undo mark.
    bool Cancel(std::string& why);
    // The note as last confirmed with OK or Save (or as opened).
    const std::vector<std::string>& Note() const;
    // The block's application text as the dialog's host reads it (GetApplicationText).
    std::vector<std::string> ApplicationText() const;
    // The block's committed text, read from its object-model attribute.
    std::vector<std::string> BlockText() const;
    // The block's text as the page last reported it, before any commit (what the live pane shows).
    std::vector<std::string> UncommittedText() const;
    // The page's HTML as the block last read it.
    std::string Html() const;
    // Whether the note or the editor's text differs from the note's file (the title's "*").
    bool IsModified() const;
    // Clicks the dialog's OK (true) or Cancel (false) button.
    void ClickDialogButton(bool ok);
    // What the live pane shows.
    std::string PaneText() const;

    // Writes the note to its file or to path (which becomes its file), after the block has committed
    // what it shows into the note (as OK does).
    bool Save(std::string& why);
    bool SaveAs(const std::string& path, std::string& why);

    // The sample session's steps: real key presses into the block, and the focus moving from the
    // block to the live pane (which commits the block's text, as any focus loss does).
    bool Type(const std::string& text, std::string& why);
    bool Key(const std::string& name, bool ctrl, bool shift, std::string& why);
    bool LeaveBlock(std::string& why);
    bool Settle(std::string& why);
    // Right-clicks the note's first reference, picks "Edit Reference..." in the context menu and
    // answers its prompt with value, as a user would.
    bool EditReference(const std::string& value, std::string& why);
    // Rests the pointer on the note's first reference until its tooltip has appeared.
    bool HoverReference(std::string& why);

    bool Screenshot(const std::string& path, std::string& why);
    // What Qt's accessibility interface tells a screen reader about the window, as JSON: "tabOrder",
    // the controls Tab visits from the editor in turn (their accessible names), and "controls", each
    // control that takes Tab focus or is a symbol of the palette, with its object name, accessible
    // name, role and states (focusable, checkable, checked).
    std::string AccessibilityReport() const;

    // The window's layout as JSON: "size" and "minimum" ([width, height]), "ok" and "cancel" (the
    // buttons' [x, y, width, height] in the window), "cut" (the texts of visible labels, group boxes
    // and buttons narrower than their text needs), "hiddenInToolbars" (controls that did not fit in
    // their toolbar) and "status" (the status bar's message).
    std::string LayoutReport() const;
    // The last prompt EditReference answered, as JSON: "title", "width" and "titleWidth" (the
    // title's width in the dialog's font); null before any.
    std::string PromptReport() const;
    // Resizes the window (to no less than its minimum size) and lets the layout follow.
    bool ResizeTo(int width, int height, std::string& why);

    FormattingControls* Controls() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace wysiwyg_notes
