#pragma once
// The extension interfaces through which the host application lends the editor its knowledge of
// annotation markup. Every interface is optional; the editor block holds each by a borrowed
// pointer and never owns it. An operation the implementing class does not override raises host
// error 580203 ("Attempt to invoke abstract method ...") when called.

#include "vosk/Annot.hxx"
#include "vosk/OM.hxx"
#include "vosk/UString.hxx"
#include "wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx"

#include <vector>

namespace Vosk::Gateway::MFW
{
class IMenu;
}
namespace Vosk::UITools
{
class IToolTip;
}

namespace Vosk::AnnotUI
{

class UICompWYSIWYGTextEditor;
class WYSIWYGFractionData;
class WYSIWYGMouseUpEventData;
class WYSIWYGHtmlElementData;
class WYSIWYGContextMenuData;

// The error code raised by the default operations.
inline constexpr int kAbstractMethodErrorCode = 580203;

using ApplicationTextLines = std::vector<UString>;

class IWYSIWYGHtmlGenerator : public OM::IBaseOMInterface
{
public:
    // The page body HTML for the lines.
    virtual UString GetBodyInnerHtml(const ApplicationTextLines& lines) const;
    // The format specification (JSON) of the element to wrap around the page's selection.
    virtual UString GetJsonFromApplicationText(const ApplicationTextLines& lines) const;
    // HTML to insert at the cursor or to paste. Paste and the insertion calls need it: a block without
    // an HTML generator (the bare block) pastes nothing and says nothing, whatever the clipboard holds.
    virtual UString GetHtmlApplicationText(const ApplicationTextLines& lines) const;
    // A drawing redrawn in the format at it: refTextType is the drawing element's type (its
    // "reftexttype" attribute, such as "Symbol" or "Fraction"), dataText its application text (its
    // "data-text" attribute). True and the SVG text in svg when the host could build it.
    virtual bool GetSvgFromApplicationText(const UString& refTextType, const UString& dataText,
                                           const TextFormatOptions& options, UString& svg) const;

protected:
    IWYSIWYGHtmlGenerator() = default;
};

class IWYSIWYGCursorPositionObserver : public OM::IBaseOMInterface
{
public:
    // The format at the page's caret changed (or was reported again).
    virtual void NotifyTextFormatting(const TextFormatOptions& options);
    virtual void NotifyFractionState(Annot::FractionType type, bool state);

protected:
    IWYSIWYGCursorPositionObserver() = default;
};

class IWYSIWYGBalloonToolTipSource : public OM::IBaseOMInterface
{
public:
    // Fills tooltip for the element under the mouse.
    virtual void GetTooltip(const WYSIWYGHtmlElementData& element, UITools::IToolTip* tooltip) const;

protected:
    IWYSIWYGBalloonToolTipSource() = default;
};

class IWYSIWYGContextMenuSource : public OM::IBaseOMInterface
{
public:
    // Adds the host application's items to menu before the editor's standard items.
    virtual void GetContextMenu(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data,
                                Gateway::MFW::IMenu* menu) const;

protected:
    IWYSIWYGContextMenuSource() = default;
};

class IWYSIWYGApplicationTextValidator : public OM::IBaseOMInterface
{
public:
    // False rejects an edit of the text.
    virtual bool IsValidText(const ApplicationTextLines& lines) const;
    // False rejects pasted text.
    virtual bool IsSupportedText(const ApplicationTextLines& lines) const;

protected:
    IWYSIWYGApplicationTextValidator() = default;
};

class IWYSIWYGFractionProcessor : public OM::IBaseOMInterface
{
public:
    // The HTML of a new fraction.
    virtual UString GetFractionHtml(const WYSIWYGFractionData& data) const;
    virtual void SetFractionAvailability(bool available);
    virtual void NotifySelectedFraction(const UString& fraction);

protected:
    IWYSIWYGFractionProcessor() = default;
};

class IWYSIWYGClipboardTextProcessor : public OM::IBaseOMInterface
{
public:
    // Changes, in place, the lines about to be written to the clipboard.
    virtual void PrepareForCopy(ApplicationTextLines& lines) const;
    // Changes, in place, the lines about to be pasted (optional; the pasted HTML itself comes from
    // the HTML generator's GetHtmlApplicationText).
    virtual void PrepareForPaste(ApplicationTextLines& lines) const;

protected:
    IWYSIWYGClipboardTextProcessor() = default;
};

class IWYSIWYGMouseUpEventObserver : public OM::IBaseOMInterface
{
public:
    virtual void OnWYSIWYGMouseUpEvent(const WYSIWYGMouseUpEventData& data);

protected:
    IWYSIWYGMouseUpEventObserver() = default;
};

} // namespace Vosk::AnnotUI
