/*
 * Drives the notes window from a script: RunSession reads one JSON object a line, and RunStep maps
 * it to a call on the window or on one of its controls. Failures travel back as false with a
 * reason, or as a JSON exception that RunSession catches, and the first one ends the run. Steps
 * share nothing but the window, the process's spelling and the output stream, so each acts on what
 * the earlier ones left. Steps that work a control directly settle the window before they succeed,
 * so a print that follows sees the finished result.
 */
#include "Session.hxx"

#include "FormattingControls.hxx"
#include "NotesWindow.hxx"
#include "SpellingMenu.hxx"
#include "vosk/qt/QtHostServices.hxx"

#include <QAction>
#include <QComboBox>
#include <QToolTip>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

namespace wysiwyg_notes
{

namespace
{

using nlohmann::json;

// The controls a session may find checked, in toolbar order.
constexpr const char* kCheckable[] = {"format-b",        "format-i",   "format-u",
                                      "format-u-double", "format-o",   "format-s",
                                      "format-s-double", "format-sup", "format-sub"};

json State(const NotesWindow& window)
{
    const FormattingControls& controls = *window.Controls();
    json checked = json::array();
    // Action answers null for a name it does not have; such a name is left out of the list just as
    // an unchecked button is.
    for (const char* name : kCheckable)
        if (const QAction* a = controls.Action(name); a && a->isChecked())
            checked.push_back(name);
    const QComboBox* size = controls.SizeBox();
    return {
        {"text", window.UncommittedText()},
        {"checked", checked},
        {"font", controls.FontBox()->currentText().toStdString()},
        // What the box shows: its family, or the caret's family it does not offer.
        {"fontShown", (controls.FontBox()->currentIndex() < 0 ? controls.FontBox()->placeholderText()
                                                              : controls.FontBox()->currentText())
                          .toStdString()},
        {"size", size->currentIndex() < 0 ? std::string() : size->currentData().toString().toStdString()}};
}

// The caller looks the item up first: Qt's findText and findData answer -1 when nothing matches,
// which arrives here as the index and fails with what was sought. The text must match exactly,
// upper and lower case included.
bool ChooseIn(QComboBox* box, int index, std::string& why, const std::string& what)
{
    if (index < 0)
    {
        why = "the box has no " + what;
        return false;
    }
    // What choosing an item of the open box does: it becomes current, and the box says so.
    box->setCurrentIndex(index);
    // setCurrentIndex does not send activated or textActivated, which Qt keeps for a user's
    // choice. Sending them here reaches slots connected to either, also when the item was already
    // the current one.
    emit box->activated(index);
    emit box->textActivated(box->itemText(index));
    return true;
}

// The first key found in the order below decides the step, and other steps' keys beside it are
// ignored: {"type": "a", "key": "End"} only types "a". A print of something unknown matches no
// branch and ends as an unknown step.
bool RunStep(NotesWindow& window, const json& step, std::ostream& out, std::string& why)
{
    if (!step.is_object() || step.size() == 0)
    {
        why = "a step is an object";
        return false;
    }
    // A value of the wrong type throws a JSON exception instead of returning, which RunSession
    // turns into the step's failure. A flag that is absent counts as false.
    const auto text = [&](const char* key) { return step.at(key).get<std::string>(); };
    const auto flag = [&](const char* key) { return step.contains(key) && step.at(key).get<bool>(); };
    FormattingControls& controls = *window.Controls();
    if (step.contains("type"))
        return window.Type(text("type"), why);
    if (step.contains("key"))
        return window.Key(text("key"), flag("ctrl"), flag("shift"), why);
    if (step.contains("click"))
    {
        const std::string name = text("click");
        QAction* action = controls.Action(QString::fromStdString(name));
        if (!action)
        {
            why = "no control named " + name;
            return false;
        }
        action->trigger();
        return window.Settle(why);
    }
    if (step.contains("font"))
    {
        const std::string family = text("font");
        // A family that is not found stops before Settle, so why keeps ChooseIn's reason.
        return ChooseIn(controls.FontBox(), controls.FontBox()->findText(QString::fromStdString(family)), why,
                        "family " + family) &&
               window.Settle(why);
    }
    if (step.contains("size"))
    {
        const std::string scale = text("size");
        return ChooseIn(controls.SizeBox(), controls.SizeBox()->findData(QString::fromStdString(scale)), why,
                        "scale " + scale) &&
               window.Settle(why);
    }
    if (step.contains("button"))
    {
        const std::string button = text("button");
        // ClickDialogButton takes only a bool, so without this check a misspelled "ok" would click
        // Cancel.
        if (button != "ok" && button != "cancel")
        {
            why = "the dialog's buttons are ok and cancel, not " + button;
            return false;
        }
        window.ClickDialogButton(button == "ok");
        return window.Settle(why);
    }
    if (step.contains("leave"))
        return window.LeaveBlock(why);
    if (step.contains("editReference"))
        return window.EditReference(text("editReference"), why);
    if (step.contains("hover"))
    {
        if (text("hover") != "reference")
        {
            why = "only the first reference is hovered (\"hover\": \"reference\")";
            return false;
        }
        return window.HoverReference(why);
    }
    if (step.contains("resize"))
    {
        const json& size = step.at("resize");
        // The array and its length are checked before its elements are indexed. Both must be JSON
        // integers: [640, 400] passes, [640.0, 400] does not.
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
            !size[1].is_number_integer())
        {
            why = "resize takes [width, height]";
            return false;
        }
        return window.ResizeTo(size[0].get<int>(), size[1].get<int>(), why);
    }
    if (step.contains("print") && text("print") == "layout")
    {
        // The report is JSON already and goes out as it is. The flush hands each printed line over
        // at once, so a program reading through a pipe need not wait for the session's end.
        out << window.LayoutReport() << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "prompt")
    {
        // The report is parsed so that it nests as a value; put in as text it would come out as a
        // quoted string. Before any prompt the line is {"prompt":null}.
        out << json{{"prompt", json::parse(window.PromptReport())}}.dump() << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "tooltip")
    {
        // Qt lets a tooltip that was taken away fade out: it is waited for (the bound only keeps a
        // broken run from hanging).
        Vosk::QtHost::RunEventsUntil(
            []
            {
                // Done when no tooltip waits for its delay and the host and Qt agree. While a
                // withdrawn tooltip fades, shown is false but isVisible is still true, so the wait
                // goes on.
                const auto t = Vosk::QtHost::QtHostServices::CurrentBalloonTip();
                return !t.pending && t.shown == QToolTip::isVisible();
            },
            5000);
        // Read again after the wait, which may have ended at its bound; the line then shows the
        // state as it stands, "pending" included.
        const auto tip = Vosk::QtHost::QtHostServices::CurrentBalloonTip();
        // What the host asked to show, and whether Qt's tooltip is on the screen.
        out << json{{"tooltip", tip.shown ? json(tip.text) : json(nullptr)},
                    {"pending", tip.pending},
                    {"visible", QToolTip::isVisible()}}
                   .dump()
            << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "state")
    {
        out << State(window).dump() << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "accessibility")
    {
        out << window.AccessibilityReport() << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "html")
    {
        // dump escapes line breaks within the HTML, which keeps the output to one line a step.
        out << json{{"html", window.Html()}}.dump() << '\n';
        out.flush();
        return true;
    }
    if (step.contains("spelling"))
    {
        // The Spelling menu's item for the language ("en-US") or "off", triggered as a click does.
        const std::string name = "spelling-" + text("spelling");
        // Searches all the window's descendants for the object name that NotesSpelling::AddMenu
        // gives its items; "off" finds "spelling-off".
        QAction* item = window.findChild<QAction*>(QString::fromStdString(name));
        if (!item)
        {
            why = "no Spelling menu item " + name;
            return false;
        }
        item->trigger();
        return window.Settle(why);
    }
    if (step.contains("print") && text("print") == "spelling")
    {
        NotesSpelling* spelling = NotesSpelling::Current();
        // Without an installed spelling there is no object to ask, and the line is an empty JSON
        // object.
        out << (spelling ? spelling->Report(window.menuBar()) : std::string("{}")) << '\n';
        out.flush();
        return true;
    }
    if (step.contains("print") && text("print") == "fonts")
    {
        json families = json::array();
        for (int i = 0; i < controls.FontBox()->count(); ++i)
            families.push_back(controls.FontBox()->itemText(i).toStdString());
        out << json{{"fonts", families}}.dump() << '\n';
        out.flush();
        return true;
    }
    why = "unknown step " + step.dump();
    return false;
}

} // namespace

bool RunSession(NotesWindow& window, const std::string& path, std::ostream& out, std::string& why)
{
    // Binary mode keeps the carriage returns of CRLF files. They do no harm: the blank-line test
    // counts them as blank, and JSON treats them as whitespace.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        why = "cannot read the session " + path;
        return false;
    }
    std::string line;
    // The number also advances over blank lines, so it is the line in the file: a bad step after
    // one blank line is reported as path:2.
    for (int number = 1; std::getline(in, line); ++number)
    {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        std::string failure;
        bool ok = false;
        try
        {
            // Parsing sits inside the try with the step, so malformed JSON and a value of the
            // wrong type are reported alike, with the line's number.
            ok = RunStep(window, json::parse(line), out, failure);
        }
        catch (const json::exception& e)
        {
            failure = e.what();
        }
        // The run stops here because later steps build on this one; what earlier steps printed has
        // already gone out.
        if (!ok)
        {
            why = path + ":" + std::to_string(number) + ": " + failure;
            return false;
        }
    }
    return true;
}

} // namespace wysiwyg_notes
