#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"

#include "vosk/Interop.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSandBoxService.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGAcceleratorEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGClickEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCustomValidationEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGCutCopyEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGDomContentLoadedEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGErrorEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGKeyNavigationEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGKeystrokeEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMacroRecordingEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPasteEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGSvgRecreationEventHandler.hxx"

#include <string_view>

namespace Vosk::AnnotUI
{

namespace
{

using Creator = std::unique_ptr<WYSIWYGEventHandler> (*)(const UString&, UICompWYSIWYGTextEditor&);

template <class Handler>
std::unique_ptr<WYSIWYGEventHandler> Make(const UString& eventData, UICompWYSIWYGTextEditor& editor)
{
    return std::make_unique<Handler>(eventData, editor);
}

std::unique_ptr<WYSIWYGEventHandler> MakeSandBoxHandler(const UString& eventData,
                                                        UICompWYSIWYGTextEditor& editor);

using Message = WYSIWYGPageContract::Message;

struct EventEntry
{
    Message message; // its text is the page contract's
    Creator create;
};

// Walked top to bottom; the first exact match decides.
constexpr EventEntry kEventTable[] = {
    {Message::DOMContentLoaded, &Make<WYSIWYGDomContentLoadedEventHandler>},
    {Message::Keystroke, &Make<WYSIWYGKeystrokeEventHandler>},
    {Message::InsertElementAtCursorPosition, &Make<WYSIWYGKeystrokeEventHandler>},
    {Message::InsertElementAroundText, &Make<WYSIWYGKeystrokeEventHandler>},
    {Message::DataChange, &Make<WYSIWYGKeystrokeEventHandler>}, // the cut path's own re-dispatch
    {Message::Click, &Make<WYSIWYGClickEventHandler>},
    {Message::MouseUp, &Make<WYSIWYGMouseUpEventHandler>},
    {Message::KeyNavigation, &Make<WYSIWYGKeyNavigationEventHandler>},
    {Message::ApplySetting, &Make<WYSIWYGKeyNavigationEventHandler>},
    {Message::Accelerator, &Make<WYSIWYGAcceleratorEventHandler>},
    {Message::CutCopy, &Make<WYSIWYGCutCopyEventHandler>},
    {Message::Paste, &Make<WYSIWYGPasteEventHandler>},
    {Message::Fraction, &Make<WYSIWYGFractionEventHandler>}, // a method call
    {Message::Error, &Make<WYSIWYGErrorEventHandler>},
    {Message::SVGRecreation, &Make<WYSIWYGSvgRecreationEventHandler>}, // a method call
    {Message::MacroRecord, &Make<WYSIWYGMacroRecordingEventHandler>},
    {Message::CustomValidation, &Make<WYSIWYGCustomValidationEventHandler>},
    {Message::SandBox, &MakeSandBoxHandler},
};

// The service is looked up for every "OnSandBox" event, never kept: the library that registered it
// may end its registration and go away, and the registry then answers the one registered before it
// or none.
std::unique_ptr<WYSIWYGEventHandler> MakeSandBoxHandler(const UString& eventData,
                                                        UICompWYSIWYGTextEditor& editor)
{
    auto* service = static_cast<IWYSIWYGSandBoxService*>(
        System::LibraryCallbackRegistrant::GetInterfaceInternal(IWYSIWYGSandBoxService::InterfaceTypeName));
    return service ? service->CreateEventHandler(eventData, &editor) : nullptr;
}

} // namespace

std::unique_ptr<WYSIWYGEventHandler>
WYSIWYGEventHandlerFactory::CreateEventHandler(const UString& eventName, const UString& eventData,
                                               UICompWYSIWYGTextEditor* editor)
{
    // Every handler works on the block: without one there is nothing a message could change. The
    // library's handlers take it by reference, so that this is the one place that asks.
    if (!editor)
        return nullptr;
    for (const EventEntry& entry : kEventTable)
        if (const UString& name = WYSIWYGPageContract::Name(entry.message);
            !name.empty() && name == eventName)
            return entry.create(eventData, *editor);
    return nullptr;
}

} // namespace Vosk::AnnotUI
