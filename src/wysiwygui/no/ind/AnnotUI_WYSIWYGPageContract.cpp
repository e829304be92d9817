#include "wysiwygui/no/ind/AnnotUI_WYSIWYGPageContract.hxx"

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace Vosk::AnnotUI
{

namespace
{

using Contract = WYSIWYGPageContract;

constexpr std::string_view kResource = "main/00-Contract.js";

// The resource's keys, in the order of the enumerations.
constexpr std::array<const char*, static_cast<std::size_t>(Contract::Message::Count)> kMessageKeys = {
    "DOMContentLoaded",
    "Keystroke",
    "InsertElementAtCursorPosition",
    "InsertElementAroundText",
    "DataChange",
    "Click",
    "MouseUp",
    "KeyNavigation",
    "ApplySetting",
    "Accelerator",
    "CutCopy",
    "Paste",
    "Fraction",
    "Error",
    "SVGRecreation",
    "MacroRecord",
    "CustomValidation",
    "SandBox"};

constexpr std::array<const char*, static_cast<std::size_t>(Contract::EntryPoint::Count)> kEntryPointKeys = {
    "ApplyFraction",
    "ConfigureMultilinePresentation",
    "ConfigureSinglelinePresentation",
    "SetAccessibleName",
    "Copy",
    "Cut",
    "Delete",
    "Paste",
    "PasteHtml",
    "InsertHtml",
    "InsertElementAroundText",
    "LoadFontFace",
    "SelectNode",
    "ExtendSelectionToEnd",
    "NotifyDataChanged",
    "PrintCustomValidation",
    "ReplayContextMenuMacro",
    "ReplaySelectionMacro",
    "SelectAll",
    "SetFocus",
    "OnWindowFocus",
    "RemoveFocus",
    "OnWindowBlur",
    "ApplySetting",
    "PostUpdateBodyInnerHTML",
    "EnablePrint",
    "UpdateDisplayText",
    "UndoEdit",
    "RedoEdit",
    "DropRejectedEdit",
    "KeepEditHistory",
    "ConfigureEditingKeys",
    "ConfigureSpellCheck",
    "ReplaceSpellingWord"};

constexpr std::array<const char*, static_cast<std::size_t>(Contract::Global::Count)> kGlobalKeys = {
    "ContextMenuElement"};

// One object of the resource: a text for each of the keys it is made with.
template <std::size_t N> struct NameObject : BrowserInterop::Infrastructure::Interop::DataContract
{
    explicit NameObject(const std::array<const char*, N>& keys) : keys(keys) {}
    const std::array<const char*, N>& keys;
    std::array<std::string, N> names;
    void RegisterFields() override
    {
        for (std::size_t i = 0; i < N; ++i)
            RegisterField(keys[i], names[i]);
    }
};

struct ContractObject : BrowserInterop::Infrastructure::Interop::DataContract
{
    NameObject<kMessageKeys.size()> messages{kMessageKeys};
    NameObject<kEntryPointKeys.size()> entryPoints{kEntryPointKeys};
    NameObject<kGlobalKeys.size()> globals{kGlobalKeys};
    void RegisterFields() override
    {
        RegisterField("Messages", messages);
        RegisterField("EntryPoints", entryPoints);
        RegisterField("Globals", globals);
    }
};

struct Names
{
    std::vector<UString> messages, entryPoints, globals;
};

template <std::size_t N> std::vector<UString> Taken(const NameObject<N>& object, const char* what)
{
    std::vector<UString> names;
    for (std::size_t i = 0; i < N; ++i)
    {
        WYSIWYG_ALWAYS_TEXT(!object.names[i].empty(), what);
        names.emplace_back(object.names[i]);
    }
    return names;
}

// The resource holds "var wysiwygContract = { ...JSON... };": the object is read as JSON.
Names ReadNames()
{
    ContractObject object;
    const std::string_view text = PageResources::Find(kResource);
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (WYSIWYG_ALWAYS_TEXT(open != std::string_view::npos && close != std::string_view::npos && open < close,
                            "the page contract resource holds an object"))
        WYSIWYG_ALWAYS_TEXT(object.FromJsonString(text.substr(open, close - open + 1)),
                            "the page contract resource is JSON");
    return {Taken(object.messages, "the page contract declares every message the library handles"),
            Taken(object.entryPoints, "the page contract declares every entry point the commands call"),
            Taken(object.globals, "the page contract declares every global the commands use")};
}

const Names& TheNames()
{
    static const Names names = ReadNames();
    return names;
}

} // namespace

const UString& WYSIWYGPageContract::Name(Message message)
{
    return TheNames().messages.at(static_cast<std::size_t>(message));
}

const UString& WYSIWYGPageContract::Name(EntryPoint entryPoint)
{
    return TheNames().entryPoints.at(static_cast<std::size_t>(entryPoint));
}

const UString& WYSIWYGPageContract::Name(Global global)
{
    return TheNames().globals.at(static_cast<std::size_t>(global));
}

const char* WYSIWYGPageContract::Key(Message message)
{
    return kMessageKeys.at(static_cast<std::size_t>(message));
}

const char* WYSIWYGPageContract::Key(EntryPoint entryPoint)
{
    return kEntryPointKeys.at(static_cast<std::size_t>(entryPoint));
}

const char* WYSIWYGPageContract::Key(Global global)
{
    return kGlobalKeys.at(static_cast<std::size_t>(global));
}

} // namespace Vosk::AnnotUI
