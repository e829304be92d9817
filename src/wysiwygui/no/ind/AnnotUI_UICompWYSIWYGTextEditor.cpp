/*
 * Drives a dialog block whose text is edited in a web page inside a child web-app component. Text
 * moves from the builder's bound property into the committed line array, from there into an HTML
 * string, and on to the page; edits come back as uncommitted lines that CommitText copies over
 * when focus leaves. Undoable state sits in registered attributes that are logged before a change,
 * while services, the macro handler, spelling and history flags sit in a separate non-undoable
 * object that may be absent. The browser may be absent too, so page operations test for it.
 * Bring-up happens in dialog_post_constructor and teardown in implement_destroy, which tolerates
 * being run twice.
 */
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include "vosk/AnnotText.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/DataContract.hxx"
#include "vosk/L10N.hxx"
#include "vosk/MT.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGAddToDictionaryAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCopyAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCutAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGDeleteAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGIgnoreWordAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGRedoAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSelectAllAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSpellingSuggestionAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorWebService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextFormatUtils.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGUndoAction.hxx"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace Vosk::AnnotUI
{

using Editor = UICompWYSIWYGTextEditor;

// AttributeDescriptors passes the addresses of these ids to the class registration. The ids of the
// two text arrays are then needed whenever an array is resized, because the resize call names the
// array by its attribute id and not by its member.
OM::AttributeId Editor::m_webAppAttId, Editor::m_wysiwygTextEditorWebServiceAttId,
    Editor::m_presentationStyleAttId, Editor::m_keystrokeObserverAttId, Editor::m_presentationWidthAttId,
    Editor::m_presentationHeightAttId, Editor::m_applicationTextAttId,
    Editor::m_uncommittedApplicationTextAttId, Editor::m_isChangedAttId, Editor::m_htmlStringAttId,
    Editor::m_htmlGeneratorAttId, Editor::m_cursorPositionObserverAttId, Editor::m_fractionProcessorAttId,
    Editor::m_webEventServiceAttId, Editor::m_contextMenuSourceAttId, Editor::m_balloonToolTipSourceAttId,
    Editor::m_applicationTextValidatorAttId, Editor::m_clipboardTextProcessorAttId,
    Editor::m_mouseUpEventObserverAttId, Editor::m_textFormatOptionsAttId, Editor::m_resetZoomAttId,
    Editor::m_macroHandlerAttId, Editor::m_selectAllInCreateAttId;

namespace
{

// Layout of the web-app child.
constexpr int kSingleLineHeight = 22;
// Three lines of 22. This is the height a block gets when its style becomes Multiline; a positive
// PresentationHeight replaces it with its own multiple of kLineHeight.
constexpr int kMultilineHeight = 66;
// Multiplier for PresentationHeight, which counts lines: a height of 5 gives 5 * 22 = 110 for both
// Height and MinimumHeight.
constexpr int kLineHeight = 22;
// Used for PresentationWidth 0, and only in the KeyIn style.
constexpr int kNarrowWidth = 78;
// Used for PresentationWidth 1, and only in the KeyIn style.
constexpr int kStandardWidth = 130;
// Given to the Wide and Multiline styles together with ResizeWidthWithDialog set to true, so the
// child's width follows the dialog and this number is not the final width.
constexpr int kFullWidth = 1;
// Mask of a property that does not apply to the current presentation style.
constexpr int kNotApplicableMask = 4;
// Source passed for the style, width and height properties; the behaviour switches such as
// ResetZoom and SpellCheck are passed with kEditorSource instead.
constexpr int kDesignerSource = 2;
constexpr int kEditorSource = 4;

// One flag shared by all blocks, not one per block: the last call of the setter decides what the
// getter answers.
bool g_editorActivated = false;

} // namespace

// --- class registration ------------------------------------------------------------------

std::vector<OM::AttributeDescriptor> Editor::AttributeDescriptors()
{
    using OM::AttributeKind;
    using OM::LocateMember;
    // An entry ties a member's name, number and kind to the id variable and to a function that
    // locates the member inside a block. The numbers run from 0 to 22 without a repeat, but the
    // entries are not sorted by them, so look through the whole table before taking a new one. The
    // four NonUndoable entries have no locator, because their values live in
    // UICompWYSIWYGTextEditor_NU and not in the block itself.
    return {
        {"m_webApp", 0, AttributeKind::ChildComponent, UIComp::HostInterop::UicompWebApp::kClassName,
         &m_webAppAttId, &LocateMember<&Editor::m_webApp>},
        {"m_keystrokeObserver", 3, AttributeKind::Pointer, nullptr, &m_keystrokeObserverAttId,
         &LocateMember<&Editor::m_keystrokeObserver>},
        {"m_applicationText", 6, AttributeKind::Utf8StringArray, nullptr, &m_applicationTextAttId,
         &LocateMember<&Editor::m_applicationText>},
        {"m_uncommittedApplicationText", 7, AttributeKind::Utf8StringArray, nullptr,
         &m_uncommittedApplicationTextAttId, &LocateMember<&Editor::m_uncommittedApplicationText>},
        {"m_htmlString", 9, AttributeKind::Utf8String, nullptr, &m_htmlStringAttId,
         &LocateMember<&Editor::m_htmlString>},
        {"m_htmlGenerator", 10, AttributeKind::Pointer, "Vosk::AnnotUI::IWYSIWYGHtmlGenerator",
         &m_htmlGeneratorAttId, &LocateMember<&Editor::m_htmlGenerator>},
        {"m_cursorPositionObserver", 11, AttributeKind::Pointer,
         "Vosk::AnnotUI::IWYSIWYGCursorPositionObserver", &m_cursorPositionObserverAttId,
         &LocateMember<&Editor::m_cursorPositionObserver>},
        {"m_fractionProcessor", 12, AttributeKind::Pointer, "Vosk::AnnotUI::IWYSIWYGFractionProcessor",
         &m_fractionProcessorAttId, &LocateMember<&Editor::m_fractionProcessor>},
        {"m_contextMenuSource", 14, AttributeKind::Pointer, "Vosk::AnnotUI::IWYSIWYGContextMenuSource",
         &m_contextMenuSourceAttId, &LocateMember<&Editor::m_contextMenuSource>},
        {"m_balloonToolTipSource", 15, AttributeKind::Pointer, "Vosk::AnnotUI::IWYSIWYGBalloonToolTipSource",
         &m_balloonToolTipSourceAttId, &LocateMember<&Editor::m_balloonToolTipSource>},
        {"m_applicationTextValidator", 16, AttributeKind::Pointer,
         "Vosk::AnnotUI::IWYSIWYGApplicationTextValidator", &m_applicationTextValidatorAttId,
         &LocateMember<&Editor::m_applicationTextValidator>},
        {"m_clipboardTextProcessor", 17, AttributeKind::Pointer,
         "Vosk::AnnotUI::IWYSIWYGClipboardTextProcessor", &m_clipboardTextProcessorAttId,
         &LocateMember<&Editor::m_clipboardTextProcessor>},
        {"m_mouseUpEventObserver", 18, AttributeKind::Pointer, "Vosk::AnnotUI::IWYSIWYGMouseUpEventObserver",
         &m_mouseUpEventObserverAttId, &LocateMember<&Editor::m_mouseUpEventObserver>},
        {"m_presentationStyle", 2, AttributeKind::Int32, nullptr, &m_presentationStyleAttId,
         &LocateMember<&Editor::m_presentationStyle>},
        {"m_presentationWidth", 4, AttributeKind::Int32, nullptr, &m_presentationWidthAttId,
         &LocateMember<&Editor::m_presentationWidth>},
        {"m_presentationHeight", 5, AttributeKind::Int32, nullptr, &m_presentationHeightAttId,
         &LocateMember<&Editor::m_presentationHeight>},
        {"m_isChanged", 8, AttributeKind::Logical, nullptr, &m_isChangedAttId,
         &LocateMember<&Editor::m_isChanged>},
        {"m_resetZoom", 20, AttributeKind::Logical, nullptr, &m_resetZoomAttId,
         &LocateMember<&Editor::m_resetZoom>},
        {"m_selectAllInCreate", 22, AttributeKind::Logical, nullptr, &m_selectAllInCreateAttId,
         &LocateMember<&Editor::m_selectAllInCreate>},
        {"m_wysiwygTextEditorWebService", 1, AttributeKind::NonUndoable, nullptr,
         &m_wysiwygTextEditorWebServiceAttId, nullptr},
        {"m_webEventService", 13, AttributeKind::NonUndoable, nullptr, &m_webEventServiceAttId, nullptr},
        {"m_textFormatOptions", 19, AttributeKind::NonUndoable, nullptr, &m_textFormatOptionsAttId, nullptr},
        {"m_macroHandler", 21, AttributeKind::NonUndoable, nullptr, &m_macroHandlerAttId, nullptr},
    };
}

// Registered when the library is loaded, unregistered when it is unloaded.
OM::ClassRegistrant Editor::s_classRegistrant(Editor::kClassName, Editor::kParentClassName,
                                              Editor::AttributeDescriptors(),
                                              &Editor::CreateUICompWYSIWYGTextEditorCallback,
                                              &Editor::SizeOfUICompWYSIWYGTextEditor);

namespace
{
// The library's text domain for messages shown to users.
const L10N::LibraryRegistrant g_textDomain("libwysiwygui");
} // namespace

OM::ClassId Editor::GetClassIdentifier()
{
    // The id belongs to the static registrant, so it can be asked without a block; the creation
    // callback and the property lists both take it from here.
    return s_classRegistrant.GetClassId();
}

// Builds the block in memory supplied by the caller, so nothing is allocated for the block itself
// here. The class id is set before the block is logged, and the non-undoable state is attached
// last; until then the getters of that state find null and answer their defaults.
OM::Object* Editor::CreateUICompWYSIWYGTextEditorCallback(void* memory)
{
    auto* editor = new (memory) Editor();
    // A new block is logged as it starts, so that undo can return it to its empty state.
    editor->SetClassId(GetClassIdentifier());
    editor->LogForUndo();
    editor->SetNonUndoableAttributes(std::make_unique<UICompWYSIWYGTextEditor_NU>());
    return editor;
}

// The creation callback constructs an Editor in place, so the memory it is handed must hold at
// least this many bytes. The size has to be that of this class and not of its parent.
std::size_t Editor::SizeOfUICompWYSIWYGTextEditor()
{
    return sizeof(Editor);
}

Editor::UICompWYSIWYGTextEditor() = default;

Editor::UICompWYSIWYGTextEditor(int a, void* b) : UICOMP_widget(a, b) {}

Editor::~UICompWYSIWYGTextEditor()
{
    // A block deleted without being destroyed would leave the browser and the host control instance
    // pointing at it; the teardown finds nothing to do when it has run already.
    implement_destroy();
    // The block owns this string through a plain pointer. SetHtmlString deletes the one it
    // replaces, which leaves the last one to be released here.
    OM::OM__delete_utf8_string(m_htmlString);
}

// Has to run before a registered member changes, because undo returns the block to the state it
// had when it was logged. The setters here therefore call it as their first step.
void Editor::LogForUndo()
{
    OM::OM__log(this);
}

// --- activation flag ---------------------------------------------------------------------

bool WYSIWYGTextEditorUtils::IsWYSIWYGTextEditorActivated()
{
    return g_editorActivated;
}

void WYSIWYGTextEditorUtils::SetWYSIWYGTextEditorActivated(bool activated)
{
    g_editorActivated = activated;
}

// --- line arrays -------------------------------------------------------------------------

namespace
{

// Writes line i of an array, growing it by one when i is its length; beyond that the index is
// out of range and nothing is written.
void WriteLine(Editor& editor, OM::Utf8StringVla& array, const OM::AttributeId& attribute, int i,
               const UString& line)
{
    const int n = array.Length();
    if (i < 0 || i > n)
        OM::ThrowIndexOutOfRange(i, 0, n);
    // Growing by one lets a caller append: with two lines, index 2 makes the array three long and
    // is then written, while index 3 is refused above.
    if (i == n)
        OM::OM_vset_array_length(&editor, attribute, n + 1, 0);
    array.SetValue(i, line);
}

// Reports text refused for a NUL character: where it was offered, and which line and byte hold it.
void ReportNulCharacter(const char* where, const std::vector<UString>& lines, int line)
{
    WYSIWYG_NEVER_TEXT(true, "a line of application text holds a NUL character");
    ERROR_lprintf("%s: line %d of the application text holds a NUL character at byte %zu; annotation text "
                  "cannot hold one, so the text was not taken",
                  where, line + 1, lines[static_cast<std::size_t>(line)].view().find('\0'));
}

// Returns copies, so a caller may rewrite the array while it still holds the lines it read.
std::vector<UString> LinesOf(const OM::Utf8StringVla& array)
{
    return std::vector<UString>(array.begin(), array.end());
}

// The host's text-array form of lines: count + 1 host-allocated entries, the last null.
void ToTextArray(const std::vector<UString>& lines, int* numLines, TEXT_s*** applicationText)
{
    if (!WYSIWYG_ALWAYS(numLines != nullptr && applicationText != nullptr))
        return;
    *numLines = static_cast<int>(lines.size());
    // With no lines only the count is written, and the caller's array pointer keeps its former
    // value. Both callers pass at least one line, since the two getters answer one empty line for
    // an empty text.
    if (lines.empty())
        return;
    auto** array = static_cast<TEXT_s**>(SM_alloc(sizeof(TEXT_s*) * (lines.size() + 1)));
    for (std::size_t i = 0; i < lines.size(); ++i)
        array[i] = lines[i].copy();
    // The null end lets the array be walked without its count, which is how the TEXT_s form of
    // SetApplicationText reads its input.
    array[lines.size()] = nullptr;
    *applicationText = array;
}

} // namespace

int Editor::GetNumLinesApplicationText() const
{
    return m_applicationText.Length();
}

UString Editor::GetIthLineApplicationText(int i) const
{
    return i >= 0 && i < m_applicationText.Length() ? m_applicationText.GetUString(i) : UString();
}

// Takes an index from 0 up to the current length, where the length itself appends a line. It
// writes the array alone: the builder, the HTML and the page learn of it only through
// SetApplicationText or a commit.
void Editor::SetIthLineApplicationText(int i, const UString& line)
{
    LogForUndo();
    WriteLine(*this, m_applicationText, m_applicationTextAttId, i, line);
}

void Editor::SetNumLinesApplicationText(int n)
{
    LogForUndo();
    OM::OM_vset_array_length(this, m_applicationTextAttId, n, 0);
}

int Editor::GetNumLinesUncommittedApplicationText() const
{
    return m_uncommittedApplicationText.Length();
}

UString Editor::GetIthLineUncommittedApplicationText(int i) const
{
    return i >= 0 && i < m_uncommittedApplicationText.Length() ? m_uncommittedApplicationText.GetUString(i)
                                                               : UString();
}

// Same index rule as the committed array: the current length appends one line, and anything beyond
// it is refused.
void Editor::SetIthLineUncommittedApplicationText(int i, const UString& line)
{
    LogForUndo();
    WriteLine(*this, m_uncommittedApplicationText, m_uncommittedApplicationTextAttId, i, line);
}

void Editor::SetNumLinesUncommittedApplicationText(int n)
{
    LogForUndo();
    OM::OM_vset_array_length(this, m_uncommittedApplicationTextAttId, n, 0);
}

// --- application text --------------------------------------------------------------------

std::vector<UString> Editor::GetApplicationText()
{
    // A getter with an effect: the builder's value is read first and overwrites the committed
    // array, so the builder wins over what the block holds. Code that changes the array must
    // therefore write the builder before it calls this, or the change is lost to the older builder
    // value.
    UpdateApplicationTextFromBuilder();
    if (GetNumLinesApplicationText() == 0)
    {
        // Never answer no lines: one empty line is the empty text, and the builder learns it.
        SetNumLinesApplicationText(1);
        SetIthLineApplicationText(0, UString());
        UpdateApplicationTextOnBuilder();
    }
    return LinesOf(m_applicationText);
}

void Editor::GetApplicationText(int* numLines, TEXT_s*** applicationText)
{
    // Checked before the text is fetched, so a call with a null output pointer does not refresh
    // the committed lines from the builder either.
    if (!WYSIWYG_ALWAYS(numLines != nullptr && applicationText != nullptr))
        return;
    ToTextArray(GetApplicationText(), numLines, applicationText);
}

// Taking the front is valid because GetApplicationText returns at least one line, creating an
// empty one when the array has none.
UString Editor::GetSingleLineApplicationText()
{
    return GetApplicationText().front();
}

// Answers the index of the first such line, or -1 when there is none. The search runs over the
// view, which carries its own length, so a NUL in the middle of a line is found where a C string
// function would stop.
int Editor::FindLineWithNul(const std::vector<UString>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].view().find('\0') != std::string_view::npos)
            return static_cast<int>(i);
    return -1;
}

// The path for text set by the host or by a property value. It writes the committed and
// uncommitted arrays, then the builder, then the HTML string, then the page, and last the macro
// journal. An empty list still passes through all of these steps as one empty line.
void Editor::SetApplicationText(const std::vector<UString>& lines)
{
    // Refused whole: storing the text would cut it at the NUL on its way to the page and the host.
    if (const int line = FindLineWithNul(lines); line >= 0)
    {
        ReportNulCharacter("SetApplicationText", lines, line);
        return;
    }
    // Replace rule: a non-empty list is copied line by line, an empty one becomes one empty line.
    if (lines.empty())
    {
        SetNumLinesApplicationText(1);
        SetIthLineApplicationText(0, UString());
    }
    else
    {
        SetNumLinesApplicationText(static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            SetIthLineApplicationText(static_cast<int>(i), lines[i]);
    }
    // Both arrays now hold the same text, so a CommitText that follows without an edit finds
    // nothing to copy and does not bring back an earlier edit.
    SetUncommittedApplicationText(lines);
    // Must come before the HTML is made. UpdateHtmlFromApplicationText calls GetApplicationText,
    // which reads the builder again, and a non-empty old value there would replace the lines just
    // stored.
    UpdateApplicationTextOnBuilder();
    UpdateHtmlFromApplicationText();
    // The page starts a new edit history with the text it is sent.
    SetEditHistoryState(false, false);
    PopulateHtmlToBrowser();
    // The journal restarts from the text the host set, as given.
    if (WYSIWYGTextMacroHandler* handler = GetMacroHandler())
        handler->RecordApplicationText(lines);
}

// Reads up to the terminating null pointer, so the array must have one. A null array counts as no
// lines and clears the text to one empty line.
void Editor::SetApplicationText(const TEXT_s** applicationText)
{
    std::vector<UString> lines;
    if (applicationText)
        for (const TEXT_s** line = applicationText; *line; ++line)
            lines.emplace_back(*line);
    SetApplicationText(lines);
}

// An empty text is ignored, so this call cannot clear the block; SetApplicationText with an empty
// list does that.
void Editor::SetSingleApplicationText(const UString& text)
{
    if (!text.empty())
        SetApplicationText(std::vector<UString>{text});
}

// Unlike GetApplicationText this neither reads the builder nor stores anything: for an empty array
// it answers one empty line and leaves the array empty. That makes it const and lets CommitText
// compare the two texts in the same form.
std::vector<UString> Editor::GetUncommittedApplicationText() const
{
    if (GetNumLinesUncommittedApplicationText() == 0)
        return {UString()};
    return LinesOf(m_uncommittedApplicationText);
}

void Editor::GetUncommittedApplicationText(int* numLines, TEXT_s*** applicationText) const
{
    if (!WYSIWYG_ALWAYS(numLines != nullptr && applicationText != nullptr))
        return;
    ToTextArray(GetUncommittedApplicationText(), numLines, applicationText);
}

// Touches the uncommitted array alone. The text reaches the committed array in CommitText, and the
// builder only if the changed flag is set by then.
void Editor::SetUncommittedApplicationText(const std::vector<UString>& lines)
{
    if (lines.empty())
    {
        SetNumLinesUncommittedApplicationText(1);
        SetIthLineUncommittedApplicationText(0, UString());
        return;
    }
    SetNumLinesUncommittedApplicationText(static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i)
        SetIthLineUncommittedApplicationText(static_cast<int>(i), lines[i]);
}

// --- change state and commit -------------------------------------------------------------

void Editor::SetIsChanged(bool changed)
{
    LogForUndo();
    m_isChanged = changed;
}

// Copies the uncommitted lines over the committed ones when they differ, then informs the outside
// if the user edited. The comparison sees the builder's current value, because GetApplicationText
// refreshes the committed array first. The number of lines is taken over as well, so a commit can
// shorten the text.
void Editor::CommitText()
{
    const std::vector<UString> uncommitted = GetUncommittedApplicationText();
    const std::vector<UString> committed = GetApplicationText();
    if (uncommitted != committed)
    {
        SetNumLinesApplicationText(static_cast<int>(uncommitted.size()));
        for (std::size_t i = 0; i < uncommitted.size(); ++i)
            SetIthLineApplicationText(static_cast<int>(i), uncommitted[i]);
    }
    // Only an edit the page reported makes the commit reach the builder and the dialog.
    if (m_isChanged)
    {
        // Cleared before the builder and the dialog are told, so a further commit, such as the one
        // LoseFocus repeats after the blur, does not announce the same edit twice.
        SetIsChanged(false);
        // Written before changed() is raised, so a handler that reads the builder's property or
        // calls GetApplicationText sees the new text.
        UpdateApplicationTextOnBuilder();
        changed(this, 2);
    }
}

// --- HTML string -------------------------------------------------------------------------

UString Editor::GetHtmlString() const
{
    return m_htmlString ? m_htmlString->GetUString() : UString();
}

void Editor::SetHtmlString(const UString& html)
{
    LogForUndo();
    // The old string is kept aside until the new one is in place, so the member does not point at
    // a deleted string in between.
    OM::Utf8String* old = m_htmlString;
    m_htmlString = OM::OM_create_utf8_string(html); // all of it: the C form would end at a NUL
    OM::OM__delete_utf8_string(old);
}

void Editor::UpdateHtmlFromApplicationText()
{
    const std::vector<UString> lines = GetApplicationText();
    UString html;
    if (m_htmlGenerator)
    {
        html = m_htmlGenerator->GetBodyInnerHtml(lines);
    }
    else
    {
        // The lines as plain text: nothing in them becomes markup, and the page gives them back.
        html = WYSIWYGHtmlService::GetPlainTextBodyHtml(lines);
    }
    // An empty answer from the host's generator is not stored: the previous HTML string stays, and
    // PopulateHtmlToBrowser would send that one.
    if (!html.empty())
        SetHtmlString(html);
}

void Editor::PopulateHtmlToBrowser()
{
    SetBodyInnerHtml(GetHtmlString(), false);
}

// The string is stored with or without a browser, so GetHtmlString answers the last body given
// even before the page exists. Passing true for selectAll asks the page to select the new content.
void Editor::SetBodyInnerHtml(const UString& html, bool selectAll)
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::SetBodyInnerHtml(browser, html, selectAll);
    SetHtmlString(html);
}

// --- builder -----------------------------------------------------------------------------

void Editor::UpdateApplicationTextFromBuilder()
{
    // Without a builder the committed array is the only source and stays as it is. The steps below
    // also leave it alone when the property has no value, is of another kind, or holds a NUL; only
    // a usable value replaces the lines.
    OM::MethodicObject* builder = ask_parent_builder();
    if (!builder)
        return;
    UIFW::PropertyFramework* framework = get_property_framework();
    if (!WYSIWYG_ALWAYS(framework != nullptr))
        return;
    // The value returned belongs to this method, and the list or text read from it further down
    // lives only as long as this pointer holds it.
    const std::unique_ptr<Property::Value> value(framework->ask_property(builder, ask_bound_property_name()));
    if (!value)
        return;
    if (IsMultiline())
    {
        const Property::List* list =
            value->GetKind() == Property::ValueKind::Array ? value->GetList() : nullptr;
        if (!list)
            return;
        std::vector<UString> lines;
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetUtfString(i));
        // The committed text stays as it was rather than taking a text that would be cut.
        if (const int line = FindLineWithNul(lines); line >= 0)
        {
            ReportNulCharacter("builder property", lines, line);
            return;
        }
        // An empty list makes the array empty here. GetApplicationText then turns that into one
        // empty line and writes it back to the builder.
        SetNumLinesApplicationText(static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            SetIthLineApplicationText(static_cast<int>(i), lines[i]);
        return;
    }
    // For the single-line styles an empty builder text counts as no value, so the committed line
    // survives it. In the Multiline style an empty list does replace the lines.
    const UString* text = value->GetUtfString();
    if (!text || text->empty())
        return;
    if (FindLineWithNul({*text}) >= 0)
    {
        ReportNulCharacter("builder property", {*text}, 0);
        return;
    }
    SetNumLinesApplicationText(1);
    SetIthLineApplicationText(0, *text);
}

void Editor::UpdateApplicationTextOnBuilder()
{
    OM::MethodicObject* builder = ask_parent_builder();
    if (!builder)
        return;
    UIFW::PropertyFramework* framework = get_property_framework();
    if (!WYSIWYG_ALWAYS(framework != nullptr))
        return;
    if (IsMultiline())
    {
        Property::List list(1);
        // Reads the member directly. Going through GetApplicationText would first load the
        // builder's old value and then write that same value back.
        for (const UString& line : m_applicationText)
            list.SetValue(std::make_unique<Property::UtfString>(line));
        framework->set_property(builder, ask_bound_property_name(), Property::Array(std::move(list)));
        return;
    }
    framework->set_property(builder, ask_bound_property_name(),
                            Property::UtfString(GetIthLineApplicationText(0)));
}

// --- edit state --------------------------------------------------------------------------

bool Editor::IsInEdit() const
{
    // Answers false both when a new object is being created and when there is no command or edit
    // state to ask. A caller that must tell these apart has to look at the edit state itself, as
    // PopulateHtmlTemporary does.
    const UIFW::Command* command = ask_command();
    if (!command)
        return false;
    const UIFW::CommandComponent* component = command->ask_component();
    if (!WYSIWYG_ALWAYS(component != nullptr))
        return false;
    const UIFW::EditState* state = component->ask_edit_state();
    return state && state->IsEditing();
}

// --- attributes --------------------------------------------------------------------------

#define WYSIWYG_LOGGED_SETTER(Name, Type, member)                                                            \
    void Editor::Set##Name(Type value)                                                                       \
    {                                                                                                        \
        LogForUndo();                                                                                        \
        member = value;                                                                                      \
    }

// Each setter logs the block before it writes, so undo brings back the former value. The pointer
// setters store the address of an object that belongs to the host; nothing here deletes it, so it
// has to outlive its use by the block. The style, width and height setters only store a number,
// and the matching Configure methods apply it to the child.
WYSIWYG_LOGGED_SETTER(HtmlGenerator, IWYSIWYGHtmlGenerator*, m_htmlGenerator)
WYSIWYG_LOGGED_SETTER(CursorPositionObserver, IWYSIWYGCursorPositionObserver*, m_cursorPositionObserver)
WYSIWYG_LOGGED_SETTER(BalloonToolTipSource, IWYSIWYGBalloonToolTipSource*, m_balloonToolTipSource)
WYSIWYG_LOGGED_SETTER(ContextMenuSource, IWYSIWYGContextMenuSource*, m_contextMenuSource)
WYSIWYG_LOGGED_SETTER(ApplicationTextValidator, IWYSIWYGApplicationTextValidator*, m_applicationTextValidator)
WYSIWYG_LOGGED_SETTER(FractionProcessor, IWYSIWYGFractionProcessor*, m_fractionProcessor)
WYSIWYG_LOGGED_SETTER(ClipboardTextProcessor, IWYSIWYGClipboardTextProcessor*, m_clipboardTextProcessor)
WYSIWYG_LOGGED_SETTER(MouseUpEventObserver, IWYSIWYGMouseUpEventObserver*, m_mouseUpEventObserver)
WYSIWYG_LOGGED_SETTER(KeystrokeObserver, UIFWHelper::IKeystrokeObserver*, m_keystrokeObserver)
WYSIWYG_LOGGED_SETTER(SelectAllInCreate, bool, m_selectAllInCreate)
WYSIWYG_LOGGED_SETTER(PresentationStyle, PresentationStyle, m_presentationStyle)
WYSIWYG_LOGGED_SETTER(PresentationWidth, int, m_presentationWidth)
WYSIWYG_LOGGED_SETTER(PresentationHeight, int, m_presentationHeight)
WYSIWYG_LOGGED_SETTER(ResetZoom, bool, m_resetZoom)

#undef WYSIWYG_LOGGED_SETTER

Editor::UICompWYSIWYGTextEditor_NU::UICompWYSIWYGTextEditor_NU() = default;
// Defined here, where the service and handler classes are complete, as deleting them through their
// owning pointers requires.
Editor::UICompWYSIWYGTextEditor_NU::~UICompWYSIWYGTextEditor_NU() = default;

// The cast holds because the creation callback attaches an object of exactly this type. The result
// can be null for a block built without that callback, so callers test it.
Editor::UICompWYSIWYGTextEditor_NU* Editor::Get_UICompWYSIWYGTextEditor_NU() const
{
    return static_cast<UICompWYSIWYGTextEditor_NU*>(GetNonUndoableAttributes());
}

WYSIWYGTextEditorWebService* Editor::GetWYSIWYGTextEditorWebService() const
{
    const auto* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_wysiwygTextEditorWebService.get() : nullptr;
}

// Replacing a service destroys the one held before. If the block has no non-undoable state, the
// argument itself is destroyed when the call returns, so a caller must not count on the service
// still existing.
void Editor::SetWYSIWYGTextEditorWebService(std::unique_ptr<WYSIWYGTextEditorWebService> service)
{
    if (auto* nu = Get_UICompWYSIWYGTextEditor_NU())
        nu->m_wysiwygTextEditorWebService = std::move(service);
}

UITools::WebEventService* Editor::GetWebEventService() const
{
    const auto* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_webEventService.get() : nullptr;
}

void Editor::SetWebEventService(std::unique_ptr<UITools::WebEventService> service)
{
    if (auto* nu = Get_UICompWYSIWYGTextEditor_NU())
        nu->m_webEventService = std::move(service);
}

WYSIWYGTextMacroHandler* Editor::GetMacroHandler() const
{
    const auto* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_macroHandler.get() : nullptr;
}

void Editor::SetMacroHandler(std::unique_ptr<WYSIWYGTextMacroHandler> handler)
{
    if (auto* nu = Get_UICompWYSIWYGTextEditor_NU())
        nu->m_macroHandler = std::move(handler);
}

TextFormatOptions Editor::GetTextFormatOptions() const
{
    const auto* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_textFormatOptions : TextFormatOptions();
}

// Stores without telling the page; SetTextFormatOptions does both. The stored copy is what a
// reloaded page is given again.
void Editor::SetTextFormatOptionsInternal(const TextFormatOptions& options)
{
    if (auto* nu = Get_UICompWYSIWYGTextEditor_NU())
        nu->m_textFormatOptions = options;
}

// --- interface lookup --------------------------------------------------------------------

OM::IBaseOMInterface* Editor::GetInterfaceByName(const char* name)
{
    // The cast matters: it yields the address of the interface's part within the block, which can
    // differ from the address of the block. Other names, and a null name, go to the parent class.
    if (name && std::strcmp(name, "Vosk::UI::Comp::IDialogValidator") == 0)
        return static_cast<UI::Comp::IDialogValidator*>(this);
    return UICOMP_widget::GetInterfaceByName(name);
}

// The same lookup by type instead of by name. An interface added to this class needs an entry in
// both methods, or it is found one way and not the other.
OM::IBaseOMInterface* Editor::GetInterfaceByTypeInfo(const std::type_info& type)
{
    if (type == typeid(UI::Comp::IDialogValidator))
        return static_cast<UI::Comp::IDialogValidator*>(this);
    return UICOMP_widget::GetInterfaceByTypeInfo(type);
}

// --- initialisation ----------------------------------------------------------------------

void Editor::init(OM::MethodicObject* builder)
{
    UICOMP_widget::init(builder);
    implement_init(builder);
}

void Editor::implement_init(OM::MethodicObject* builder)
{
    create_tree(this, builder, builder != nullptr);
}

// --- dialog properties -------------------------------------------------------------------

void Editor::ask_properties(Property::List* list)
{
    UICOMP_widget::ask_properties(list);
    implement_ask_properties(list);
}

void Editor::implement_ask_properties(Property::List* list)
{
    if (!list)
        return;
    const OM::ClassId cls = GetClassIdentifier();
    const std::int32_t style = m_presentationStyle;
    const bool single = style == KeyIn || style == Wide;
    const bool multi = style == Multiline;
    // Masks follow the style. In Multiline, Width and SingleLineValue get mask 4 and Height stays
    // at 0; in KeyIn and Wide it is Height, ResizeHeightWithDialog and MultiLineValue that get the
    // 4.
    const auto mask = [](bool masked) { return masked ? kNotApplicableMask : 0; };

    list->SetEnum("PresentationStyle", cls, style, {"KeyIn", "Wide", "Multiline"}, kDesignerSource)
        .AddToMask(0);
    // The stored number is the position in this label list: 0 is Narrow and 1 is Standard.
    // ConfigurePresentationWidth tests for the same numbers, so the order of the labels must not
    // change.
    list->SetEnum("Width", cls, m_presentationWidth, {"Narrow", "Standard"}, kDesignerSource)
        .AddToMask(mask(multi));
    list->SetInteger("Height", cls, m_presentationHeight, kDesignerSource).AddToMask(mask(single));
    list->SetLogical("ResizeHeightWithDialog", cls,
                     m_webApp && m_webApp->GetLogicalLayoutProperty("ResizeHeightWithDialog"), kEditorSource)
        .AddToMask(mask(single));

    // Symbol tokens are taken out of the copies put in the list only; the stored lines keep them.
    const UString firstLine = Annot::TextWithSymbolsBuilder::RemoveSymbolToken(GetIthLineApplicationText(0));
    list->SetUtfString("SingleLineValue", cls, firstLine, ask_PropertySource(), "Value")
        .AddToMask(mask(multi));
    std::vector<UString> lines;
    for (const UString& line : GetApplicationText())
        lines.push_back(Annot::TextWithSymbolsBuilder::RemoveSymbolToken(line));
    list->SetUtfStrings("MultiLineValue", cls, std::move(lines), ask_PropertySource(), "Value")
        .AddToMask(mask(single));
    list->SetLogical("ResetZoom", cls, m_resetZoom, kEditorSource).AddToMask(0);
    // Whether the editor handles undo, redo and the word-wise keys itself (SetEditingKeysInEditor).
    list->SetLogical("EditingKeysInEditor", cls, GetEditingKeysInEditor(), kEditorSource).AddToMask(0);
    // Whether spelling is checked, and in which languages (SetSpellCheck, SetSpellCheckLanguages).
    list->SetLogical("SpellCheck", cls, GetSpellCheck(), kEditorSource).AddToMask(0);
    list->SetUtfStrings("SpellCheckLanguages", cls, GetSpellCheckLanguages(), kEditorSource).AddToMask(0);
}

void Editor::set_property(const Property::Value* value)
{
    UICOMP_widget::set_property(value);
    implement_set_property(value);
}

// Branches on the property's name and acts only if the value has the kind expected for that name;
// otherwise it is ignored without an error. Style, width and height are stored first and applied
// second, because the Configure methods read the members. Names not listed here do nothing, as the
// parent class has already had its turn.
void Editor::implement_set_property(const Property::Value* value)
{
    if (!value)
        return;
    if (value->IsNamed("PresentationStyle"))
    {
        if (const auto style = value->GetEnum())
        {
            SetPresentationStyle(static_cast<PresentationStyle>(*style));
            ConfigurePresentationStyle();
        }
    }
    else if (value->IsNamed("Width"))
    {
        if (const auto width = value->GetEnum())
        {
            SetPresentationWidth(*width);
            ConfigurePresentationWidth();
        }
    }
    else if (value->IsNamed("Height"))
    {
        if (const auto height = value->GetInteger())
        {
            SetPresentationHeight(*height);
            ConfigurePresentationHeight();
        }
    }
    else if (value->IsNamed("ResizeHeightWithDialog"))
    {
        if (const auto resize = value->GetLogical())
            ConfigureForResizeHeightWithDialog(*resize);
    }
    else if (value->IsNamed("SingleLineValue") || value->IsNamed("MultiLineValue"))
    {
        ConfigureValueProperty(value);
    }
    else if (value->IsNamed("ResetZoom"))
    {
        if (const auto reset = value->GetLogical())
            SetResetZoom(*reset);
    }
    else if (value->IsNamed("EditingKeysInEditor"))
    {
        if (const auto inEditor = value->GetLogical())
            SetEditingKeysInEditor(*inEditor);
    }
    else if (value->IsNamed("SpellCheck"))
    {
        if (const auto check = value->GetLogical())
            SetSpellCheck(*check);
    }
    else if (value->IsNamed("SpellCheckLanguages"))
    {
        if (const std::vector<UString>* languages = value->GetUtfStrings())
            SetSpellCheckLanguages(*languages);
    }
}

// Sets the child's size and resize behaviour from the stored style. KeyIn gets no width here,
// since its width depends on PresentationWidth and is set by ConfigurePresentationWidth.
void Editor::ConfigurePresentationStyle()
{
    if (!m_webApp)
        return;
    const bool wide = m_presentationStyle == Wide || m_presentationStyle == Multiline;
    UI::FW::SetIntProperty(m_webApp, "Height", IsMultiline() ? kMultilineHeight : kSingleLineHeight);
    if (wide)
        UI::FW::SetIntProperty(m_webApp, "Width", kFullWidth);
    UI::FW::SetLogicalProperty(m_webApp, "ResizeWidthWithDialog", wide);
    // The current setting is passed through again because it is allowed only in Multiline:
    // changing from Multiline to KeyIn turns a true into false here.
    ConfigureForResizeHeightWithDialog(m_webApp->GetLogicalLayoutProperty("ResizeHeightWithDialog"));
}

// Applies only to KeyIn, since the other styles span the dialog. Width 0 gives 78 and width 1
// gives 130; another number leaves the child as it is.
void Editor::ConfigurePresentationWidth()
{
    if (!m_webApp || m_presentationStyle != KeyIn)
        return;
    if (m_presentationWidth == 0)
        UI::FW::SetIntProperty(m_webApp, "Width", kNarrowWidth);
    else if (m_presentationWidth == 1)
        UI::FW::SetIntProperty(m_webApp, "Width", kStandardWidth);
}

// A height of zero or less means none was chosen, and the child keeps the height set with its
// style. MinimumHeight gets the same value, so a height of 4 sets both to 88.
void Editor::ConfigurePresentationHeight()
{
    if (!m_webApp || !IsMultiline() || m_presentationHeight <= 0)
        return;
    UI::FW::SetIntProperty(m_webApp, "Height", m_presentationHeight * kLineHeight);
    UI::FW::SetIntProperty(m_webApp, "MinimumHeight", m_presentationHeight * kLineHeight);
}

void Editor::ConfigureForResizeHeightWithDialog(bool resize)
{
    if (m_webApp)
        UI::FW::SetLogicalProperty(m_webApp, "ResizeHeightWithDialog", IsMultiline() && resize);
}

void Editor::ConfigureValueProperty(const Property::Value* value)
{
    if (!WYSIWYG_ALWAYS_TEXT(value != nullptr &&
                                 (value->IsNamed("SingleLineValue") || value->IsNamed("MultiLineValue")),
                             "propertyValue != nullptr && (propertyValue->IsNamed(\"SingleLineValue\") || "
                             "propertyValue->IsNamed(\"MultiLineValue\"))"))
        return;
    // The style and the value's kind decide, not which of the two names arrived.
    if (IsMultiline())
    {
        // A multi-line value can arrive as a vector of texts or as a property list, and both end
        // in SetApplicationText. A value of another kind changes nothing.
        if (const auto* lines = value->GetUtfStrings())
        {
            SetApplicationText(*lines);
        }
        else if (const auto* list = value->GetList())
        {
            std::vector<UString> fromArray;
            for (int i = 0; i < list->GetCount(); ++i)
                fromArray.push_back(list->GetUtfString(i));
            SetApplicationText(fromArray);
        }
        return;
    }
    // An empty single-line value is ignored and the current text stays, the same rule the
    // builder's value follows for these styles.
    if (const auto* text = value->GetUtfString(); text && !text->empty())
        SetApplicationText(std::vector<UString>{*text});
}

void Editor::set_default_configuration()
{
    // Done before the test for the child, so a block without one still has the default options to
    // give to a page later.
    SetTextFormatOptionsInternal(WYSIWYGTextFormatUtils::GetDefaultTextFormatOptions());
    UICOMP_widget::set_default_configuration();
    if (!m_webApp)
        return;
    if (UIFW_dialog_layout* layout = m_webApp->GetDialogLayout())
        layout->set_right_attachment(nullptr);
    // The child is an object of its own and is not covered by the log of the block, so it is
    // logged here before its width setting changes.
    OM::OM__log(m_webApp);
    m_webApp->SetWidthFromLayout(true);
}

void Editor::PrintCustomValidation()
{
    // The page answers with its text-line data in a "CustomValidation" event.
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::PrintCustomValidation(browser);
}

// --- page operations -----------------------------------------------------------------------

UITools::IWebBrowser* Editor::GetViewBrowser() const
{
    // Null until the child exists and has a browser. The page operations that follow test for this
    // and do nothing in that case.
    return m_webApp ? m_webApp->GetWebBrowser() : nullptr;
}

// The name is kept in the block even if no browser can take it yet. It is not a registered
// attribute, so nothing is logged for undo.
void Editor::SetAccessibleName(const UString& name)
{
    m_accessibleName = name;
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::SetAccessibleName(browser, name);
}

// This and the editing commands after it only pass the request to the page. The text arrays and
// the changed flag are not touched here.
void Editor::Copy()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Copy(browser);
}

void Editor::Cut()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Cut(browser);
}

void Editor::Delete()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Delete(browser);
}

void Editor::Paste()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Paste(browser);
}

void Editor::SelectAll()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::SelectAll(browser);
}

void Editor::Undo()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Undo(browser);
}

void Editor::Redo()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::Redo(browser);
}

// Answers from a flag kept in the block and does not ask the page, so it is as current as the last
// SetEditHistoryState call. Without non-undoable state the answer is false.
bool Editor::CanUndo() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu && nu->m_canUndo;
}

bool Editor::CanRedo() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu && nu->m_canRedo;
}

// Both flags are replaced together. SetApplicationText passes false twice, since text set by the
// host leaves nothing to undo or redo.
void Editor::SetEditHistoryState(bool canUndo, bool canRedo)
{
    if (UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU())
    {
        nu->m_canUndo = canUndo;
        nu->m_canRedo = canRedo;
    }
}

// The choice is stored before the page is told, so it is kept when there is no browser and
// GetEditingKeysInEditor still reports it.
void Editor::SetEditingKeysInEditor(bool inEditor)
{
    UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    if (!nu)
        return;
    nu->m_editingKeysInEditor = inEditor;
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::ConfigureEditingKeys(browser, inEditor);
}

bool Editor::GetEditingKeysInEditor() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu && nu->m_editingKeysInEditor;
}

// The choice is stored first because ConfigureSpellCheckInBrowser reads it back from the state
// rather than taking it as an argument.
void Editor::SetSpellCheck(bool check)
{
    UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    if (!nu)
        return;
    nu->m_spellCheck = check;
    ConfigureSpellCheckInBrowser();
}

bool Editor::GetSpellCheck() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu && nu->m_spellCheck;
}

void Editor::SetSpellCheckLanguages(const std::vector<UString>& languages)
{
    UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    if (!nu)
        return;
    // A language is a tag: letters, digits, '-' and '_', as the engine names its dictionaries; other
    // texts (a path, an empty text) are left out.
    std::vector<UString> kept;
    // Filters while keeping the caller's order, and drops repeats. The input "en-US", "a/b",
    // "en-US" and an empty text leaves a single "en-US". If nothing is left the list becomes
    // empty; the former languages are not kept.
    for (const UString& language : languages)
    {
        const std::string_view tag = language.view();
        const bool isTag = !tag.empty() && tag.size() <= 32 &&
                           std::all_of(tag.begin(), tag.end(),
                                       [](char c)
                                       {
                                           // The ranges are written out so that only ASCII letters
                                           // and digits pass; std::isalnum would depend on the
                                           // current locale.
                                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                                  (c >= '0' && c <= '9') || c == '-' || c == '_';
                                       });
        if (isTag && std::find(kept.begin(), kept.end(), language) == kept.end())
            kept.push_back(language);
    }
    nu->m_spellCheckLanguages = std::move(kept);
    ConfigureSpellCheckInBrowser();
}

std::vector<UString> Editor::GetSpellCheckLanguages() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_spellCheckLanguages : std::vector<UString>();
}

// The checker stays the caller's: only its address is stored and nothing here deletes it, so it
// must remain valid until it is replaced or set to null. Without a checker the context menu gets
// no spelling items.
void Editor::SetSpellChecker(IWYSIWYGSpellChecker* checker)
{
    if (UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU())
        nu->m_spellChecker = checker;
}

IWYSIWYGSpellChecker* Editor::GetSpellChecker() const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu ? nu->m_spellChecker : nullptr;
}

void Editor::ConfigureSpellCheckInBrowser()
{
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (!browser)
        return;
    // The engine's languages are the browser's for every page it shows: a block that does not
    // check spelling leaves them as they are, and its page is told not to check.
    const bool check = GetSpellCheck();
    if (check)
        browser->SetSpellCheckLanguages(GetSpellCheckLanguages());
    // Sent for both answers, so that turning the check off reaches a page that was checking
    // before.
    WYSIWYGHtmlService::ConfigureSpellCheck(browser, check);
}

void Editor::ReplaceSpellingWord(const UString& word, const UString& replacement)
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::ReplaceSpellingWord(browser, word, replacement);
}

// The word is ignored in this block only and for as long as its non-undoable state lives. The
// checker is not told, so another block still offers corrections for the same word.
void Editor::IgnoreSpellingWord(const UString& word)
{
    UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    if (nu && !word.empty())
        nu->m_ignoredSpellingWords.insert(word.str());
}

bool Editor::IsSpellingWordIgnored(const UString& word) const
{
    const UICompWYSIWYGTextEditor_NU* nu = Get_UICompWYSIWYGTextEditor_NU();
    return nu && nu->m_ignoredSpellingWords.count(word.str()) != 0;
}

// Handed to the host's checker, which is what sets it apart from IgnoreSpellingWord. Without a
// checker, or for an empty word, nothing happens.
void Editor::AddSpellingWordToDictionary(const UString& word)
{
    if (IWYSIWYGSpellChecker* checker = GetSpellChecker(); checker && !word.empty())
        checker->AddToDictionary(word);
}

// Adds nothing, not even the separator, unless there is a checker, checking is on, and the word is
// neither ignored nor correct. The ignore and add-to-dictionary items appear even if there are no
// suggestions. The caller has already made sure that the menu is not null.
void Editor::AddSpellingItems(Gateway::MFW::IMenu* menu, const WYSIWYGContextMenuData& data)
{
    IWYSIWYGSpellChecker* checker = GetSpellChecker();
    const UString& word = data.GetSpellingWord();
    // A word is a few letters: a longer report is no word the page found, and is not looked up.
    constexpr std::size_t kLongestWord = 128;
    if (!checker || !GetSpellCheck() || word.empty() || word.view().size() > kLongestWord ||
        IsSpellingWordIgnored(word))
        return;
    const std::vector<UString> languages = GetSpellCheckLanguages();
    if (checker->IsCorrect(word, languages))
        return;
    constexpr std::size_t kMostSuggestions = 5;
    std::vector<UString> suggestions = checker->Suggest(word, languages, kMostSuggestions);
    // The limit passed to Suggest is a request to the host's checker; cutting here keeps the menu
    // at five even if more come back.
    if (suggestions.size() > kMostSuggestions)
        suggestions.resize(kMostSuggestions);
    // An empty suggestion or the word itself would give an item that corrects nothing. These are
    // skipped after the cut, so the menu can show fewer than five.
    for (const UString& suggestion : suggestions)
        if (!suggestion.empty() && suggestion != word)
            menu->AddAction(std::make_unique<WYSIWYGSpellingSuggestionAction>(this, data, suggestion));
    menu->AddAction(std::make_unique<WYSIWYGIgnoreWordAction>(this, data));
    menu->AddAction(std::make_unique<WYSIWYGAddToDictionaryAction>(this, data));
    menu->AddSeparator();
}

void Editor::UpdateDisplay()
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::UpdateDisplay(browser);
}

// The answer is true with or without a browser, so it does not tell whether the page applied the
// fraction.
bool Editor::ApplyFraction(Annot::FractionType type)
{
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::ApplyFraction(browser, type);
    return true;
}

// Needs the host's generator, because the page is given markup made from the lines. There is no
// plain-text fallback as in UpdateHtmlFromApplicationText: without a generator nothing is
// inserted.
void Editor::InsertAtCursorPosition(const std::vector<UString>& lines)
{
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (browser && m_htmlGenerator)
        WYSIWYGHtmlService::InsertAtCursorPosition(browser, m_htmlGenerator->GetHtmlApplicationText(lines));
}

// Sends the lines as the generator's JSON and not as HTML, unlike the insertion at the cursor and
// PasteHtml. It also does nothing without a generator.
void Editor::InsertAroundCursorPosition(const std::vector<UString>& lines)
{
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (browser && m_htmlGenerator)
        WYSIWYGHtmlService::InsertAroundCursorPosition(browser,
                                                       m_htmlGenerator->GetJsonFromApplicationText(lines));
}

void Editor::PasteHtml(const std::vector<UString>& lines)
{
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (browser && m_htmlGenerator)
        WYSIWYGHtmlService::PasteHtml(browser, m_htmlGenerator->GetHtmlApplicationText(lines));
}

// Stored first, so the options survive a missing browser or a reload: the PageReloaded event calls
// this again with the stored copy.
void Editor::SetTextFormatOptions(const TextFormatOptions& options)
{
    SetTextFormatOptionsInternal(options);
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::SetTextFormatOptions(browser, options);
}

// Null when the child has no dialog data, so a caller must test the result. A missing child is
// reported by the assertion as well.
void* Editor::GetNativeWindow() const
{
    if (!WYSIWYG_ALWAYS(m_webApp != nullptr))
        return nullptr;
    DLG_cb_data_s* dialogData = m_webApp->ask_dialog_data();
    return dialogData ? MT_ask_item_native_window(dialogData, m_webApp->GetBrowserDialogItemIndex())
                      : nullptr;
}

} // namespace Vosk::AnnotUI

namespace Vosk::AnnotUI
{

// --- lifecycle -----------------------------------------------------------------------------

namespace
{

// Zoom key shared by blocks that edit an existing object; in other cases the key is the
// component's own sid, so the two do not share a zoom level.
constexpr const char* kEditZoomKey = "WYSIWYGTextEditor_Edit";
constexpr int kResetZoomLevel = 11;
// Appended to the component's sid, so a sid of text0 gives text0->WYSIWYG_TEXT_ITEM as the macro
// identifier.
constexpr const char* kMacroIdentifierSuffix = "->WYSIWYG_TEXT_ITEM";
constexpr const char* kFallbackMacroIdentifier = "WYSIWYG_TEXT_ITEM";
constexpr int kGwifBaseWidth = 55;

} // namespace

// Brings the page up, and the order counts. The observer is added, the HTML made and the services
// registered before the page is shown, so they are in place when it starts to run. The macro
// handler comes last and records the text the block starts with. Without a browser only the layout
// and zoom steps run.
void Editor::dialog_post_constructor(DLG_cb_data_s* data)
{
    UICOMP_widget::dialog_post_constructor(data);
    ConfigureForGwifLayout();
    HandleZoom();
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (!browser)
        return;
    browser->AddObserver(this);
    UpdateHtmlFromApplicationText();
    RegisterWebServices();
    WYSIWYGHtmlService::ShowHtmlPage(m_webApp);
    // Text of a new object is selected so that typing replaces it; when an existing object is
    // edited the selection is left alone.
    if (!IsInEdit())
        SelectAll();
    InitMacroHandler();
}

// Only the single-line styles are adjusted, and only if the browser's item lies within a gwif. If
// the child, its dialog data or the component is missing, the base width stays as it is.
void Editor::ConfigureForGwifLayout()
{
    if (!m_webApp || (GetPresentationStyle() != KeyIn && GetPresentationStyle() != Wide))
        return;
    DLG_cb_data_s* data = m_webApp->ask_dialog_data();
    if (!data)
        return;
    MT_component_p_t component = MT_ask_component(data, m_webApp->GetBrowserDialogItemIndex());
    if (!component || !MT_component_is_within_gwif(component))
        return;
    if (DLG_cb_data_s* dialog = MT_ask_component_dialog_data(component))
        MT_change_base_width(dialog, 0, kGwifBaseWidth);
}

void Editor::HandleZoom()
{
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (!browser)
        return;
    // Editing an existing object always starts at the natural size; a new one keeps what the user
    // chose for this component, unless a reset was asked for.
    const bool editing = IsInEdit();
    const bool reset = editing || m_resetZoom;
    // The key is chosen before the level is set, so that a reset applies to this key and not to
    // the one used before.
    browser->SetZoomKey(editing ? UString(kEditZoomKey) : GetSidOfComp());
    if (!reset)
        return;
    browser->SetZoomLevel(kResetZoomLevel);
    // A reset request is good for one bring-up. The flag is cleared after use, so the next one for
    // a new object keeps the zoom the user chose.
    SetResetZoom(false);
}

// Creates the block's two services and registers them with the host control instance of the web
// application. If any link in the chain to that instance is missing it returns early and leaves
// existing services alone.
void Editor::RegisterWebServices()
{
    if (!m_webApp)
        return;
    // A copy for this call only: the view keeps the web application.
    const std::shared_ptr<PDM::HostInterop::WebApp> webApp = m_webApp->GetWebApp();
    PDM::HostInterop::HostControlInstance* control = webApp ? webApp->GetHostControlInstance() : nullptr;
    BrowserInterop::Infrastructure::Services::HostControlInstance* instance =
        control ? control->GetHostControlInstance() : nullptr;
    if (!instance)
        return;
    // A second bring-up replaces the services of the first.
    SetWYSIWYGTextEditorWebService(nullptr);
    SetWebEventService(nullptr);

    auto service = std::make_unique<WYSIWYGTextEditorWebService>(this);
    // The instance is given a plain pointer and the block keeps the ownership. Moving the
    // unique_ptr afterwards does not move the object, so the registered address stays good until
    // the service is replaced or torn down.
    instance->RegisterService(service.get());
    SetWYSIWYGTextEditorWebService(std::move(service));
    if (UITools::IWebBrowser* browser = GetViewBrowser())
    {
        auto events = std::make_unique<UITools::WebEventService>(
            browser, this, WYSIWYGServiceNames::WebEventServiceName().str());
        instance->RegisterService(events.get());
        SetWebEventService(std::move(events));
    }
}

void Editor::PopulateHtmlTemporary()
{
    UpdateHtmlFromApplicationText();
    // Select everything only when the edit state says for sure that a new object is created.
    bool selectAll = false;
    if (const UIFW::Command* command = ask_command())
    {
        const UIFW::CommandComponent* component = command->ask_component();
        if (WYSIWYG_ALWAYS(component != nullptr))
            if (const UIFW::EditState* state = component->ask_edit_state())
                selectAll = !state->IsEditing();
    }
    // Without a command or an edit state selectAll stays false, whereas the IsInEdit test in
    // dialog_post_constructor takes the same unknown case for a new object.
    SetBodyInnerHtml(GetHtmlString(), selectAll);
}

void Editor::keyboard_focus(bool focus)
{
    UICOMP_widget::keyboard_focus(focus);
    implement_keyboard_focus(focus);
}

void Editor::implement_keyboard_focus(bool focus)
{
    SetFocus(focus);
}

// When focus arrives, the dialog's focus moves to the browser's item before the page is told to
// focus. When it leaves, only the page is told; committing the text is the task of LoseFocus.
void Editor::SetFocus(bool focus)
{
    if (!m_webApp)
        return;
    if (focus)
        if (DLG_cb_data_s* data = m_webApp->ask_dialog_data())
            mtSetFocusToItem(data, m_webApp->GetBrowserDialogItemIndex());
    if (UITools::IWebBrowser* browser = GetViewBrowser())
        WYSIWYGHtmlService::SetFocus(browser, focus);
}

void Editor::keyboard_focus_notify(OM::Object* object, bool focus)
{
    UICOMP_widget::keyboard_focus_notify(object, focus);
    implement_keyboard_focus_notify(object, focus);
}

void Editor::implement_keyboard_focus_notify(OM::Object* object, bool focus)
{
    // Only the web-app child counts here; a notification about another object is ignored and not
    // passed on to the parent.
    if (!object || object != static_cast<OM::Object*>(m_webApp))
        return;
    if (focus)
        SetFocus(true);
    else
        LoseFocus();
    // The parent is told about this block and not about the child, which is internal to it. On
    // leaving, this comes after the commit, so the parent finds the committed text up to date.
    if (UICOMP* parent = ask_parent())
        parent->keyboard_focus_notify(this, focus);
}

void Editor::LoseFocus()
{
    // Leaving the page is the one moment the user's edit becomes the committed text. An input
    // method's open composition is committed only after the focus moved (by the page's blur, or by
    // the engine delivering the input method's commit late): the page reports that text after the
    // commit here, but before the blur command completes, so the commit is repeated then.
    UITools::IWebBrowser* browser = m_webApp ? GetViewBrowser() : nullptr;
    if (browser)
    {
        // The blur may complete after the block is gone. The weak pointer expires together with
        // m_lifetime, and the callback tests it before reading m_isChanged, because this is no
        // longer valid by then.
        const std::weak_ptr<const bool> alive = m_lifetime;
        WYSIWYGHtmlService::SetFocus(browser, false,
                                     [this, alive]
                                     {
                                         if (alive.lock() && m_isChanged)
                                             CommitText();
                                     });
    }
    // Runs at once and does not wait for the page, so the edits reported so far are committed by
    // the time this method returns.
    CommitText();
}

void Editor::on_hijack()
{
    UICOMP_widget::on_hijack();
    // Making the HTML reads the builder's value again through GetApplicationText, so the page is
    // then sent the text the builder holds now.
    UpdateHtmlFromApplicationText();
    PopulateHtmlToBrowser();
}

void Editor::OnWebBrowserEvent(UITools::WebBrowserEvents::Event* evt)
{
    if (!WYSIWYG_NEVER(evt == nullptr))
        return;
    switch (evt->GetType())
    {
    case UITools::WebBrowserEvents::PopupMenu:
        // The block's own menu comes through the web event service.
        if (auto* popup = dynamic_cast<UITools::WebBrowserEvents::PopupMenuEvent*>(evt))
            popup->BlockDefaultMenu();
        break;
    case UITools::WebBrowserEvents::PageReloaded:
        // A reloaded page has lost the settings it was sent, so the stored options are applied
        // again.
        SetTextFormatOptions(GetTextFormatOptions());
        break;
    case UITools::WebBrowserEvents::Closing:
        // The browser itself is going away, so the web application is removed with it;
        // implement_destroy passes false and only detaches the observer.
        DoCleanup(true);
        break;
    default:
        break;
    }
}

void Editor::OnCreateContextMenu(Gateway::MFW::IMenu* menu, const UString& /*menuType*/,
                                 const UString& contextId)
{
    if (!WYSIWYG_NEVER(menu == nullptr))
        return;
    // The context id is the page's record of what was clicked. It is read once, and the same data
    // goes to the spelling items, the host's source and the standard actions.
    const WYSIWYGContextMenuData data(contextId);
    RecordContextMenuForMacro(data);
    // A misspelled word's corrections come first, then the host's items, set apart from the
    // standard ones.
    AddSpellingItems(menu, data);
    if (m_contextMenuSource)
    {
        m_contextMenuSource->GetContextMenu(this, data, menu);
        menu->AddSeparator();
    }
    menu->AddAction(std::make_unique<WYSIWYGUndoAction>(this, data));
    menu->AddAction(std::make_unique<WYSIWYGRedoAction>(this, data));
    menu->AddSeparator();
    menu->AddAction(std::make_unique<WYSIWYGCutAction>(this, data));
    menu->AddAction(std::make_unique<WYSIWYGCopyAction>(this, data));
    menu->AddAction(std::make_unique<WYSIWYGPasteAction>(this, data));
    menu->AddAction(std::make_unique<WYSIWYGDeleteAction>(this, data));
    menu->AddSeparator();
    menu->AddAction(std::make_unique<WYSIWYGSelectAllAction>(this, data));
}

void Editor::RecordContextMenuForMacro(const WYSIWYGContextMenuData& data)
{
    WYSIWYGTextMacroHandler* handler = GetMacroHandler();
    if (!handler)
        return;
    // Only the class name of the clicked element is handed to the journal; the rest of the page's
    // record is not.
    handler->OnContextMenuCreated(data.GetHtmlElementData().GetClassName());
}

void Editor::OnGetBalloontipData(UITools::IToolTip* tooltip, const UString& /*tooltipType*/,
                                 const UString& contextId)
{
    // Without a source there is nothing to fill, and the page's record is not read.
    if (m_balloonToolTipSource && tooltip)
        m_balloonToolTipSource->GetTooltip(WYSIWYGHtmlElementData(contextId), tooltip);
}

// Takes the component's sid when identifiers by component are wanted, otherwise the dialog's
// identifier for the block's browser item. If neither gives a text, the fixed fallback is used, so
// the result is not empty. The handler is registered under this text and removed by it, so two
// blocks need different ones.
UString Editor::GetMacroIdentifier() const
{
    UString identifier;
    const UITools::Macro::Settings* settings = UITools::Macro::GetSettings();
    if ((settings && settings->UseComponentIdentifiers()) ||
        UIAutotestTools::GetUntaggedMTItemTrackingState())
        identifier = GetSidOfComp() + kMacroIdentifierSuffix;
    else if (DLG_cb_data_s* data = ask_dialog_data())
        // The block's own item: with several blocks in a dialog, item 0 would give them all one
        // identifier, and the journal would hand every block's records to the last one registered.
        identifier = MT_ask_macro_identifier(data, m_webApp ? m_webApp->GetBrowserDialogItemIndex() : 0);
    return identifier.empty() ? UString(kFallbackMacroIdentifier) : identifier;
}

void Editor::InitMacroHandler()
{
    UITools::WebInterfaceCustomMacro* macro = UITools::WebInterfaceCustomMacro::GetCustomMacro();
    // A second bring-up replaces the handler of the first.
    if (WYSIWYGTextMacroHandler* old = GetMacroHandler())
    {
        // Unregistered before it is destroyed, because the macro registry was given only a plain
        // pointer to it.
        if (macro)
            macro->RemoveMacroHandler(old->GetIdentifier());
        SetMacroHandler(nullptr);
    }
    SetMacroHandler(std::make_unique<WYSIWYGTextMacroHandler>(GetMacroIdentifier(), *this));
    WYSIWYGTextMacroHandler* handler = GetMacroHandler();
    // Without a registry the handler still exists in the block, and SetApplicationText goes on
    // recording into it; it is just not registered.
    if (!macro || !handler)
        return;
    macro->SetMacroHandler(handler->GetIdentifier(), handler);
    handler->RecordApplicationText(GetApplicationText());
}

// Detaches the block from the browser and, if asked, removes the web application too. Without a
// child or a browser there is nothing to detach from.
void Editor::DoCleanup(bool removeWebApp)
{
    if (!m_webApp)
        return;
    UITools::IWebBrowser* browser = GetViewBrowser();
    if (!browser)
        return;
    browser->RemoveObserver(this);
    if (!removeWebApp)
        return;
    // This shared pointer keeps the web application alive after the manager has dropped it, so the
    // control instance can still be destroyed through it.
    if (const std::shared_ptr<PDM::HostInterop::WebApp> webApp = m_webApp->GetWebApp())
    {
        PDM::HostInterop::WebAppManager::GetInstance()->RemoveWebApp(webApp);
        webApp->DestroyHostControlInstanceForBrowser(browser);
    }
}

// Releases the services, the observer and the macro handler. It is reached from cascade_destroy
// and again from the destructor; by the second time the services and the handler are null. The
// handler is unregistered by its identifier before it is deleted, as the identifier is read from
// it.
void Editor::implement_destroy()
{
    SetWYSIWYGTextEditorWebService(nullptr);
    SetWebEventService(nullptr);
    DoCleanup(false);
    if (WYSIWYGTextMacroHandler* handler = GetMacroHandler())
    {
        if (UITools::WebInterfaceCustomMacro* macro = UITools::WebInterfaceCustomMacro::GetCustomMacro())
            macro->RemoveMacroHandler(handler->GetIdentifier());
        SetMacroHandler(nullptr);
    }
}

// The block's own teardown runs before the parent's, because DoCleanup still needs the child
// component to reach its browser.
void Editor::cascade_destroy()
{
    implement_destroy();
    UICOMP_widget::cascade_destroy();
}

void Editor::destroy()
{
    cascade_destroy();
}

} // namespace Vosk::AnnotUI
