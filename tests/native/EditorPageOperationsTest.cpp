/*
 * Checks the exact scripts the editor block sends to its page, and how it behaves when the
 * browser, generator, dialog or view is absent. Calls go into the editor, and the script text
 * comes back from the recording browser through Scripts(). A table pairs the simple operations
 * with their commands and is run twice, with and without a browser. Operations that carry text or
 * options have tests of their own, because their scripts depend on escaping and on the generator.
 */
#include "EventHandlerTestSupport.hxx"
#include "vosk/MT.hxx"

#include <functional>

using namespace wysiwyg_test;
using namespace Vosk::AnnotUI;

namespace
{

class EditorPageOperations : public BlockWithBrowserTest
{
protected:
    void TearDown() override
    {
        // A test's generator is a local that is gone once the test body returns, so the editor
        // must let go of it before the base class destroys the editor.
        editor->SetHtmlGenerator(nullptr);
        BlockWithBrowserTest::TearDown();
    }
};

struct Operation
{
    const char* name;
    std::function<void(Editor*)> run;
    std::string command;
};

const std::vector<Operation>& Operations()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The ApplyFraction entry checks its own result, so the run without a browser also
    // requires it to return true.
    static const std::vector<Operation> operations = {
        {"Copy", [](Editor* e) { e->Copy(); }, "Copy();"},
        {"Cut", [](Editor* e) { e->Cut(); }, "Cut();"},
        {"Delete", [](Editor* e) { e->Delete(); }, "Delete();"},
        {"Paste", [](Editor* e) { e->Paste(); }, "Paste();"},
        {"SelectAll", [](Editor* e) { e->SelectAll(); }, "WYSIWYG.SelectionUtils.SelectAll();"},
        {"UpdateDisplay", [](Editor* e) { e->UpdateDisplay(); }, "UpdateDisplayText();"},
        {"ApplyFraction", [](Editor* e) { EXPECT_TRUE(e->ApplyFraction(Vosk::Annot::FractionTypeHalf)); },
         "WYSIWYG.Fractions.FractionProcessor.ApplyFraction(2);"},
        {"PrintCustomValidation", [](Editor* e) { e->PrintCustomValidation(); },
         "WYSIWYG.CustomValidation.PrintCustomValidation();"},
    };
    return operations;
}

} // namespace

TEST_F(EditorPageOperations, EachOperationSendsItsCommand)
{
    for (const Operation& op : Operations())
    {
        // Each operation must add exactly one script. Without this clear, Cut would be compared
        // with the scripts of both Copy and Cut.
        browser.ClearScripts();
        op.run(editor);
        EXPECT_EQ(Scripts(), std::vector<std::string>{op.command}) << op.name;
    }
}

TEST_F(EditorPageOperations, WithoutBrowserNothingIsSentAndNothingIsReported)
{
    view->SetWebBrowser(nullptr);
    for (const Operation& op : Operations())
        op.run(editor);
    editor->InsertAtCursorPosition({"a"});
    EXPECT_TRUE(Assertions().empty());
    EXPECT_EQ(Vosk::Macro::PlaybackPauseCount(), 0);
}

TEST_F(EditorPageOperations, InsertAndPasteSendTheGeneratorsTextsWhenThereAreAny)
{
    editor->InsertAtCursorPosition({"a"}); // no generator: nothing
    FixedGenerator generator;
    editor->SetHtmlGenerator(&generator);
    editor->PasteHtml({"a"}); // empty HTML: nothing
    editor->InsertAroundCursorPosition({"a"});
    EXPECT_TRUE(Scripts().empty());
    // From here each call has text to send. The HTML becomes a quoted script string, so it's turns
    // into it\'s, while the JSON is placed unquoted and unescaped as an array literal.
    generator.html = "<i>it's</i>";
    generator.json = R"([{"tag":"i"}])";
    editor->InsertAtCursorPosition({"a"});
    editor->InsertAroundCursorPosition({"a"});
    editor->PasteHtml({"a"});
    EXPECT_EQ(Scripts(), (std::vector<std::string>{R"(InsertHtml("<i>it\'s</i>");)",
                                                   R"(InsertElementAroundText([{"tag":"i"}]);)",
                                                   R"(PasteHtml("<i>it\'s</i>");)"}));
}

TEST_F(EditorPageOperations, TextFormatOptionsAreKeptAlsoWithoutBrowser)
{
    TextFormatOptions options;
    options.textAlign = 1;
    editor->SetTextFormatOptions(options);
    ASSERT_EQ(Scripts().size(), 1u);
    // A search that may start only at position 0 is a prefix test. The JSON sits inside a quoted
    // script string, which is why its own quotes carry backslashes in the next check.
    EXPECT_EQ(Scripts()[0].rfind("ApplySetting('", 0), 0u);
    EXPECT_NE(Scripts()[0].find(R"(\"textAlign\":\"center\")"), std::string::npos);
    view->SetWebBrowser(nullptr);
    options.textAlign = 2;
    editor->SetTextFormatOptions(options);
    // The second value is stored although no script goes out: the count stays at the one script
    // sent before the browser was removed.
    EXPECT_EQ(editor->GetTextFormatOptions().textAlign, 2);
    EXPECT_EQ(Scripts().size(), 1u);
}

TEST_F(EditorPageOperations, SetApplicationTextSendsTheNewBodyToThePage)
{
    // Without a generator the quote is a character reference; the backslash is escaped for the script.
    editor->SetApplicationText(Lines{"x\"y\\z"});
    EXPECT_EQ(Scripts(), std::vector<std::string>{
                             R"(document.body.innerHTML="x&quot;y\\z<br>";PostUpdateBodyInnerHTML(false);)"});
    view->SetWebBrowser(nullptr);
    editor->SetApplicationText(Lines{"z"});
    EXPECT_EQ(editor->GetHtmlString(), "z<br>"); // stored also without a browser
}

TEST_F(EditorPageOperations, NativeWindowNeedsTheViewsDialog)
{
    int window = 0;
    {
        Vosk::MT::DialogItems items(dialog.GetDialogData());
        items.SetNativeWindow(0, &window);
        EXPECT_EQ(editor->GetNativeWindow(), &window);
        items.SetNativeWindow(0, nullptr);
        EXPECT_EQ(editor->GetNativeWindow(), nullptr);
        // Set again so that the null after this block comes from the end of the table and not from
        // a null entry.
        items.SetNativeWindow(0, &window);
    }
    // The dialog's item table is gone with its window.
    EXPECT_EQ(editor->GetNativeWindow(), nullptr);
    // A view without a dialog gives a quiet null, unlike a block without a view, which reports an
    // assertion.
    view->set_dialog(nullptr);
    EXPECT_EQ(editor->GetNativeWindow(), nullptr);
    EXPECT_TRUE(Assertions().empty());
}

// Uses no fixture, because the fixture calls init and so gives the block a view.
TEST(EditorPageOperationsWithoutView, NativeWindowWithoutViewIsReported)
{
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    ASSERT_NE(editor, nullptr);
    Vosk::Error::ClearReportedAssertions();
    EXPECT_EQ(editor->GetNativeWindow(), nullptr);
    ASSERT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    EXPECT_EQ(Vosk::Error::ReportedAssertions()[0].message, "Always condition false: m_webApp != nullptr");
    editor->Copy(); // without view: nothing, no report
    EXPECT_EQ(Vosk::Error::ReportedAssertions().size(), 1u);
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
}
