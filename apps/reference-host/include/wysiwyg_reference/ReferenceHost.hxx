#pragma once
// The reference host application's side of the editor block: one object implementing the
// extension interfaces for the annotation markup of docs/markup.md. The application owns it and
// must keep it alive for as long as a block it is attached to.

#include "vosk/Menu.hxx"
#include "vosk/OM.hxx"
#include "wysiwyg_reference/Html.hxx"
#include "wysiwyg_reference/Markup.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorInterfaces.hxx"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vosk::AnnotUI
{
class UICompWYSIWYGTextEditor;
}

namespace wysiwyg_reference
{

using Lines = std::vector<std::string>;

// Lettering of a drawing from the page's text format at the drawing.
Lettering LetteringOf(const Vosk::AnnotUI::TextFormatOptions& options);

// The HTML of a fraction in the given style: from the numerator and denominator the page took from
// the selection (raw page text), or, when `selectedFraction` holds a fraction's markup, that
// fraction in the new style. "" when neither gives a fraction.
std::string FractionHtml(Vosk::Annot::FractionType type, std::string_view numerator,
                         std::string_view denominator, std::string_view selectedFraction,
                         const Lettering& lettering = {});

// The element data that rewrites a reference element to show `value`; nullopt when `element` is not
// a reference.
std::optional<Vosk::AnnotUI::WYSIWYGHtmlElementData>
RewriteReference(const Vosk::AnnotUI::WYSIWYGHtmlElementData& element, std::string_view value);

// The "Edit Reference..." item on a reference element: asks `prompt` for the new value (nullopt:
// cancelled) and has the block rewrite the element under the menu through its update path.
class EditReferenceAction : public Vosk::AnnotUI::WYSIWYGBaseAction
{
public:
    using Prompt =
        std::function<std::optional<std::string>(const std::string& name, const std::string& value)>;
    EditReferenceAction(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor,
                        const Vosk::AnnotUI::WYSIWYGContextMenuData& data, Prompt prompt);
    const char* GetLabel() const override { return "Edit Reference..."; }
    // Enabled on a reference element when there is a prompt to ask.
    bool CanExecute() const override;

private:
    bool PerformActionInternal(bool& requestUpdate) override;

    Prompt m_prompt;
};

class ReferenceHost : public Vosk::AnnotUI::IWYSIWYGHtmlGenerator,
                      public Vosk::AnnotUI::IWYSIWYGCursorPositionObserver,
                      public Vosk::AnnotUI::IWYSIWYGBalloonToolTipSource,
                      public Vosk::AnnotUI::IWYSIWYGContextMenuSource,
                      public Vosk::AnnotUI::IWYSIWYGApplicationTextValidator,
                      public Vosk::AnnotUI::IWYSIWYGFractionProcessor,
                      public Vosk::AnnotUI::IWYSIWYGClipboardTextProcessor,
                      public Vosk::AnnotUI::IWYSIWYGMouseUpEventObserver,
                      public Vosk::OM::Object
{
public:
    using UString = Vosk::UString;
    using TextLines = Vosk::AnnotUI::ApplicationTextLines;

    ReferenceHost() = default;

    // Attaches the interfaces whose records the block provides; AttachedInterfaces names them.
    void AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor);
    static std::vector<std::string> AttachedInterfaces();

    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }

    // IWYSIWYGHtmlGenerator
    UString GetBodyInnerHtml(const TextLines& lines) const override;
    UString GetJsonFromApplicationText(const TextLines& lines) const override;
    UString GetHtmlApplicationText(const TextLines& lines) const override;
    bool GetSvgFromApplicationText(const UString& refTextType, const UString& dataText,
                                   const Vosk::AnnotUI::TextFormatOptions& options,
                                   UString& svg) const override;

    // IWYSIWYGCursorPositionObserver
    void NotifyTextFormatting(const Vosk::AnnotUI::TextFormatOptions& options) override;
    void NotifyFractionState(Vosk::Annot::FractionType type, bool state) override;

    // IWYSIWYGBalloonToolTipSource
    void GetTooltip(const Vosk::AnnotUI::WYSIWYGHtmlElementData& element,
                    Vosk::UITools::IToolTip* tooltip) const override;

    // IWYSIWYGContextMenuSource: "Edit Reference..." on a reference element, nothing elsewhere.
    void GetContextMenu(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor,
                        const Vosk::AnnotUI::WYSIWYGContextMenuData& data,
                        Vosk::Gateway::MFW::IMenu* menu) const override;

    // IWYSIWYGApplicationTextValidator
    bool IsValidText(const TextLines& lines) const override;
    bool IsSupportedText(const TextLines& lines) const override;
    // Why a text is not valid or not supported; nullopt when it is both.
    static std::optional<ParseError> Explain(const Lines& lines);

    // IWYSIWYGFractionProcessor
    // FractionHtml above, drawn in the lettering at the selection.
    UString GetFractionHtml(const Vosk::AnnotUI::WYSIWYGFractionData& data) const override;
    void SetFractionAvailability(bool available) override;
    void NotifySelectedFraction(const UString& fraction) override;

    // IWYSIWYGClipboardTextProcessor
    void PrepareForCopy(TextLines& lines) const override;
    void PrepareForPaste(TextLines& lines) const override;

    // IWYSIWYGMouseUpEventObserver
    void OnWYSIWYGMouseUpEvent(const Vosk::AnnotUI::WYSIWYGMouseUpEventData& data) override;

    // What the application's toolbar follows.
    struct State
    {
        Vosk::AnnotUI::TextFormatOptions format;
        bool formatKnown = false;
        bool fractionAvailable = false;
        std::string selectedFraction;
        bool rangeSelected = false;
        int mouseUps = 0;
    };
    const State& GetState() const { return m_state; }
    // Called after every change of the state.
    std::function<void(const State&)> onStateChanged;
    // Asked for a reference's new value by "Edit Reference..."; without one the item is disabled.
    EditReferenceAction::Prompt referencePrompt;
    // Told what a paste of text from elsewhere changed to make it text the host can letter ("2 tabs
    // pasted as spaces"); not called when nothing changed.
    std::function<void(const std::string&)> onPasteChanged;
    // That message for the counts (MakeHoldable); "" when nothing changed.
    static std::string PasteChanges(std::size_t tabs, std::size_t dropped);

private:
    void Changed();

    State m_state;
    // The last copy: the markup and the plain text written for it.
    mutable Lines m_copiedMarkup;
    mutable Lines m_copiedPlain;
};

} // namespace wysiwyg_reference
