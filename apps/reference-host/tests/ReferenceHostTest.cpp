// The reference host's interfaces: validation, clipboard, tooltips, references, fractions, SVG and
// the toolbar state the observers keep.
#include "wysiwyg_reference/ReferenceHost.hxx"

#include "vosk/Color.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace wysiwyg_reference;
using Vosk::UString;
using Vosk::AnnotUI::ApplicationTextLines;
using Vosk::AnnotUI::WYSIWYGHtmlElementData;

namespace
{

// Turns string literals into the block's lines, one element for each. The lines are markup or
// foreign text exactly as given; nothing is escaped here.
ApplicationTextLines Text(std::initializer_list<const char*> lines)
{
    ApplicationTextLines out;
    for (const char* l : lines)
        out.emplace_back(l);
    return out;
}

// Sets only the class name and the markup of the element. A test that compares a whole element, as
// the one for editing a reference does, has to set the data name and the inner HTML itself.
WYSIWYGHtmlElementData Element(const char* type, const std::string& dataText)
{
    WYSIWYGHtmlElementData data;
    data.SetClassName(type);
    data.SetDataText(dataText);
    return data;
}

} // namespace

// Two separate questions are asked of every text: whether its markup parses, and whether its
// characters can be drawn. A text that does not parse is not supported either, while a tab, a
// control character in a reference value or a stray byte leaves it valid but unsupported. Mixing
// the two up would refuse markup that is correct.
TEST(ReferenceHostValidator, ValidMeansParsesAndSupportedMeansLetterable)
{
    ReferenceHost host;
    const std::vector<std::tuple<const char*, ApplicationTextLines, bool, bool>> cases = {
        {"formats, symbols, fractions and references",
         Text({"<b>Ø<#dia> $<1$></b>", "<%stacked:1|2><@Läng|e>"}), true, true},
        {"a format over two lines", Text({"<u:double>a", "b</u>"}), true, true},
        {"an unknown code", Text({"<q>"}), false, false},
        {"a closure without opening over the whole text", Text({"a", "b</i>"}), false, false},
        {"an opening without closure", Text({"<i>a", "b"}), false, false},
        {"a raw dollar", Text({"5$"}), false, false},
        {"a control character is valid markup but cannot be lettered", Text({"a\tb"}), true, false},
        {"a control character inside a reference value", Text({"<@n|a\x01>"}), true, false},
        {"text that is not UTF-8", Text({"\xFF"}), true, false},
    };
    for (const auto& [name, lines, valid, supported] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(host.IsValidText(lines), valid);
        EXPECT_EQ(host.IsSupportedText(lines), supported);
    }
    // Explain gives the reason behind a refusal as the parser's own error, and nothing for a text
    // that is valid. It is called without a host object.
    EXPECT_NE(ReferenceHost::Explain({"a", "b</i>"})->message.find("has no opening"), std::string::npos);
    EXPECT_FALSE(ReferenceHost::Explain({"ok 😀"}).has_value());
}

// Copying replaces the lines by their plain text, which no longer has the tags, the fraction style
// or the name of the reference. Pasting can bring them back only because the host keeps the markup
// at the copy and recognises its plain text when it comes in again.
TEST(ReferenceHostClipboard, CopyAndPasteInsideTheEditorKeepTheMarkup)
{
    ReferenceHost host;
    ApplicationTextLines lines = Text({"<b>a $< b</b> <#dia>20", "<%stacked:1|2> <@Länge|5 mm>"});
    // PrepareForCopy changes its argument in place, so the markup is set aside first for the
    // comparison at the end.
    const ApplicationTextLines markup = lines;
    host.PrepareForCopy(lines);
    // Other programs get what a reader sees.
    EXPECT_EQ(lines, Text({"a < b \u2300"
                           "20",
                           "1/2 5 mm"}));
    // The lines passed in are the plain text from above, just as the clipboard would return it.
    host.PrepareForPaste(lines);
    EXPECT_EQ(lines, markup);
}

TEST(ReferenceHostClipboard, TextFromOtherProgramsIsPastedLiterally)
{
    ReferenceHost host;
    // Something is copied first, so that the host has a plain text "x" to compare with. Without it
    // the last row could not show that a text differing by one trailing space is treated as
    // foreign.
    ApplicationTextLines copied = Text({"<b>x</b>"});
    host.PrepareForCopy(copied);
    const std::vector<std::pair<ApplicationTextLines, ApplicationTextLines>> cases = {
        {Text({"1 < 2 $ > 0"}), Text({"1 $< 2 $$ $> 0"})},
        {Text({"<b>not bold</b>", "  😀 "}), Text({"$<b$>not bold$</b$>", "  😀 "})},
        {Text({"x "}), Text({"x "})}, // close to the copied plain text "x", but not it
    };
    // The row is copied, not bound by reference, because PrepareForPaste rewrites the lines in
    // place and the table is const.
    for (auto [pasted, expected] : cases)
    {
        host.PrepareForPaste(pasted);
        // Foreign text is escaped, not parsed: "<b>not bold</b>" becomes "$<b$>not bold$</b$>" and
        // shows its tags as characters. The result must be valid markup, or the paste would leave
        // the editor with a text that its own validator refuses.
        EXPECT_EQ(pasted, expected);
        EXPECT_TRUE(host.IsValidText(pasted));
    }
}

// Characters that cannot be lettered are replaced or dropped and the rest is escaped, so the
// result passes both checks of the validator. The user is told about each loss, except for a
// carriage return at the end of a line, which is only another system's line end.
TEST(ReferenceHostClipboard, TextFromOtherProgramsIsMadeLetterableAndTheChangesNamed)
{
    ReferenceHost host;
    std::vector<std::string> told;
    // The host hands over one finished sentence for a paste, not one for each character.
    host.onPasteChanged = [&](const std::string& what) { told.push_back(what); };
    const std::vector<std::tuple<const char*, ApplicationTextLines, ApplicationTextLines, const char*>>
        cases = {
            {"a table row: tabs become spaces", Text({"a\tb\t$<c", "1\t2"}), Text({"a b $$$<c", "1 2"}),
             "3 tabs pasted as spaces"},
            {"a line end of another system", Text({"Maß\r", "😀\r"}), Text({"Maß", "😀"}), nullptr},
            {"control characters, a separator and a non-character are left out",
             Text({"x\x01y\x7F", "\u2028z\uFFFF\u00A0"}), Text({"xy", "z\u00A0"}),
             "4 characters that cannot be lettered left out"},
            {"bytes that are not UTF-8 are left out, the rest stays",
             Text({"a\xFF\xC3"
                   "b\te"}),
             Text({"ab e"}), "1 tab pasted as a space; 2 characters that cannot be lettered left out"},
            {"letterable text is pasted as it is", Text({"<b>5 $ é</b>"}), Text({"$<b$>5 $$ é$</b$>"}),
             nullptr},
        };
    // The message column is null where nothing is to be reported. The counts run over all lines:
    // two tabs in the first line and one in the second give "3 tabs". In the mixed row one tab and
    // the two stray bytes share one message, tabs first.
    for (auto [name, pasted, expected, message] : cases)
    {
        SCOPED_TRACE(name);
        // All rows share one host and one list, so the message of the row before has to go first.
        told.clear();
        host.PrepareForPaste(pasted);
        EXPECT_EQ(pasted, expected);
        EXPECT_TRUE(host.IsValidText(pasted));
        EXPECT_TRUE(host.IsSupportedText(pasted));
        // The whole list is compared, so a second message or an unexpected one fails as well.
        EXPECT_EQ(told, message ? std::vector<std::string>{message} : std::vector<std::string>{});
    }
}

TEST(ReferenceHostTooltips, NameWhatIsUnderTheMouse)
{
    ReferenceHost host;
    // The last two columns are the title and the message. A reference shows its value unescaped,
    // so "5 $<m$>" reads "5 <m>", whereas a symbol shows its code as markup, the form in which it
    // can be typed.
    const std::vector<std::tuple<const char*, WYSIWYGHtmlElementData, std::string, std::string>> cases = {
        {"a reference: its name and value", Element("Reference", "<@Länge|5 $<m$>>"), "Reference Länge",
         "5 <m>"},
        {"a symbol: its name", Element("Symbol", "<#dia>"), "Diameter", "<#dia>"},
        {"a fraction: its style and parts", Element("Fraction", "<%tolerance:+0.1|-0.2>"),
         "Fraction, Tolerance (upper and lower deviation)", "+0.1 / -0.2"},
        {"an element that is none of them", Element("Unparsed", "a</b>"), "", ""},
    };
    for (const auto& [name, element, title, message] : cases)
    {
        SCOPED_TRACE(name);
        // A new tooltip for each row, so that the empty result of the last row cannot be hidden by
        // texts from the row before.
        Vosk::UITools::ToolTip tooltip;
        host.GetTooltip(element, &tooltip);
        EXPECT_EQ(tooltip.GetTitle().str(), title);
        EXPECT_EQ(tooltip.GetMessage().str(), message);
    }
    host.GetTooltip(Element("Reference", "<@a|b>"), nullptr); // no tooltip: nothing to fill, no crash
}

namespace
{

// A block whose view has a recording browser: what the menu's items send to the page.
class BlockWithRecordingBrowser
{
public:
    // The block comes from the object manager by its class name. The browser can be set only after
    // init, because before it the block has no browser component.
    BlockWithRecordingBrowser()
    {
        editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
        editor->init(nullptr);
        if (Vosk::UIComp::HostInterop::UicompWebApp* view = editor->GetBrowserComponent())
            view->SetWebBrowser(&browser);
    }
    // The block is taken down with destroy before it is deleted. Both happen in the destructor's
    // body, so the block is gone before the browser member that its view points to.
    ~BlockWithRecordingBrowser()
    {
        editor->destroy();
        Vosk::OM::OM_delete_object(editor);
    }
    using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;
    Vosk::UITools::RecordingWebBrowser browser;
    Editor* editor = nullptr;
};

// The page's record of a right click on the element.
std::string MenuRecord(const std::string& className, const std::string& dataText)
{
    // Has the form that OnCreateContextMenu reads: the flags for the standard items and the
    // element under the mouse. Building it as JSON takes care of quotes and backslashes in the
    // markup.
    return nlohmann::json{{"CutAvailable", false},
                          {"CopyAvailable", false},
                          {"DeleteAvailable", false},
                          {"HtmlElementData", {{"ClassName", className}, {"DataText", dataText}}}}
        .dump();
}

} // namespace

TEST(ReferenceHostReferences, EditReferenceRewritesTheElementInThePage)
{
    BlockWithRecordingBrowser block;
    ASSERT_NE(block.editor, nullptr);
    ReferenceHost host;
    host.AttachTo(*block.editor);
    std::vector<std::string> asked;
    // Stands in for the dialog that asks the user. It receives the current name and value, notes
    // them, and answers with a value full of characters that need escaping in markup or in HTML.
    host.referencePrompt = [&](const std::string& name,
                               const std::string& value) -> std::optional<std::string>
    {
        asked.push_back(name + "=" + value);
        return std::string("<7> \"mm\" $");
    };

    // Only references have the item: the host's items and a separator come before the block's.
    struct Case
    {
        const char* name;
        std::string record;
        std::vector<std::string> labels; // "-" a separator
    };
    // The block's own items, in their order. They follow the host's part of the menu whatever was
    // clicked.
    const std::vector<std::string> standard = {"Undo",  "Redo",   "-", "Cut",       "Copy",
                                               "Paste", "Delete", "-", "Select All"};
    const Case cases[] = {
        {"a reference", MenuRecord("Reference", "<@Maß|5>"), {"Edit Reference...", "-"}},
        {"a symbol", MenuRecord("Symbol", "<#dia>"), {"-"}},
        {"no element", R"({"CutAvailable":true})", {"-"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vosk::Gateway::MFW::Menu menu;
        block.editor->OnCreateContextMenu(&menu, "", c.record);
        std::vector<std::string> labels;
        // A separator is held as an empty item in the menu, so it has to be checked before the
        // label is read.
        for (const auto& item : menu.Items())
            labels.push_back(item ? item->GetLabel() : "-");
        // The host's part comes first: the edit item and a separator for a reference, and the
        // separator alone for a symbol or when the record names no element.
        std::vector<std::string> expected = c.labels;
        expected.insert(expected.end(), standard.begin(), standard.end());
        EXPECT_EQ(labels, expected);
    }

    Vosk::Gateway::MFW::Menu menu;
    block.editor->OnCreateContextMenu(&menu, "", MenuRecord("Reference", "<@Maß|5>"));
    ASSERT_TRUE(menu.Items()[0]->CanExecute());
    // Drops whatever was sent to the page so far, so that the count below is of the scripts from
    // Execute alone.
    block.browser.ClearScripts();
    menu.Items()[0]->Execute();
    EXPECT_EQ(asked, std::vector<std::string>{"Maß=5"});
    // One element-update command with the rewritten element: the new value escaped as markup in
    // data-text, as HTML in the element's content.
    ASSERT_EQ(block.browser.Scripts().size(), 1u);
    // The prompt's answer <7> "mm" $ is escaped to $<7$> $qmm$q $$ while the name stays as it was.
    // In the element's content only the angle brackets need escaping, and the quotes can stay.
    Vosk::AnnotUI::WYSIWYGHtmlElementData rewritten = Element("Reference", "<@Maß|$<7$> $qmm$q $$>");
    rewritten.SetDataName("Maß");
    rewritten.SetInnerHtml("&lt;7&gt; \"mm\" $");
    // Compared with the script that the block's own service makes for this element, so the test
    // holds the element to its exact content without spelling out the script's format.
    EXPECT_EQ(block.browser.Scripts()[0],
              Vosk::AnnotUI::WYSIWYGHtmlService::GetContextMenuActionScript(rewritten));

    // A cancelled prompt sends nothing; without a prompt the item is disabled.
    host.referencePrompt = [](const std::string&, const std::string&)
    { return std::optional<std::string>(); };
    // A new menu is made after every change of the prompt, so the checks do not depend on whether
    // an item looks the prompt up when it is made or when it is used.
    Vosk::Gateway::MFW::Menu second;
    block.editor->OnCreateContextMenu(&second, "", MenuRecord("Reference", "<@Maß|5>"));
    block.browser.ClearScripts();
    second.Items()[0]->Execute();
    EXPECT_TRUE(block.browser.Scripts().empty());
    host.referencePrompt = nullptr;
    Vosk::Gateway::MFW::Menu third;
    block.editor->OnCreateContextMenu(&third, "", MenuRecord("Reference", "<@Maß|5>"));
    EXPECT_FALSE(third.Items()[0]->CanExecute());

    // An element other than a reference has no value to replace, so the result is empty and there
    // is nothing to send.
    EXPECT_FALSE(RewriteReference(Element("Symbol", "<#dia>"), "x").has_value());
}

TEST(ReferenceHostFractions, FractionHtmlForEachStyle)
{
    using Vosk::Annot::FractionType;
    // The page's parts come as shown: placeholders dropped, no-break spaces as spaces.
    const std::string fromSelection = FractionHtml(FractionType::FractionTypeFull, "1\u00A0\u200B", "2<", "");
    // The no-break space becomes a space and the zero-width one is dropped, giving "1 ". The "<"
    // in "2<" is escaped twice, first for the markup as "$<" and then for the attribute as
    // "$&lt;".
    EXPECT_NE(fromSelection.find(R"(data-text="&lt;%stacked:1 |2$&lt;&gt;")"), std::string::npos)
        << fromSelection;
    // With both parts empty they are taken from the selected fraction's markup. Only the style
    // changes: stacked 3|4 becomes inline 3|4.
    const std::string restyled = FractionHtml(FractionType::FractionTypeOneLine, "", "", "<%stacked:3|4>");
    EXPECT_NE(restyled.find(R"(data-text="&lt;%inline:3|4&gt;")"), std::string::npos) << restyled;
    // The empty string means that there is no fraction to insert: for the type None, for a missing
    // numerator, and for a selection whose markup is not a fraction.
    EXPECT_EQ(FractionHtml(FractionType::FractionTypeNone, "1", "2", ""), "");
    EXPECT_EQ(FractionHtml(FractionType::FractionTypeFull, "", "2", ""), "");
    EXPECT_EQ(FractionHtml(FractionType::FractionTypeFull, "", "", "<#dia>"), "");
}

TEST(ReferenceHostFractions, ProcessorDrawsTheSelectionsPartsAsText)
{
    ReferenceHost host;
    struct Case
    {
        const char* numerator;
        const char* denominator;
    };
    const Case cases[] = {
        {"<script>document.title='x'</script>", "2"},
        {"\"><img src=x onerror=alert(1)>", " 😀 & é "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.numerator);
        // The payload has the form the page sends. The type is the number of the fraction type,
        // and 0 leads to the stacked style, as the last check of the loop shows.
        nlohmann::json payload{{"type", 0},
                               {"numerator", c.numerator},
                               {"denominator", c.denominator},
                               {"isInsertEvent", true},
                               {"textFormat", {{"bold", true}}}};
        const std::string html =
            host.GetFractionHtml(Vosk::AnnotUI::WYSIWYGFractionData(payload.dump())).str();
        ASSERT_FALSE(html.empty());
        // Only the start of the tag is looked for, so it would be found with any attributes. The
        // parts have to appear as characters of the fraction and not as elements of the page.
        EXPECT_EQ(html.find("<script"), std::string::npos) << html;
        EXPECT_EQ(html.find("<img"), std::string::npos) << html;
        EXPECT_NE(html.find("data-text=\"&lt;%stacked:"), std::string::npos) << html;
    }
    // The selected fraction in a new style; nothing for an empty selection.
    const std::string restyled =
        host.GetFractionHtml(Vosk::AnnotUI::WYSIWYGFractionData(
                                 R"({"type":2,"dataText":"<%stacked:1|2>","isInsertEvent":true})"))
            .str();
    // Type 2 is the small style. The payload has no parts, so 1 and 2 come from the markup of the
    // selected fraction.
    EXPECT_NE(restyled.find("data-text=\"&lt;%small:1|2&gt;\""), std::string::npos) << restyled;
    EXPECT_EQ(
        host.GetFractionHtml(Vosk::AnnotUI::WYSIWYGFractionData(R"({"type":0,"isInsertEvent":true})")).str(),
        "");
}

TEST(ReferenceHostGenerator, SvgIsDrawnForSymbolsAndFractionsInTheirLettering)
{
    ReferenceHost host;
    Vosk::AnnotUI::TextFormatOptions options;
    options.colorId = 24;
    options.fontStyle = 1;
    // The font name is text that ends up inside an attribute. It begins with a quote and a bracket
    // that would close the attribute and the tag if it were written out as it is.
    options.fontName = "\"><script>document.title='x'</script>";
    UString svg;
    ASSERT_TRUE(host.GetSvgFromApplicationText("Symbol", "<#rad>", options, svg));
    // The expected colour is asked from the same function that defines index 24, so the test does
    // not depend on the colour table.
    EXPECT_NE(svg.str().find("stroke=\"" + COLOR_ask_hex_color_code(24).str() + "\""), std::string::npos)
        << svg.str();
    EXPECT_NE(svg.str().find("font-weight=\"bold\""), std::string::npos);
    EXPECT_EQ(svg.str().find("<script"), std::string::npos) << svg.str();
    ASSERT_TRUE(host.GetSvgFromApplicationText("Fraction", "<%diagonal:3|8>", options, svg));
    EXPECT_NE(svg.str().find(">3</text>"), std::string::npos) << svg.str();
    // A false result has to leave the output as it was, so the caller can keep what it had. It is
    // returned for a reference, which is not drawn as SVG, and for a symbol code that is not in
    // the table.
    UString untouched = "keep";
    EXPECT_FALSE(host.GetSvgFromApplicationText("Reference", "<@a|b>", options, untouched));
    EXPECT_FALSE(host.GetSvgFromApplicationText("Symbol", "<#unicorn>", options, untouched));
    EXPECT_EQ(untouched.str(), "keep");
}

// The editor reports to the host through four calls, each of which updates one part of the state.
// The toolbar reads that state or waits for onStateChanged.
TEST(ReferenceHostObservers, KeepTheToolbarState)
{
    ReferenceHost host;
    int changes = 0;
    host.onStateChanged = [&](const ReferenceHost::State&) { ++changes; };
    Vosk::AnnotUI::TextFormatOptions options;
    options.underline = 2;
    options.fontName = "Ünïcode Sans";
    host.NotifyTextFormatting(options);
    // formatKnown tells a format that was reported from the defaults of a state that has not heard
    // from the editor yet.
    EXPECT_TRUE(host.GetState().formatKnown);
    EXPECT_EQ(host.GetState().format, options);
    host.SetFractionAvailability(true);
    host.NotifySelectedFraction("<%stacked:1|2>");
    EXPECT_TRUE(host.GetState().fractionAvailable);
    EXPECT_EQ(host.GetState().selectedFraction, "<%stacked:1|2>");
    const Vosk::AnnotUI::WYSIWYGMouseUpEventData up(R"({"isRangeSelected":true})", nullptr);
    host.OnWYSIWYGMouseUpEvent(up);
    EXPECT_TRUE(host.GetState().rangeSelected);
    EXPECT_EQ(host.GetState().mouseUps, 1);
    // One change for each of the four calls above: the format, the availability, the selected
    // fraction and the mouse-up.
    EXPECT_EQ(changes, 4);
}

// --- a host's bring-up of the block -------------------------------------------------------

namespace
{

TEST(BlockInDialog, BringsTheBlockUpInTheDialogBoundToThePropertyWithTheHostsSetUpFirst)
{
    using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::Property::List list(1);
    for (const char* line : {"first $< line", "zweite 😀"})
        list.SetValue(std::make_unique<Vosk::Property::UtfString>(UString(line)));
    // The list is moved into the property and must not be used afterwards. The multi-line block
    // reads its lines from such an array, the single-line one from a plain text.
    builder.SetProperty("Note", Vosk::Property::Array(std::move(list)));
    std::vector<std::string> seen;
    BlockInDialog setup;
    setup.dialog = &dialog;
    setup.builder = &builder;
    setup.property = "Note";
    setup.componentId = "note_text";
    setup.style = Editor::Multiline;
    // The browser component exists only after init, so its absence shows that prepare runs before
    // it. A host needs that order to register its services before the block starts to use them.
    setup.prepare = [&](Editor& e)
    { seen.push_back(e.GetBrowserComponent() ? "after init" : "before init"); };
    Editor* editor = CreateBlockInDialog(setup);
    ASSERT_NE(editor, nullptr);
    // One entry also means that prepare is called exactly once.
    EXPECT_EQ(seen, std::vector<std::string>{"before init"});
    EXPECT_NE(editor->GetBrowserComponent(), nullptr);
    EXPECT_EQ(editor->GetSidOfComp(), UString("note_text"));
    EXPECT_EQ(editor->ask_dialog_data(), dialog.GetDialogData());
    // Both lines reach the block: it is bound to the property, in the multi-line presentation.
    EXPECT_EQ(editor->GetApplicationText(), (std::vector<UString>{"first $< line", "zweite 😀"}));
    // The caller owns the block that CreateBlockInDialog returns and has to end it the same way as
    // any other: destroy first, then delete.
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);

    // Without a style the block keeps its single-line default, which reads a text property.
    builder.SetProperty("Line", Vosk::Property::UtfString("eine Zeile $$ é"));
    // The same setup is used again with its dialog, builder and component id. Only the property,
    // the style and prepare change, and the last two may be left empty.
    setup.property = "Line";
    setup.style.reset();
    setup.prepare = nullptr;
    editor = CreateBlockInDialog(setup);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetApplicationText(), (std::vector<UString>{"eine Zeile $$ é"}));
    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
}

TEST(BlockInDialog, WithoutADialogOrABuilderNoBlockIsMade)
{
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    BlockInDialog setup;
    bool prepared = false;
    setup.prepare = [&](auto&) { prepared = true; };
    // Each of the two calls lacks exactly one of the two, so both checks are needed to pass. The
    // result is null, and the flag shows that prepare was not run for a block that never came to
    // be.
    setup.builder = &builder;
    EXPECT_EQ(CreateBlockInDialog(setup), nullptr);
    setup.builder = nullptr;
    setup.dialog = &dialog;
    EXPECT_EQ(CreateBlockInDialog(setup), nullptr);
    EXPECT_FALSE(prepared);
}

} // namespace
