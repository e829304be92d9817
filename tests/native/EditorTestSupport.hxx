/*
 * Provides the base fixture and helpers for the editor block's tests. EditorTest creates the block
 * and destroys it again, and Bind connects it to the fixture's dialog and builder. Derived
 * fixtures call Bind and then init, after which WebAppOf can find the view. The peer forwards to
 * operations that tests cannot call on the block directly, and the remaining helpers build
 * property values or turn texts into plain strings for comparison.
 */
#pragma once
// A block in a dialog, bound to a builder property, for tests of the editor block.

#include "vosk/Error.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Vosk::AnnotUI
{

// Reaches the block's private operations for tests.
class UICompWYSIWYGTextEditorTestPeer
{
public:
    using Editor = UICompWYSIWYGTextEditor;
    static void CommitText(Editor& e) { e.CommitText(); }
    static bool IsChanged(const Editor& e) { return e.IsChanged(); }
    static void SetIthLineApplicationText(Editor& e, int i, const UString& line)
    {
        e.SetIthLineApplicationText(i, line);
    }
    static int GetNumLinesApplicationText(const Editor& e) { return e.GetNumLinesApplicationText(); }
    static void SetPresentationStyle(Editor& e, Editor::PresentationStyle s) { e.SetPresentationStyle(s); }
    static int GetPresentationStyle(const Editor& e) { return e.GetPresentationStyle(); }
    static void SetResetZoom(Editor& e, bool r) { e.SetResetZoom(r); }
    static bool GetResetZoom(const Editor& e) { return e.GetResetZoom(); }
    static void PopulateHtmlToBrowser(Editor& e) { e.PopulateHtmlToBrowser(); }
    static UString GetMacroIdentifier(const Editor& e) { return e.GetMacroIdentifier(); }
    static void InitMacroHandler(Editor& e) { e.InitMacroHandler(); }
    static bool HasWebServices(const Editor& e)
    {
        // Both services must exist; if either is absent the answer is false.
        return e.GetWYSIWYGTextEditorWebService() != nullptr && e.GetWebEventService() != nullptr;
    }
    // What an accepted edit from the page does to the block.
    static void AcceptPageEdit(Editor& e, const std::vector<UString>& lines, const UString& html)
    {
        // The lines go only into the uncommitted text, while the HTML string is replaced at once.
        // Setting the changed flag leaves the block ready for a test to call CommitText.
        e.SetUncommittedApplicationText(lines);
        e.SetHtmlString(html);
        e.SetIsChanged(true);
    }
};

} // namespace Vosk::AnnotUI

namespace wysiwyg_test
{

using Vosk::UString;
using Lines = std::vector<UString>;
using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;
using Peer = Vosk::AnnotUI::UICompWYSIWYGTextEditorTestPeer;

// A single string value, which BuilderLines reads back as one element. The caller owns the result.
inline std::unique_ptr<Vosk::Property::Value> TextValue(const std::string& text)
{
    return std::make_unique<Vosk::Property::UtfString>(UString(text));
}

// Each line becomes a string value of its own, in order, and the list is then moved into the
// array.
inline std::unique_ptr<Vosk::Property::Value> ArrayValue(const std::vector<std::string>& lines)
{
    Vosk::Property::List list(1);
    for (const auto& l : lines)
        list.SetValue(std::make_unique<Vosk::Property::UtfString>(UString(l)));
    return std::make_unique<Vosk::Property::Array>(std::move(list));
}

// The builder property's lines: one element for a text value, the strings of an array value.
inline std::vector<std::string> BuilderLines(const Vosk::UIFW::Builder& builder, const std::string& name)
{
    std::vector<std::string> lines;
    const auto value = builder.GetProperty(name);
    // A missing property gives no lines, whereas an empty text value gives one empty line, so a
    // test can tell the two apart. A value that is neither text nor list also gives none.
    if (!value)
        return lines;
    if (const auto* text = value->GetUtfString())
        lines.push_back(text->str());
    else if (const auto* list = value->GetList())
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetUtfString(i).str());
    return lines;
}

inline std::vector<std::string> Strings(const Lines& lines)
{
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.str());
    return out;
}

// The block's web-app child (its only child once init has built the component tree), or null.
inline Vosk::UIComp::HostInterop::UicompWebApp* WebAppOf(const Editor& editor)
{
    int count = 0;
    Vosk::UICOMP** children = nullptr;
    editor.ask_children(&count, &children);
    // With no child, several children or one of another type the result is null, so callers assert
    // on it before use.
    auto* view = count == 1 ? dynamic_cast<Vosk::UIComp::HostInterop::UicompWebApp*>(children[0]) : nullptr;
    // Frees only the array that ask_children handed out; the child itself stays with the block, so
    // the returned pointer remains usable.
    SM_free(children);
    return view;
}

class EditorTest : public ::testing::Test
{
protected:
    static constexpr const char* kProperty = "Text";

    void SetUp() override
    {
        // The reports are shared by the whole process, so those of an earlier test are dropped
        // first. Reports made while creating the block are kept.
        Vosk::Error::ClearReportedAssertions();
        editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        // The framework runs TearDown even after a fatal failure in SetUp, when there may be no
        // block to destroy.
        if (editor)
        {
            editor->destroy();
            Vosk::OM::OM_delete_object(editor);
        }
    }
    // Puts the block into the dialog and binds it to the builder's property.
    void Bind(Editor::PresentationStyle style = Editor::KeyIn)
    {
        editor->set_dialog(&dialog);
        editor->bind_to_builder(&builder, kProperty);
        // The style is set directly on the block and not through set_property, and it comes after
        // the binding.
        Peer::SetPresentationStyle(*editor, style);
    }
    std::vector<std::string> Assertions() const
    {
        // Copies the messages of all reports since the last clear, in order, so a test can compare
        // them or expect none.
        std::vector<std::string> out;
        for (const auto& a : Vosk::Error::ReportedAssertions())
            out.push_back(a.message);
        return out;
    }

    // The dialog and the builder are members, so they outlive the block, which TearDown deletes
    // before the fixture is destroyed.
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Editor* editor = nullptr;
};

} // namespace wysiwyg_test
