// Default operations of the extension interfaces. A host class that implements an interface but
// not one of its operations gets these: each raises error 580203 naming the operation, the
// interface pointer and the implementing object's class.

#include "vosk/Error.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorInterfaces.hxx"

namespace Vosk::AnnotUI
{

namespace
{

// Gives the extension interfaces their fallback behaviour and registers them with the object
// model. Each default operation expands one macro, which takes the interface and operation names
// from its arguments and asks a helper for the class behind the pointer. The defaults keep no
// state and leave their arguments untouched. Separately, a constant at the end of the file
// registers the interface names during static initialisation, before any explicit call into this
// code.
const char* ImplementingClassName(const OM::IBaseOMInterface* self)
{
    const OM::Object* object = self->GetBaseOMObject();
    // An interface with no object behind it yields an empty string, so the %s in the message still
    // receives a valid pointer.
    return object ? OM::OM_ask_class_name(object->GetClassId()) : "";
}

} // namespace

// This has to be a macro: # turns the arguments into text, and __FILE__ and __LINE__ then point at
// the operation that failed. For IWYSIWYGHtmlGenerator and GetBodyInnerHtml the adjacent literals
// join into "Attempt to invoke abstract method IWYSIWYGHtmlGenerator::GetBodyInnerHtml on &%p of
// class %s". The names are plain text that the compiler does not check against the enclosing
// method, so a rename must change both.
#define WYSIWYG_RAISE_ABSTRACT(interface, operation)                                                         \
    ERROR_raise(__FILE__, __LINE__, kAbstractMethodErrorCode,                                                \
                "Attempt to invoke abstract method " #interface "::" #operation " on &%p of class %s",       \
                static_cast<const void*>(this), ImplementingClassName(this))

UString IWYSIWYGHtmlGenerator::GetBodyInnerHtml(const ApplicationTextLines&) const
{
    // No return statement follows, here or in the other defaults with a result, so they depend on
    // ERROR_raise not coming back; running off the end of a non-void function is undefined
    // behaviour.
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGHtmlGenerator, GetBodyInnerHtml);
}

// The example host's generator overrides GetBodyInnerHtml alone, so this call on it would end
// here.
UString IWYSIWYGHtmlGenerator::GetJsonFromApplicationText(const ApplicationTextLines&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGHtmlGenerator, GetJsonFromApplicationText);
}

UString IWYSIWYGHtmlGenerator::GetHtmlApplicationText(const ApplicationTextLines&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGHtmlGenerator, GetHtmlApplicationText);
}

bool IWYSIWYGHtmlGenerator::GetSvgFromApplicationText(const UString&, const UString&,
                                                      const TextFormatOptions&, UString&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGHtmlGenerator, GetSvgFromApplicationText);
}

void IWYSIWYGCursorPositionObserver::NotifyTextFormatting(const TextFormatOptions&)
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGCursorPositionObserver, NotifyTextFormatting);
}

void IWYSIWYGCursorPositionObserver::NotifyFractionState(Annot::FractionType, bool)
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGCursorPositionObserver, NotifyFractionState);
}

void IWYSIWYGBalloonToolTipSource::GetTooltip(const WYSIWYGHtmlElementData&, UITools::IToolTip*) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGBalloonToolTipSource, GetTooltip);
}

void IWYSIWYGContextMenuSource::GetContextMenu(UICompWYSIWYGTextEditor*, const WYSIWYGContextMenuData&,
                                               Gateway::MFW::IMenu*) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGContextMenuSource, GetContextMenu);
}

bool IWYSIWYGApplicationTextValidator::IsValidText(const ApplicationTextLines&) const
{
    // Raising keeps an unimplemented check distinct from an answer of false, which would read as
    // rejected text.
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGApplicationTextValidator, IsValidText);
}

bool IWYSIWYGApplicationTextValidator::IsSupportedText(const ApplicationTextLines&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGApplicationTextValidator, IsSupportedText);
}

UString IWYSIWYGFractionProcessor::GetFractionHtml(const WYSIWYGFractionData&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGFractionProcessor, GetFractionHtml);
}

// A fraction call that is not an insertion reports both availability and selection, so a processor
// that only implements GetFractionHtml still reaches these defaults.
void IWYSIWYGFractionProcessor::SetFractionAvailability(bool)
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGFractionProcessor, SetFractionAvailability);
}

void IWYSIWYGFractionProcessor::NotifySelectedFraction(const UString&)
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGFractionProcessor, NotifySelectedFraction);
}

void IWYSIWYGClipboardTextProcessor::PrepareForCopy(ApplicationTextLines&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGClipboardTextProcessor, PrepareForCopy);
}

void IWYSIWYGClipboardTextProcessor::PrepareForPaste(ApplicationTextLines&) const
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGClipboardTextProcessor, PrepareForPaste);
}

void IWYSIWYGMouseUpEventObserver::OnWYSIWYGMouseUpEvent(const WYSIWYGMouseUpEventData&)
{
    WYSIWYG_RAISE_ABSTRACT(IWYSIWYGMouseUpEventObserver, OnWYSIWYGMouseUpEvent);
}

#undef WYSIWYG_RAISE_ABSTRACT

} // namespace Vosk::AnnotUI

namespace Vosk::AnnotUI
{

namespace
{

// The interfaces are classes of the object model too: the block's attributes name them, and host
// classes that implement them derive from them.
struct InterfaceSchema
{
    // The name is a string the compiler cannot compare with the C++ class, so renaming or moving
    // an interface means editing it here too.
    OM::ClassRegistrant htmlGenerator{"Vosk::AnnotUI::IWYSIWYGHtmlGenerator", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant cursorPositionObserver{
        "Vosk::AnnotUI::IWYSIWYGCursorPositionObserver", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant fractionProcessor{
        "Vosk::AnnotUI::IWYSIWYGFractionProcessor", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant contextMenuSource{
        "Vosk::AnnotUI::IWYSIWYGContextMenuSource", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant balloonToolTipSource{
        "Vosk::AnnotUI::IWYSIWYGBalloonToolTipSource", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant applicationTextValidator{
        "Vosk::AnnotUI::IWYSIWYGApplicationTextValidator", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant clipboardTextProcessor{
        "Vosk::AnnotUI::IWYSIWYGClipboardTextProcessor", nullptr, {}, nullptr, nullptr};
    OM::ClassRegistrant mouseUpEventObserver{
        "Vosk::AnnotUI::IWYSIWYGMouseUpEventObserver", nullptr, {}, nullptr, nullptr};
};
// Constructing this object performs the registrations, in member order. Nothing refers to it by
// name, yet removing it would drop them all.
const InterfaceSchema g_interfaceSchema;

} // namespace

} // namespace Vosk::AnnotUI
