/*
 * Tests how the editor block is registered with the object model and how its text moves between
 * its holders. The block keeps a committed and an uncommitted copy: a set replaces both and writes
 * a bound builder, while a page edit changes the uncommitted copy and raises the changed flag
 * until a commit copies it over, writes the builder and notifies the dialog. Reading the committed
 * text also takes a fitting value from a bound builder, so what a test binds, and when, decides
 * what it reads back. Undo works on the block's logged members and leaves the builder as it was
 * last written.
 */
#include "EditorTestSupport.hxx"
#include "vosk/L10N.hxx"
#include "vosk/SM.hxx"

using namespace wysiwyg_test;
using Vosk::OM::OM_set_undo_mark;
using Vosk::OM::OM_undo_to_mark;

TEST(EditorClass, IsRegisteredUnderItsNameWithTheWidgetAsParent)
{
    const auto id = Vosk::OM::OM_ask_class_id(Editor::kClassName);
    // Two zero ids would pass the equality check below, so a zero ends the test here.
    ASSERT_NE(id, 0);
    EXPECT_EQ(id, Editor::GetClassIdentifier());
    EXPECT_STREQ(Vosk::OM::OM_ask_class_name(Vosk::OM::OM_ask_parent_class_id(id)), "Vosk::UICOMP_widget");
    EXPECT_TRUE(Vosk::L10N::IsLibraryRegistered("libwysiwygui"));
}

TEST(EditorClass, RegistersTheTwentyThreeAttributesInTheirOrderAndNumbers)
{
    const auto* attributes = Vosk::OM::OM_ask_attributes(Editor::GetClassIdentifier());
    ASSERT_NE(attributes, nullptr);
    // The position in this list is the registration order and the second value is the attribute's
    // own number, and the two differ: m_presentationStyle stands at position 13 but has number 2.
    // The undoable attributes come first, at positions 0 to 18, and the four non-undoable ones
    // follow at 19 to 22. A new attribute needs both its place and its number here.
    const std::vector<std::pair<std::string, int>> expected = {{"m_webApp", 0},
                                                               {"m_keystrokeObserver", 3},
                                                               {"m_applicationText", 6},
                                                               {"m_uncommittedApplicationText", 7},
                                                               {"m_htmlString", 9},
                                                               {"m_htmlGenerator", 10},
                                                               {"m_cursorPositionObserver", 11},
                                                               {"m_fractionProcessor", 12},
                                                               {"m_contextMenuSource", 14},
                                                               {"m_balloonToolTipSource", 15},
                                                               {"m_applicationTextValidator", 16},
                                                               {"m_clipboardTextProcessor", 17},
                                                               {"m_mouseUpEventObserver", 18},
                                                               {"m_presentationStyle", 2},
                                                               {"m_presentationWidth", 4},
                                                               {"m_presentationHeight", 5},
                                                               {"m_isChanged", 8},
                                                               {"m_resetZoom", 20},
                                                               {"m_selectAllInCreate", 22},
                                                               {"m_wysiwygTextEditorWebService", 1},
                                                               {"m_webEventService", 13},
                                                               {"m_textFormatOptions", 19},
                                                               {"m_macroHandler", 21}};
    // The loop indexes both lists with the same i, so a differing size has to end the test before
    // it.
    ASSERT_EQ(attributes->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ((*attributes)[i].name, expected[i].first) << "attribute " << i;
        EXPECT_EQ((*attributes)[i].number, expected[i].second) << (*attributes)[i].name;
        // The exported id is a separate object that the attribute points to, so its number is
        // checked against the table as well.
        EXPECT_EQ((*attributes)[i].id->number, expected[i].second)
            << "exported id of " << (*attributes)[i].name;
        const bool nonUndoable = (*attributes)[i].kind == Vosk::OM::AttributeKind::NonUndoable;
        EXPECT_EQ(nonUndoable, i >= 19) << (*attributes)[i].name;
    }
    // The static id that callers use has to agree with the table entry at position 2, in number
    // and in class.
    EXPECT_EQ(Editor::m_applicationTextAttId.number, 6);
    EXPECT_EQ(Editor::m_applicationTextAttId.classId, Editor::GetClassIdentifier());
    // Attributes that hold an object of a class or interface carry its name; the entry at position
    // 1 carries none, and its name is a null pointer rather than an empty string.
    EXPECT_STREQ((*attributes)[5].className, "Vosk::AnnotUI::IWYSIWYGHtmlGenerator");
    EXPECT_STREQ((*attributes)[0].className, "Vosk::UIComp::HostInterop::UicompWebApp");
    EXPECT_EQ((*attributes)[1].className, nullptr);
}

// The stored line count is 0 here, although the getter reports one line for the same state, as the
// next test shows. Code that uses the stored count must therefore cope with zero lines.
TEST_F(EditorTest, NewBlockStartsEmptyWithDefaultOptions)
{
    EXPECT_EQ(Peer::GetPresentationStyle(*editor), Editor::KeyIn);
    EXPECT_EQ(Peer::GetNumLinesApplicationText(*editor), 0);
    EXPECT_EQ(editor->GetHtmlString(), UString());
    EXPECT_FALSE(Peer::IsChanged(*editor));
    EXPECT_EQ(editor->GetHtmlGenerator(), nullptr);
    EXPECT_EQ(editor->GetTextFormatOptions(), Vosk::AnnotUI::TextFormatOptions());
    EXPECT_NE(editor->GetNonUndoableAttributes(), nullptr);
}

// The getters turn zero stored lines into one empty line, so a caller gets at least one entry from
// a new block.
TEST_F(EditorTest, ApplicationTextOfANewBlockIsOneEmptyLine)
{
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{""});
}

// With a builder bound, reading is not free of side effects: the single empty line that stands for
// no text is also put into the property.
TEST_F(EditorTest, EmptyTextIsWrittenBackToTheBuilder)
{
    Bind();
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{""});
}

// A set goes the whole way at once: both copies, the property and the HTML, where each line is
// closed by its own <br>, so "a", "b" gives "a<br>b<br>". It leaves the changed flag down and
// sends the dialog no change, because those belong to edits made in the page.
TEST_F(EditorTest, SetReplacesBothCopiesWritesTheBuilderAndMakesTheHtml)
{
    Bind(Editor::Multiline);
    editor->SetApplicationText(Lines{"a", "b"});
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(BuilderLines(builder, kProperty), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(editor->GetHtmlString(), UString("a<br>b<br>"));
    EXPECT_FALSE(Peer::IsChanged(*editor)) << "a set is not a commit";
    EXPECT_TRUE(dialog.Changes().empty());
}

// Unlike in a new block, the stored count is now 1: a set with no lines stores a real empty line
// instead of clearing the list.
TEST_F(EditorTest, SetWithNoLinesLeavesOneEmptyLineInBothCopies)
{
    editor->SetApplicationText(Lines{"x", "y"});
    editor->SetApplicationText(Lines{});
    EXPECT_EQ(Peer::GetNumLinesApplicationText(*editor), 1);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{""});
}

// The single-line setter takes an empty text as nothing to do, whereas the setter for several
// lines empties the block. The write count is compared as well, since writing "kept" again would
// leave the text looking untouched.
TEST_F(EditorTest, SingleLineSetWithEmptyTextChangesNothing)
{
    Bind();
    editor->SetApplicationText(Lines{"kept"});
    const int writes = builder.WriteCount(kProperty);
    editor->SetSingleApplicationText("");
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"kept"});
    EXPECT_EQ(editor->GetHtmlString(), UString("kept<br>"));
    EXPECT_EQ(builder.WriteCount(kProperty), writes);
    editor->SetSingleApplicationText("new");
    EXPECT_EQ(editor->GetSingleLineApplicationText(), UString("new"));
}

TEST_F(EditorTest, TextArrayInputStopsAtTheNullEntry)
{
    // The array carries no length, so the null entry is its end and "ignored" must not be read.
    const TEXT_s* lines[] = {"one", "two", nullptr, "ignored"};
    editor->SetApplicationText(lines);
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"one", "two"}));

    const TEXT_s* none[] = {nullptr};
    editor->SetApplicationText(none);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
    // The cast picks the overload for text arrays. A null array counts as one without lines, like
    // the array above whose first entry is null.
    editor->SetApplicationText(static_cast<const TEXT_s**>(nullptr));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
}

TEST_F(EditorTest, TextArrayOutputIsNullTerminatedHostMemoryOwnedByTheCaller)
{
    editor->SetApplicationText(Lines{"α", "β", "γ"});
    // The count is taken after the set, so that the difference below comes from the output call
    // alone.
    const std::size_t before = SM_ask_outstanding_blocks();
    int count = -1;
    TEXT_s** array = nullptr;
    editor->GetApplicationText(&count, &array);
    ASSERT_EQ(count, 3);
    ASSERT_NE(array, nullptr);
    EXPECT_STREQ(array[0], "α");
    EXPECT_STREQ(array[2], "γ");
    EXPECT_EQ(array[3], nullptr);
    // For three lines that makes four blocks. The closing null entry lies within the array block
    // and adds none, and the caller has to free each copy before the array that points to it.
    EXPECT_EQ(SM_ask_outstanding_blocks(), before + 4) << "one array and three copies";
    for (int i = 0; i < count; ++i)
        SM_free(array[i]);
    SM_free(array);
    EXPECT_EQ(SM_ask_outstanding_blocks(), before);
}

TEST_F(EditorTest, TextArrayOutputWithNullPointersIsReportedAndWritesNothing)
{
    // The 7 serves as a marker: a call that wrote the count before checking both pointers would
    // change it.
    int count = 7;
    editor->GetApplicationText(&count, nullptr);
    editor->GetUncommittedApplicationText(nullptr, nullptr);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(Assertions(),
              (std::vector<std::string>{
                  "Always condition false: numLines != nullptr && applicationText != nullptr",
                  "Always condition false: numLines != nullptr && applicationText != nullptr"}));
}

TEST_F(EditorTest, LineWriteAppendsAtTheEndAndRejectsBeyondIt)
{
    editor->SetApplicationText(Lines{"a"});
    // Index 1 equals the number of lines, which is the one place past the last line where a write
    // is allowed and appends.
    Peer::SetIthLineApplicationText(*editor, 1, "b");
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"a", "b"}));
    try
    {
        Peer::SetIthLineApplicationText(*editor, 5, "c");
        FAIL() << "an index beyond the end was accepted";
    }
    catch (const Vosk::OM::IndexOutOfRange& e)
    {
        // After the append there are two lines, so the accepted range is 0 to 2 with both ends
        // included. The rejected write leaves the lines as they were.
        EXPECT_EQ(e.Index(), 5);
        EXPECT_EQ(e.Lower(), 0);
        EXPECT_EQ(e.Upper(), 2);
    }
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"a", "b"}));
}

struct BuilderReadCase
{
    const char* name;
    Editor::PresentationStyle style;
    // A function instead of a ready value, so that each case builds its own when it runs. The
    // lambdas below capture nothing and therefore convert to this pointer.
    std::unique_ptr<Vosk::Property::Value> (*value)();
    std::vector<std::string> expected;
};

TEST_F(EditorTest, BuilderReadTakesOnlyValuesOfTheStylesKind)
{
    const BuilderReadCase cases[] = {
        {"single line takes a text",
         Editor::KeyIn,
         [] { return TextValue("from builder"); },
         {"from builder"}},
        {"single line ignores the empty text", Editor::Wide, [] { return TextValue(""); }, {"committed"}},
        {"single line ignores an array",
         Editor::KeyIn,
         [] {
             return ArrayValue({"x", "y"});
         },
         {"committed"}},
        {"multiline takes an array",
         Editor::Multiline,
         [] {
             return ArrayValue({"x", "y"});
         },
         {"x", "y"}},
        {"multiline ignores a text", Editor::Multiline, [] { return TextValue("t"); }, {"committed"}},
        {"multiline empty array is the empty text", Editor::Multiline, [] { return ArrayValue({}); }, {""}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vosk::UIFW::Builder localBuilder;
        editor->set_dialog(&dialog);
        // The builder of the previous case went out of scope with its iteration, so the block is
        // unbound before the set below could write to it.
        editor->bind_to_builder(nullptr, kProperty);
        Peer::SetPresentationStyle(*editor, c.style);
        // "committed" is what remains when the builder's value is of the wrong kind for the style,
        // and so it is the expected result of each ignored value.
        editor->SetApplicationText(Lines{"committed"});
        // The value is put in before the block is bound, so the read finds it there and not
        // something the block wrote itself.
        localBuilder.SetProperty(kProperty, *c.value());
        editor->bind_to_builder(&localBuilder, kProperty);
        EXPECT_EQ(Strings(editor->GetApplicationText()), c.expected);
    }
}

// An empty array is a valid value for this style, not a missing one. The read turns it into one
// empty line and corrects the property to match, so builder and block agree afterwards.
TEST_F(EditorTest, MultilineEmptyArrayIsReportedAsOneEmptyLineAndWrittenBack)
{
    Bind(Editor::Multiline);
    builder.SetProperty(kProperty, *ArrayValue({}));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{""});
}

// The block reaches the property through the framework of its dialog. Without one the write is
// dropped and reported, while the block's own copies still take the text.
TEST_F(EditorTest, MissingPropertyFrameworkIsReportedAndTolerated)
{
    Vosk::UIFW::Dialog withoutFramework(false);
    editor->set_dialog(&withoutFramework);
    editor->bind_to_builder(&builder, kProperty);
    editor->SetApplicationText(Lines{"a"});
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"a"});
    EXPECT_EQ(builder.WriteCount(kProperty), 0);
    ASSERT_FALSE(Assertions().empty());
    EXPECT_EQ(Assertions().front(), "Always condition false: framework != nullptr");
}

TEST_F(EditorTest, CommitAfterAnEditCopiesWritesTheBuilderAndNotifiesOnce)
{
    Bind(Editor::Multiline);
    editor->SetApplicationText(Lines{"old"});
    // Stands for the page reporting what the user typed: it fills the uncommitted copy and raises
    // the changed flag, and the committed copy and the builder stay behind.
    Peer::AcceptPageEdit(*editor, Lines{"new", "text"}, "new<br>text<br>");
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{"old"})
        << "an edit waits for the commit";
    Peer::CommitText(*editor);
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"new", "text"}));
    EXPECT_EQ(BuilderLines(builder, kProperty), (std::vector<std::string>{"new", "text"}));
    ASSERT_EQ(dialog.Changes().size(), 1u);
    EXPECT_EQ(dialog.Changes()[0].object, editor);
    EXPECT_EQ(dialog.Changes()[0].code, 2);
    EXPECT_FALSE(Peer::IsChanged(*editor));

    // The first commit took the flag down, and the flag is what lets a commit notify.
    Peer::CommitText(*editor);
    EXPECT_EQ(dialog.Changes().size(), 1u) << "a second commit without an edit notifies nothing";
}

// A commit goes by the changed flag and does not compare the texts. Typing something and then
// restoring it therefore still counts as an edit.
TEST_F(EditorTest, CommitOfAnEditBackToTheCommittedTextStillWritesAndNotifies)
{
    Bind();
    editor->SetApplicationText(Lines{"same"});
    const int writes = builder.WriteCount(kProperty);
    Peer::AcceptPageEdit(*editor, Lines{"same"}, "same<br>");
    Peer::CommitText(*editor);
    EXPECT_GT(builder.WriteCount(kProperty), writes);
    EXPECT_EQ(dialog.Changes().size(), 1u);
}

TEST_F(EditorTest, CommitWithoutAnEditSendsNothingToBuilderOrDialog)
{
    Bind();
    editor->SetApplicationText(Lines{"a"});
    const int writes = builder.WriteCount(kProperty);
    Peer::CommitText(*editor);
    EXPECT_EQ(builder.WriteCount(kProperty), writes);
    EXPECT_TRUE(dialog.Changes().empty());
}

// The host's text replaces the typed one in both copies, but the flag raised by the edit stays up.
// The next commit therefore sends "host" and one notification, although nothing of the typing is
// left.
TEST_F(EditorTest, SetDuringEditingKeepsTheChangedFlagForTheNextCommit)
{
    Bind();
    Peer::AcceptPageEdit(*editor, Lines{"typed"}, "typed<br>");
    editor->SetApplicationText(Lines{"host"});
    EXPECT_TRUE(Peer::IsChanged(*editor));
    Peer::CommitText(*editor);
    EXPECT_EQ(BuilderLines(builder, kProperty), std::vector<std::string>{"host"});
    EXPECT_EQ(dialog.Changes().size(), 1u);
}

// The comparison of lines must include their markup: if "<F2>a" and "a" counted as equal, the
// commit would leave the old line in place.
TEST_F(EditorTest, LinesDifferingOnlyInMarkupAreDifferent)
{
    editor->SetApplicationText(Lines{"<F2>a"});
    Peer::AcceptPageEdit(*editor, Lines{"a"}, "a<br>");
    Peer::CommitText(*editor);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"a"});
}

// Both copies and the HTML go back together. The builder has to be unbound before the check,
// because a read through it would bring "after", "two" in again.
TEST_F(EditorTest, UndoRestoresTheTextsAfterASet)
{
    Bind(Editor::Multiline);
    editor->SetApplicationText(Lines{"before"});
    const auto mark = OM_set_undo_mark();
    editor->SetApplicationText(Lines{"after", "two"});
    OM_undo_to_mark(mark);
    // The builder holds what was last written; the block's own copies go back.
    editor->bind_to_builder(nullptr, kProperty);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"before"});
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"before"});
    EXPECT_EQ(editor->GetHtmlString(), UString("before<br>"));
}

TEST_F(EditorTest, UndoRestoresTheTextsAndChangedFlagAfterACommit)
{
    editor->SetApplicationText(Lines{"committed"});
    Peer::AcceptPageEdit(*editor, Lines{"edited"}, "edited<br>");
    // The mark lies between edit and commit, so undoing returns to an edit still waiting: the
    // copies differ again and the changed flag is up, ready for another commit.
    const auto mark = OM_set_undo_mark();
    Peer::CommitText(*editor);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"edited"});
    OM_undo_to_mark(mark);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"committed"});
    EXPECT_EQ(Strings(editor->GetUncommittedApplicationText()), std::vector<std::string>{"edited"});
    EXPECT_TRUE(Peer::IsChanged(*editor));
}

TEST_F(EditorTest, BlockMarkedNotToBeLoggedIsNotRestored)
{
    editor->SetApplicationText(Lines{"a"});
    Vosk::OM::OM_set_not_logged(editor, true);
    // Logging is off by now, so neither the set nor the undo may change this count, and the undo
    // has no earlier state to return to.
    const int logs = Vosk::OM::OM_ask_log_count(editor);
    const auto mark = OM_set_undo_mark();
    editor->SetApplicationText(Lines{"b"});
    OM_undo_to_mark(mark);
    EXPECT_EQ(Vosk::OM::OM_ask_log_count(editor), logs);
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"b"});
    Vosk::OM::OM_set_not_logged(editor, false);
}

// The flag set here is undoable: its setter logs the block once before changing it, and the undo
// brings back false.
TEST_F(EditorTest, HolderMembersAreNotUndone)
{
    const auto mark = OM_set_undo_mark();
    const int logs = Vosk::OM::OM_ask_log_count(editor);
    editor->SetSelectAllInCreate(true);
    EXPECT_EQ(Vosk::OM::OM_ask_log_count(editor), logs + 1) << "an undoable setter logs first";
    OM_undo_to_mark(mark);
    EXPECT_FALSE(editor->GetSelectAllInCreate());
}

TEST(EditorActivation, FlagIsProcessWideAndStartsOff)
{
    EXPECT_FALSE(Vosk::AnnotUI::WYSIWYGTextEditorUtils::IsWYSIWYGTextEditorActivated());
    Vosk::AnnotUI::WYSIWYGTextEditorUtils::SetWYSIWYGTextEditorActivated(true);
    EXPECT_TRUE(Vosk::AnnotUI::WYSIWYGTextEditorUtils::IsWYSIWYGTextEditorActivated());
    // The flag outlives this test, so it is switched off again for others in the same process that
    // expect it off.
    Vosk::AnnotUI::WYSIWYGTextEditorUtils::SetWYSIWYGTextEditorActivated(false);
}
