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

struct EventEntry
{
    std::string_view name;
    Creator create;
};

// Walked top to bottom; the first exact match decides.
constexpr EventEntry kEventTable[] = {
    {"DOMContentLoaded", &Make<WYSIWYGDomContentLoadedEventHandler>},
    {"OnKeystroke", &Make<WYSIWYGKeystrokeEventHandler>},
    {"OnInsertElementAtCursorPosition", &Make<WYSIWYGKeystrokeEventHandler>},
    {"OnInsertElementAroundText", &Make<WYSIWYGKeystrokeEventHandler>},
    {"OnDataChange", &Make<WYSIWYGKeystrokeEventHandler>}, // the cut path's own re-dispatch
    {"OnClick", &Make<WYSIWYGClickEventHandler>},
    {"OnMouseUp", &Make<WYSIWYGMouseUpEventHandler>},
    {"OnKeyNavigation", &Make<WYSIWYGKeyNavigationEventHandler>},
    {"OnApplySetting", &Make<WYSIWYGKeyNavigationEventHandler>},
    {"OnAccelerator", &Make<WYSIWYGAcceleratorEventHandler>},
    {"OnCutCopy", &Make<WYSIWYGCutCopyEventHandler>},
    {"OnPaste", &Make<WYSIWYGPasteEventHandler>},
    {"Fraction", &Make<WYSIWYGFractionEventHandler>}, // a method call
    {"OnError", &Make<WYSIWYGErrorEventHandler>},
    {"SVGRecreation", &Make<WYSIWYGSvgRecreationEventHandler>}, // a method call
    {"MacroRecord", &Make<WYSIWYGMacroRecordingEventHandler>},
    {"CustomValidation", &Make<WYSIWYGCustomValidationEventHandler>},
    {"OnSandBox", &MakeSandBoxHandler},
};

// The service is looked up for every "OnSandBox" event, never kept: the library that registered it
// may end its registration and go away, and the registry then answers the one registered before it
// or none.
std::unique_ptr<WYSIWYGEventHandler> MakeSandBoxHandler(const UString& eventData,
                                                        UICompWYSIWYGTextEditor& editor)
{
    auto* service = static_cast<IWYSIWYGSandBoxService*>(
        System::LibraryCallbackRegistrant::GetInterfaceInternal(IWYSIWYGSandBoxService::InterfaceTypeName));
    return service ? service->CreateEventHandler(eventData, editor) : nullptr;
}

} // namespace

std::unique_ptr<WYSIWYGEventHandler>
WYSIWYGEventHandlerFactory::CreateEventHandler(const UString& eventName, const UString& eventData,
                                               UICompWYSIWYGTextEditor* editor)
{
    // Every handler works on the block: without one there is nothing a message could change. The
    // handlers take it by reference, so that this is the one place that asks.
    if (!editor)
        return nullptr;
    for (const EventEntry& entry : kEventTable)
        if (entry.name == eventName.view())
            return entry.create(eventData, *editor);
    return nullptr;
}

} // namespace Vosk::AnnotUI
