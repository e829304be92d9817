// The reference host's extension interfaces.
#include "wysiwyg_reference/ReferenceHost.hxx"

#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

namespace wysiwyg_reference
{
namespace
{

using Vosk::UString;
using Vosk::AnnotUI::WYSIWYGHtmlElementData;

// Makes a copy that shares nothing with the editor's lines. PrepareForCopy and PrepareForPaste
// count on this, as they overwrite those same lines while still using the copy.
Lines ToLines(const Vosk::AnnotUI::ApplicationTextLines& lines)
{
    Lines out;
    out.reserve(lines.size());
    for (const UString& l : lines)
        out.push_back(l.str());
    return out;
}

void Assign(Vosk::AnnotUI::ApplicationTextLines& into, const Lines& lines)
{
    into.clear();
    for (const std::string& l : lines)
        into.emplace_back(l);
}

// The page hands over fraction parts as it shows them: placeholders dropped, no-break spaces as spaces.
std::string FromPage(std::string_view text)
{
    // Both patterns are compared as UTF-8 bytes, three for U+200B and two for U+00A0; bytes of
    // other characters are copied one by one. Near the end substr returns fewer bytes and the
    // comparison simply fails. A "1", U+200B, U+00A0 and "2" come out as "1 2".
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        if (text.substr(i, 3) == "\u200B")
            i += 3;
        else if (text.substr(i, 2) == "\u00A0")
        {
            out += ' ';
            i += 2;
        }
        else
            out += text[i++];
    }
    return out;
}

} // namespace

Lettering LetteringOf(const Vosk::AnnotUI::TextFormatOptions& options)
{
    Lettering l;
    l.fontName = options.fontName.str();
    l.colorId = options.colorId;
    // fontStyle 1 is bold, 2 is italic and 3 is both; any other value leaves both off.
    l.bold = options.fontStyle == 1 || options.fontStyle == 3;
    l.italic = options.fontStyle == 2 || options.fontStyle == 3;
    return l;
}

// Fills one Node and lets AtomHtml write it. A selected fraction takes precedence over numerator
// and denominator: its parts stay and only the style changes, so "<%stacked:1|4>" keeps 1 and 4 in
// the requested style. An empty result means an unknown type, a selection that is not a fraction,
// or an empty part.
std::string FractionHtml(Vosk::Annot::FractionType type, std::string_view numerator,
                         std::string_view denominator, std::string_view selectedFraction,
                         const Lettering& lettering)
{
    const FractionStyleInfo* style = FindFractionStyle(type);
    if (!style)
        return {};
    Node fraction;
    fraction.kind = Node::Kind::Fraction;
    fraction.style = style;
    if (!selectedFraction.empty())
    {
        const std::optional<Node> old = ParseAtom(selectedFraction);
        if (!old || old->kind != Node::Kind::Fraction)
            return {};
        fraction.text = old->text;
        fraction.value = old->value;
    }
    else
    {
        fraction.text = FromPage(numerator);
        fraction.value = FromPage(denominator);
    }
    if (fraction.text.empty() || fraction.value.empty())
        return {};
    return AtomHtml(fraction, lettering);
}

// Returns a copy of the element whose data text, name and inner HTML are all rebuilt from one
// updated node, so that the three agree. The reference keeps its name and only the value changes.
// nullopt means the data text is not a reference.
std::optional<WYSIWYGHtmlElementData> RewriteReference(const WYSIWYGHtmlElementData& element,
                                                       std::string_view value)
{
    const std::optional<Node> old = ParseAtom(element.GetDataText().str());
    if (!old || old->kind != Node::Kind::Reference)
        return std::nullopt;
    Node updated = *old;
    updated.value = std::string(value);
    WYSIWYGHtmlElementData data = element;
    data.SetDataText(WriteAtom(updated));
    data.SetDataName(updated.text);
    // The element's content is what AtomHtml puts inside the element.
    const std::string html = AtomHtml(updated);
    // The first ">" ends the opening tag only because AtomHtml escapes ">" in attribute values; a
    // raw one there would cut the content in the wrong place. The closing tag is searched from the
    // back, so the last one counts.
    const std::size_t open = html.find('>');
    const std::size_t close = html.rfind("</non-editable>");
    data.SetInnerHtml(html.substr(open + 1, close - open - 1));
    return data;
}

EditReferenceAction::EditReferenceAction(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor,
                                         const Vosk::AnnotUI::WYSIWYGContextMenuData& data, Prompt prompt)
    : WYSIWYGBaseAction(editor, data), m_prompt(std::move(prompt))
{
}

// Also the guard for PerformActionInternal, which afterwards reads the reference and calls
// m_prompt without checking either again.
bool EditReferenceAction::CanExecute() const
{
    const std::optional<Node> ref = ParseAtom(GetContextMenuData().GetHtmlElementData().GetDataText().str());
    return m_prompt && GetWYSIWYGTextEditor() && ref && ref->kind == Node::Kind::Reference;
}

// Asks for a value, rewrites the element and stores it in the context menu data. requestUpdate
// turns true only after the new element is stored; a cancelled or failed run leaves the data as
// they were.
bool EditReferenceAction::PerformActionInternal(bool& requestUpdate)
{
    requestUpdate = false;
    if (!CanExecute())
        return false;
    const WYSIWYGHtmlElementData element = GetContextMenuData().GetHtmlElementData();
    const std::optional<Node> ref = ParseAtom(element.GetDataText().str());
    // nullopt means cancelled, while an empty string is an answer: the reference is then written
    // without a value.
    const std::optional<std::string> value = m_prompt(ref->text, ref->value);
    if (!value)
        return false;
    const std::optional<WYSIWYGHtmlElementData> rewritten = RewriteReference(element, *value);
    if (!rewritten)
        return false;
    GetContextMenuData().SetHtmlElementData(*rewritten);
    requestUpdate = true;
    return true;
}

void ReferenceHost::AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
{
    // What a screen reader calls the editor, unless the dialog gave it a label of its own.
    if (editor.GetAccessibleName().empty())
        editor.SetAccessibleName("Annotation text");
    // One object fills all eight roles, so what one callback records is there for the others:
    // m_state, and the copied text that links PrepareForCopy with PrepareForPaste.
    // AttachedInterfaces lists the same roles by hand and has to be kept in step.
    editor.SetHtmlGenerator(this);
    editor.SetCursorPositionObserver(this);
    editor.SetBalloonToolTipSource(this);
    editor.SetApplicationTextValidator(this);
    editor.SetClipboardTextProcessor(this);
    editor.SetMouseUpEventObserver(this);
    editor.SetFractionProcessor(this);
    editor.SetContextMenuSource(this);
}

std::vector<std::string> ReferenceHost::AttachedInterfaces()
{
    return {"IWYSIWYGHtmlGenerator",          "IWYSIWYGCursorPositionObserver",
            "IWYSIWYGBalloonToolTipSource",   "IWYSIWYGApplicationTextValidator",
            "IWYSIWYGClipboardTextProcessor", "IWYSIWYGMouseUpEventObserver",
            "IWYSIWYGFractionProcessor",      "IWYSIWYGContextMenuSource"};
}

UString ReferenceHost::GetBodyInnerHtml(const TextLines& lines) const
{
    return BodyHtml(ToLines(lines));
}

UString ReferenceHost::GetJsonFromApplicationText(const TextLines& lines) const
{
    return FormatSpecification(ToLines(lines));
}

UString ReferenceHost::GetHtmlApplicationText(const TextLines& lines) const
{
    return FragmentHtml(ToLines(lines));
}

// svg is written only when the result is true. Symbols and fractions have drawings; other atoms,
// references among them, give false.
bool ReferenceHost::GetSvgFromApplicationText(const UString& /*refTextType*/, const UString& dataText,
                                              const Vosk::AnnotUI::TextFormatOptions& options,
                                              UString& svg) const
{
    // The markup says what the element is; the page's element kind adds nothing to it.
    const std::optional<Node> atom = ParseAtom(dataText.str());
    if (!atom)
        return false;
    const Lettering lettering = LetteringOf(options);
    if (atom->kind == Node::Kind::Symbol)
    {
        // The dereference relies on ParseAtom making a Symbol node only for a code that FindSymbol
        // knows; GetTooltip relies on the same.
        svg = SymbolSvg(*FindSymbol(atom->text), lettering);
        return true;
    }
    if (atom->kind == Node::Kind::Fraction)
    {
        svg = FractionSvg(*atom->style, atom->text, atom->value, lettering);
        return true;
    }
    return false;
}

void ReferenceHost::NotifyTextFormatting(const Vosk::AnnotUI::TextFormatOptions& options)
{
    m_state.format = options;
    m_state.formatKnown = true;
    Changed();
}

void ReferenceHost::NotifyFractionState(Vosk::Annot::FractionType /*type*/, bool state)
{
    m_state.fractionAvailable = state;
    Changed();
}

void ReferenceHost::GetTooltip(const WYSIWYGHtmlElementData& element, Vosk::UITools::IToolTip* tooltip) const
{
    if (!tooltip)
        return;
    const std::optional<Node> atom = ParseAtom(element.GetDataText().str());
    if (!atom)
        return;
    switch (atom->kind)
    {
    case Node::Kind::Reference:
        tooltip->SetTitle("Reference " + atom->text);
        tooltip->SetMessage(atom->value);
        break;
    case Node::Kind::Symbol:
        tooltip->SetTitle(std::string(FindSymbol(atom->text)->name));
        tooltip->SetMessage(WriteAtom(*atom));
        break;
    case Node::Kind::Fraction:
        tooltip->SetTitle("Fraction, " + std::string(atom->style->name));
        tooltip->SetMessage(atom->text + " / " + atom->value);
        break;
    default:
        break;
    }
}

void ReferenceHost::GetContextMenu(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor,
                                   const Vosk::AnnotUI::WYSIWYGContextMenuData& data,
                                   Vosk::Gateway::MFW::IMenu* menu) const
{
    if (!menu || !editor)
        return;
    const std::optional<Node> atom = ParseAtom(data.GetHtmlElementData().GetDataText().str());
    if (atom && atom->kind == Node::Kind::Reference)
        menu->AddAction(std::make_unique<EditReferenceAction>(editor, data, referencePrompt));
}

bool ReferenceHost::IsValidText(const TextLines& lines) const
{
    return Parse(ToLines(lines)).ok();
}

bool ReferenceHost::IsSupportedText(const TextLines& lines) const
{
    const Lines l = ToLines(lines);
    // Stricter than IsValidText: text can parse and still hold something that cannot be used.
    // Explain makes the same two checks in the same order, so its reason fits the refusal given
    // here.
    return Parse(l).ok() && !FindUnsupported(l);
}

std::optional<ParseError> ReferenceHost::Explain(const Lines& lines)
{
    ParseResult parsed = Parse(lines);
    if (!parsed.ok())
        return parsed.error;
    return FindUnsupported(lines);
}

UString ReferenceHost::GetFractionHtml(const Vosk::AnnotUI::WYSIWYGFractionData& data) const
{
    return FractionHtml(data.GetType(), data.GetNumerator().view(), data.GetDenominator().view(),
                        data.GetFractionString().view(), LetteringOf(data.GetTextFormatOptions()));
}

void ReferenceHost::SetFractionAvailability(bool available)
{
    m_state.fractionAvailable = available;
    Changed();
}

void ReferenceHost::NotifySelectedFraction(const UString& fraction)
{
    m_state.selectedFraction = fraction.str();
    Changed();
}

void ReferenceHost::PrepareForCopy(TextLines& lines) const
{
    // Other programs get the text as a reader sees it; a paste here of that same text brings the
    // markup back.
    const Lines markup = ToLines(lines);
    const ParseResult parsed = Parse(markup);
    if (!parsed.ok())
        return;
    // Markup and plain form are stored as a pair: PrepareForPaste compares with the one and
    // restores the other. Copying "<b>x</b>" hands out "x", and pasting "x" gives "<b>x</b>"
    // again.
    m_copiedMarkup = markup;
    m_copiedPlain = PlainText(parsed.nodes);
    Assign(lines, m_copiedPlain);
}

void ReferenceHost::PrepareForPaste(TextLines& lines) const
{
    const Lines text = ToLines(lines);
    // An empty m_copiedPlain means nothing was copied yet. All lines are compared by content, so
    // text that differs by one character is treated as foreign.
    if (!m_copiedPlain.empty() && text == m_copiedPlain)
    {
        Assign(lines, m_copiedMarkup);
        return;
    }
    // Text from elsewhere is literal text, made into text the host can letter.
    Lines escaped;
    std::size_t tabs = 0, dropped = 0;
    for (const std::string& l : text)
    {
        // MakeHoldable comes before EscapeText so that it judges the characters as pasted, without
        // the escape characters of the markup. Once escaped, a pasted "<b>" is three characters of
        // text and does not start bold.
        const HoldableText holdable = MakeHoldable(l);
        tabs += holdable.tabs;
        dropped += holdable.dropped;
        escaped.push_back(EscapeText(holdable.text));
    }
    Assign(lines, escaped);
    // Called after lines hold the result, and only when something was replaced or left out.
    // Restored markup has returned earlier and reports nothing.
    if (onPasteChanged && (tabs > 0 || dropped > 0))
        onPasteChanged(PasteChanges(tabs, dropped));
}

std::string ReferenceHost::PasteChanges(std::size_t tabs, std::size_t dropped)
{
    // Two tabs and one dropped character give "2 tabs pasted as spaces; 1 character that cannot be
    // lettered left out". Two zeros give an empty string.
    std::string what;
    if (tabs > 0)
        what = tabs == 1 ? "1 tab pasted as a space" : std::to_string(tabs) + " tabs pasted as spaces";
    if (dropped > 0)
        what += (what.empty() ? "" : "; ") +
                (dropped == 1 ? std::string("1 character that cannot be lettered left out")
                              : std::to_string(dropped) + " characters that cannot be lettered left out");
    return what;
}

void ReferenceHost::OnWYSIWYGMouseUpEvent(const Vosk::AnnotUI::WYSIWYGMouseUpEventData& data)
{
    m_state.rangeSelected = data.IsRangeSelected();
    ++m_state.mouseUps;
    Changed();
}

// The methods that write m_state call this last, so the listener gets the complete new state.
// Without a listener the state is still kept.
void ReferenceHost::Changed()
{
    if (onStateChanged)
        onStateChanged(m_state);
}

} // namespace wysiwyg_reference
