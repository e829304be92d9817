// The formatting controls reach the block through its operations with the reference host's markup:
// each control is triggered as a click triggers it, with a recorder in the block's place.
#include "FormattingControls.hxx"

#include "wysiwyg_reference/ReferenceHost.hxx"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using wysiwyg_notes::BlockOperations;
using wysiwyg_notes::FormattingControls;

// One recorded operation. Tests compare whole lists of these, so a missing, extra or reordered
// call fails as well as a wrong argument.
struct Call
{
    std::string operation;
    std::vector<std::string> lines;
    // The two insert operations leave this at -2, so an expected call written without a third
    // value equals a recorded one.
    int fraction = -2;
    friend bool operator==(const Call&, const Call&) = default;
};

// GoogleTest prints a mismatch through this operator. A call of ApplyFraction with type 1 and no
// lines reads ApplyFraction(1); lines, where there are any, come quoted before the number.
std::ostream& operator<<(std::ostream& out, const Call& c)
{
    out << c.operation << "(";
    for (const auto& l : c.lines)
        out << "\"" << l << "\" ";
    return out << c.fraction << ")";
}

// Stands in for the block: it logs each operation and edits nothing, so whatever a control shows
// afterwards comes from the control itself or from ShowState.
class Recorder : public BlockOperations
{
public:
    std::vector<Call> calls;
    void InsertAroundCursorPosition(const std::vector<Vosk::UString>& lines) override
    {
        calls.push_back({"InsertAroundCursorPosition", Strings(lines)});
    }
    void InsertAtCursorPosition(const std::vector<Vosk::UString>& lines) override
    {
        calls.push_back({"InsertAtCursorPosition", Strings(lines)});
    }
    void ApplyFraction(Vosk::Annot::FractionType type) override
    {
        calls.push_back({"ApplyFraction", {}, static_cast<int>(type)});
    }

private:
    // Turns the library's strings into plain ones, so that expected calls can be written as
    // literals and printed on failure.
    static std::vector<std::string> Strings(const std::vector<Vosk::UString>& lines)
    {
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(l.str());
        return out;
    }
};

// Qt needs a QApplication before the first widget, and only one may exist, so the tests share this
// one, built on first use. QApplication keeps references to argc and argv, which is why they are
// static too and set up ahead of it.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "wysiwyg_notes_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A font family whose name holds every character the markup escapes in a parameter, and more.
const std::string kOddFamily = "Ünïcode $<Font> \"A|B\"; \\ 😀";

// GoogleTest builds a new fixture for each test, so every test starts with an empty recorder and
// freshly made controls.
class FormattingControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        parent = std::make_unique<QWidget>();
        controls = new FormattingControls(recorder, {"DejaVu Sans", kOddFamily}, parent.get());
    }
    // Declared before the parent widget and so destroyed after it: the controls were handed this
    // recorder and must not outlive it.
    Recorder recorder;
    std::unique_ptr<QWidget> parent;
    FormattingControls* controls = nullptr;
    wysiwyg_reference::ReferenceHost host;
};

TEST_F(FormattingControlsTest, FormatButtonsWrapTheSelectionInTheirFormat)
{
    // The name is the key passed to Action. A double line or a colour puts its parameter in the
    // opening tag only; the closing tag stays the plain one.
    const std::vector<std::pair<QString, std::string>> cases = {
        {"format-b", "<b></b>"},
        {"format-i", "<i></i>"},
        {"format-u", "<u></u>"},
        {"format-u-double", "<u:double></u>"},
        {"format-o", "<o></o>"},
        {"format-s", "<s></s>"},
        {"format-s-double", "<s:double></s>"},
        {"format-sup", "<sup></sup>"},
        {"format-sub", "<sub></sub>"},
        {"color-36", "<c:36></c>"},
        {"color-216", "<c:216></c>"},
    };
    for (const auto& [name, markup] : cases)
    {
        SCOPED_TRACE(name.toStdString());
        // Emptied for each case, so the comparison below sees just what this one trigger sent.
        recorder.calls.clear();
        QAction* action = controls->Action(name);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(recorder.calls, (std::vector<Call>{{"InsertAroundCursorPosition", {markup}}}));
        // The reference host turns what the button sends into a format specification.
        EXPECT_FALSE(host.GetJsonFromApplicationText({Vosk::UString(markup)}).str().empty());
        // The click does not toggle the button: it shows the caret's format, as the page reports it.
        EXPECT_FALSE(action->isChecked());
    }
}

// The family name must arrive escaped, since its own characters would otherwise end the parameter
// or the tag early.
TEST_F(FormattingControlsTest, FontAndSizeBoxesSendTheirFormatWithTheNameEscaped)
{
    QComboBox* font = controls->FontBox();
    // Just the two families given in SetUp: the box adds no entry of its own.
    ASSERT_EQ(font->count(), 2);
    const int odd = font->findText(QString::fromStdString(kOddFamily));
    ASSERT_GE(odd, 0);
    font->setCurrentIndex(odd);
    // Qt emits textActivated only when a user picks an entry, not for setCurrentIndex, so the test
    // emits it by hand. The single recorded call also shows that moving the index sends nothing.
    emit font->textActivated(font->itemText(odd));
    // Each special character turns into a dollar sign and a second one: $ to $$, < to $<, > to $>,
    // the quote to $q, | to $|, ; to $; and the backslash to $b. Accented letters, spaces and the
    // emoji pass unchanged.
    const std::string expected = "<f:Ünïcode $$$<Font$> $qA$|B$q$; $b 😀></f>";
    ASSERT_EQ(recorder.calls, (std::vector<Call>{{"InsertAroundCursorPosition", {expected}}}));
    const std::string json = host.GetJsonFromApplicationText({Vosk::UString(expected)}).str();
    EXPECT_FALSE(json.empty());

    recorder.calls.clear();
    QComboBox* size = controls->SizeBox();
    // Looks the scale up by the item's data, which is text, not by its label; -1 would mean that
    // it is not offered.
    const int scale = size->findData(QString("1.5"));
    ASSERT_GE(scale, 0);
    emit size->activated(scale);
    ASSERT_EQ(recorder.calls, (std::vector<Call>{{"InsertAroundCursorPosition", {"<h:1.5></h>"}}}));
    EXPECT_FALSE(host.GetJsonFromApplicationText({Vosk::UString("<h:1.5></h>")}).str().empty());
}

TEST_F(FormattingControlsTest, EverySymbolOfTheMarkupIsInThePaletteAndInsertsItsCode)
{
    for (const auto& symbol : wysiwyg_reference::Symbols())
    {
        // For a code of dia this gives <#dia>, and the action looked up below is symbol-dia.
        const std::string code = "<#" + std::string(symbol.code) + ">";
        SCOPED_TRACE(code);
        recorder.calls.clear();
        QAction* action =
            controls->Action("symbol-" + QString::fromUtf8(symbol.code.data(), symbol.code.size()));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), std::string(symbol.glyph));
        action->trigger();
        ASSERT_EQ(recorder.calls, (std::vector<Call>{{"InsertAtCursorPosition", {code}}}));
        // A symbol is text rather than a format, so it is checked through the HTML conversion
        // instead of the JSON one.
        EXPECT_FALSE(host.GetHtmlApplicationText({Vosk::UString(code)}).str().empty());
    }
}

TEST_F(FormattingControlsTest, FractionButtonsApplyTheirStyle)
{
    const auto& styles = wysiwyg_reference::FractionStyles();
    // Equal counts, together with the lookup of each style below, rule out a button with no style
    // behind it.
    ASSERT_EQ(controls->FractionBar()->actions().size(), static_cast<qsizetype>(styles.size()));
    for (const auto& style : styles)
    {
        SCOPED_TRACE(std::string(style.code));
        recorder.calls.clear();
        QAction* action =
            controls->Action("fraction-" + QString::fromUtf8(style.code.data(), style.code.size()));
        ASSERT_NE(action, nullptr);
        action->trigger();
        // A fraction call carries no lines; the style travels only as the enum's number.
        ASSERT_EQ(recorder.calls, (std::vector<Call>{{"ApplyFraction", {}, static_cast<int>(style.type)}}));
    }
}

TEST_F(FormattingControlsTest, ButtonsShowTheFormatAtTheCaret)
{
    wysiwyg_reference::ReferenceHost::State state;
    state.formatKnown = true;
    state.format.fontStyle = 3; // bold italic
    // The value 2 is the double underline: it lights format-u-double and must leave format-u off,
    // as the two buttons share this one field.
    state.format.underline = 2;
    state.format.superscript = true;
    state.format.fontName = Vosk::UString(kOddFamily);
    state.format.fontSizeScale = 1.5;
    controls->ShowState(state);
    EXPECT_TRUE(controls->Action("format-b")->isChecked());
    EXPECT_TRUE(controls->Action("format-i")->isChecked());
    EXPECT_FALSE(controls->Action("format-u")->isChecked());
    EXPECT_TRUE(controls->Action("format-u-double")->isChecked());
    EXPECT_TRUE(controls->Action("format-sup")->isChecked());
    EXPECT_FALSE(controls->Action("format-sub")->isChecked());
    EXPECT_EQ(controls->FontBox()->currentText().toStdString(), kOddFamily);
    EXPECT_EQ(controls->SizeBox()->currentData().toString().toStdString(), "1.5");
    // A scale the box does not offer leaves it empty.
    state.format.fontSizeScale = 1.3;
    controls->ShowState(state);
    EXPECT_EQ(controls->SizeBox()->currentIndex(), -1);
    // The data is the text 2, not 2.0, so a whole scale has to be matched without decimals. This
    // also shows that the box recovers from the empty state.
    state.format.fontSizeScale = 2;
    controls->ShowState(state);
    EXPECT_EQ(controls->SizeBox()->currentData().toString().toStdString(), "2");

    // The format fields keep their earlier values, so only this flag can account for the cleared
    // buttons and boxes.
    state.formatKnown = false;
    controls->ShowState(state);
    EXPECT_FALSE(controls->Action("format-b")->isChecked());
    EXPECT_EQ(controls->FontBox()->currentIndex(), -1);
    EXPECT_EQ(controls->SizeBox()->currentIndex(), -1);
    // Four ShowState calls have moved buttons and boxes by now. None may reach the block, or
    // merely reporting the caret's format would change the text.
    EXPECT_TRUE(recorder.calls.empty());
}

} // namespace

// The markup a button sends depends on the state shown last: with bold and italic on, their
// buttons send the off form instead of the plain one.
TEST_F(FormattingControlsTest, BoldAndItalicButtonsTakeTheirFormatOffWhereTheCaretHasIt)
{
    wysiwyg_reference::ReferenceHost::State state;
    state.formatKnown = true;
    state.format.fontStyle = 3; // bold italic
    // A single underline, so format-u is checked like the other two but still sends its usual
    // tags.
    state.format.underline = 1;
    controls->ShowState(state);
    const std::vector<std::pair<QString, std::string>> cases = {
        {"format-b", "<b:off></b>"},
        {"format-i", "<i:off></i>"},
        // Toggled formats come off by being applied again.
        {"format-u", "<u></u>"},
    };
    for (const auto& [name, markup] : cases)
    {
        SCOPED_TRACE(name.toStdString());
        recorder.calls.clear();
        QAction* action = controls->Action(name);
        ASSERT_NE(action, nullptr);
        action->trigger();
        ASSERT_EQ(recorder.calls, (std::vector<Call>{{"InsertAroundCursorPosition", {markup}}}));
        EXPECT_FALSE(host.GetJsonFromApplicationText({Vosk::UString(markup)}).str().empty());
        // The button stays checked after the click, the counterpart of the unchecked case: only
        // the next ShowState may change it.
        EXPECT_TRUE(action->isChecked());
    }
}
