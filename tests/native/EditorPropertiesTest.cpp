/*
 * Drives the editor block through its property interface and reads the effect back from three
 * places: the layout properties of its web-app child, the application text, and the list filled by
 * ask_properties. The presentation style decides which properties take effect, so a test sets the
 * style first and the property under test after it. The last two tests set an undo mark before
 * changing anything and check that undoing to it restores the earlier state.
 */
#include "EditorTestSupport.hxx"
#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"

using namespace wysiwyg_test;
using Vosk::Property::EnumValue;
using Vosk::Property::IntegerValue;
using Vosk::Property::LogicalValue;
using Vosk::Property::UtfString;
using Vosk::Property::UtfStrings;

namespace
{

class EditorProperties : public EditorTest
{
protected:
    // Bind comes before init, so the block already has its dialog, builder and KeyIn style when
    // its child is built. The child can be looked up only after init.
    void SetUp() override
    {
        EditorTest::SetUp();
        Bind();
        editor->init(nullptr);
        view = WebAppOf(*editor);
        ASSERT_NE(view, nullptr);
    }
    // The argument is usually a temporary that lives until the end of the calling statement, so
    // the pointer is good only during set_property.
    void Set(const Vosk::Property::Value& value) { editor->set_property(&value); }
    void Style(int style) { Set(EnumValue("PresentationStyle", 0, style, {})); }
    int Int(const char* name) const { return view->GetIntLayoutProperty(name); }
    bool Logical(const char* name) const { return view->GetLogicalLayoutProperty(name); }

    Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
};

} // namespace

TEST_F(EditorProperties, InitCreatesTheWebAppChild)
{
    EXPECT_EQ(view->ask_parent(), editor);
}

TEST_F(EditorProperties, KeyInStandardThenWideKeepsTheHeight)
{
    Style(Editor::KeyIn);
    Set(EnumValue("Width", 0, 1, {}));
    EXPECT_EQ(Int("Height"), 22);
    EXPECT_EQ(Int("Width"), 130);
    // Wide replaces the width with 1 and lets it follow the dialog, but leaves the height of 22
    // from KeyIn as it was.
    Style(Editor::Wide);
    EXPECT_EQ(Int("Width"), 1);
    EXPECT_TRUE(Logical("ResizeWidthWithDialog"));
    EXPECT_EQ(Int("Height"), 22);
    Set(EnumValue("Width", 0, 0, {}));
    EXPECT_EQ(Int("Width"), 1) << "Wide ignores the width property";
}

TEST_F(EditorProperties, MultilineHeightIsInLinesAndTheStyleDoesNotReapplyIt)
{
    Style(Editor::Multiline);
    // Heights are given in lines of 22: the default of 66 is three lines, and a height of 5 gives
    // 5 * 22 = 110, for the minimum height too.
    EXPECT_EQ(Int("Height"), 66);
    Set(IntegerValue("Height", 0, 5));
    EXPECT_EQ(Int("Height"), 110);
    EXPECT_EQ(Int("MinimumHeight"), 110);
    // Setting the same style again puts the height back to the default, so a custom height has to
    // be set after the style.
    Style(Editor::Multiline);
    EXPECT_EQ(Int("Height"), 66);
    // Zero and negative line counts must not reach the layout as 0 or -66; the height stays at
    // three lines.
    for (int height : {0, -3})
    {
        Set(IntegerValue("Height", 0, height));
        EXPECT_EQ(Int("Height"), 66) << "height " << height;
    }
}

TEST_F(EditorProperties, ResizeHeightWithDialogAppliesOnlyToMultiline)
{
    Style(Editor::KeyIn);
    Set(LogicalValue("ResizeHeightWithDialog", 0, true));
    EXPECT_FALSE(Logical("ResizeHeightWithDialog"));
    Style(Editor::Multiline);
    // Set again after the switch, so the test does not depend on whether the attempt under KeyIn
    // is remembered.
    Set(LogicalValue("ResizeHeightWithDialog", 0, true));
    EXPECT_TRUE(Logical("ResizeHeightWithDialog"));
}

TEST_F(EditorProperties, ValuePropertiesFollowTheStyleAndTheValuesKind)
{
    Style(Editor::KeyIn);
    editor->SetApplicationText(Lines{"kept"});
    // In KeyIn an empty string does not replace the text, so "kept" survives.
    Set(UtfString("", "SingleLineValue"));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"kept"});
    Set(UtfString("single", "MultiLineValue"));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"single"})
        << "the name does not matter";

    Style(Editor::Multiline);
    // Multiline takes only a list of strings, so a single string changes nothing.
    Set(UtfString("ignored", "SingleLineValue"));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{"single"});
    Set(UtfStrings({"a", "b"}, "MultiLineValue"));
    EXPECT_EQ(Strings(editor->GetApplicationText()), (std::vector<std::string>{"a", "b"}));
    // An empty list does clear the text, but the result is one empty line and not zero lines.
    Set(UtfStrings({}, "MultiLineValue"));
    EXPECT_EQ(Strings(editor->GetApplicationText()), std::vector<std::string>{""});
}

TEST_F(EditorProperties, ResetZoomIsStoredAndOtherNamesAreLeftAlone)
{
    Set(LogicalValue("ResetZoom", 0, true));
    Vosk::Property::List list;
    editor->ask_properties(&list);
    ASSERT_NE(list.Find("ResetZoom"), nullptr);
    EXPECT_EQ(list.Find("ResetZoom")->GetLogical(), true);
    // An unknown name and a null value are both ignored without an assertion report.
    Set(IntegerValue("Unknown", 0, 3));
    editor->set_property(nullptr);
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(EditorProperties, ReportedPropertiesAreMaskedByStyle)
{
    struct Case
    {
        int style;
        // Names expected to carry mask 4 under this style; the others must carry 0.
        std::vector<std::string> masked;
    };
    const Case cases[] = {
        {Editor::Multiline, {"Width", "SingleLineValue"}},
        {Editor::KeyIn, {"Height", "ResizeHeightWithDialog", "MultiLineValue"}},
        {Editor::Wide, {"Height", "ResizeHeightWithDialog", "MultiLineValue"}},
        {7, {}},
    };
    // The order matters: entry i must be found at list position i + 1, because "Visible" takes
    // position 0. Width, for example, is expected at position 2.
    const std::vector<std::string> names = {
        "PresentationStyle", "Width",          "Height",   "ResizeHeightWithDialog",
        "SingleLineValue",   "MultiLineValue", "ResetZoom"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        // Goes through the peer and not through set_property, so that the value 7 is placed in the
        // block directly.
        Peer::SetPresentationStyle(*editor, static_cast<Editor::PresentationStyle>(c.style));
        Vosk::Property::List list;
        editor->ask_properties(&list);
        ASSERT_NE(list.Find("Visible"), nullptr) << "the widget's own properties come first";
        EXPECT_EQ(list.Get(0), list.Find("Visible"));
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
        {
            const auto* p = list.Get(i + 1);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetName(), names[static_cast<std::size_t>(i)]);
            EXPECT_EQ(p->GetClassId(), Editor::GetClassIdentifier());
            const bool masked = std::find(c.masked.begin(), c.masked.end(), p->GetName()) != c.masked.end();
            EXPECT_EQ(p->GetMask(), masked ? 4 : 0) << p->GetName();
        }
        EXPECT_EQ(list.Find("SingleLineValue")->GetOptionalName(), "Value");
        EXPECT_EQ(list.Find("Height")->GetOptionalName(), "");
        EXPECT_EQ(list.Find("PresentationStyle")->GetSource(), 2);
        EXPECT_EQ(list.Find("ResetZoom")->GetSource(), 4);
    }
}

TEST_F(EditorProperties, ReportedTextsHaveNoSymbolTokens)
{
    Style(Editor::Multiline);
    // Tokens with a number, such as <&70>, are removed, while <&x> and <&> have none and stay as
    // plain text. The single-line value is taken from the first line, so it reads "12".
    editor->SetApplicationText(Lines{"<&70>12<&71>", "plain <&x> <&>"});
    Vosk::Property::List list;
    editor->ask_properties(&list);
    EXPECT_EQ(*list.Find("SingleLineValue")->GetUtfString(), UString("12"));
    const auto* lines = list.Find("MultiLineValue")->GetUtfStrings();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(Strings(*lines), (std::vector<std::string>{"12", "plain <&x> <&>"}));
}

TEST_F(EditorProperties, DefaultConfigurationDetachesTheRightSideAndLogsTheView)
{
    Vosk::UIFW_dialog_layout layout;
    layout.set_right_attachment(editor);
    view->SetDialogLayout(&layout);
    // The mark must precede the call under test, since undo restores only what was recorded after
    // it.
    const auto mark = Vosk::OM::OM_set_undo_mark();
    editor->set_default_configuration();
    EXPECT_EQ(layout.ask_right_attachment(), nullptr);
    EXPECT_TRUE(view->GetWidthFromLayout());
    Vosk::OM::OM_undo_to_mark(mark);
    EXPECT_FALSE(view->GetWidthFromLayout()) << "the view was logged before its flag was set";
}

TEST_F(EditorProperties, PropertySettersAreUndoable)
{
    const auto mark = Vosk::OM::OM_set_undo_mark();
    Style(Editor::Multiline);
    Set(IntegerValue("Height", 0, 4));
    Vosk::OM::OM_undo_to_mark(mark);
    // KeyIn is the style Bind set before the mark, so undo must pass back over both the height and
    // the style change.
    EXPECT_EQ(Peer::GetPresentationStyle(*editor), Editor::KeyIn);
}
