#pragma once
// A session of steps for the notes application's window, read from a file of JSON lines (one step a
// line; empty lines are skipped). Scripts and end-to-end tests drive the real window with it:
//   {"type": "text"}                          real key presses, one a character
//   {"key": "ArrowLeft", "shift": true}       one key ("ctrl", "shift" optional)
//   {"click": "format-b"}                     triggers a control by its object name, as a click does
//   {"font": "DejaVu Sans"}                   chooses a family in the font box
//   {"size": "1.5"}                           chooses a scale in the size box
//   {"button": "ok"}                          clicks the dialog's OK (or "cancel") button
//   {"leave": true}                           moves the keyboard focus out of the block (commits it)
//   {"editReference": "7 mm"}                 right-clicks the first reference, picks "Edit
//                                             Reference..." and answers its prompt
//   {"print": "state"}                        prints one JSON line: the block's uncommitted
//                                             application text ("text"), the checked format buttons
//                                             ("checked"), the font box's family ("font"; what
//                                             it shows, also a family it does not offer:
//                                             "fontShown") and the size box's scale ("size"; ""
//                                             for none)
//   {"print": "html"}                         prints {"html": the page's HTML as the block read it}
//   {"print": "fonts"}                        prints {"fonts": [the font box's families]}
//   {"spelling": "en-US"}                     chooses the Spelling menu's language ("off": none)
//   {"print": "spelling"}                     prints the Spelling menu's items and the block's
//                                             spelling (NotesSpelling::Report)
//   {"print": "accessibility"}                prints the window's accessibility report (one JSON
//                                             line, NotesWindow::AccessibilityReport)
//   {"hover": "reference"}                    rests the pointer on the first reference until its
//                                             tooltip has appeared
//   {"print": "tooltip"}                      prints {"tooltip": the text shown or null,
//                                             "pending": one waits for its delay, "visible": Qt's
//                                             tooltip is on the screen}
//   {"resize": [640, 400]}                    resizes the window (it keeps its minimum size)
//   {"print": "layout"}                       prints NotesWindow::LayoutReport (sizes, the buttons'
//                                             places, texts cut off)
//   {"print": "prompt"}                       prints {"prompt": NotesWindow::PromptReport}

#include <iosfwd>
#include <string>

namespace wysiwyg_notes
{

class NotesWindow;

// Runs the steps of the file on the window, printing to out; false (with why, naming the step's
// line) when a step is malformed or fails.
bool RunSession(NotesWindow& window, const std::string& path, std::ostream& out, std::string& why);

} // namespace wysiwyg_notes
