#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"

#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"

#include <nlohmann/json.hpp>
#include <string>

namespace Vosk::AnnotUI
{

namespace
{

constexpr std::string_view kResource = "main/00-ServiceNames.js";

struct Names
{
    std::string hosting;
    std::string webEvent;
    std::string version;
};

// The resource holds "var wysiwygServiceNames = { ...JSON... };": the object is read as JSON.
Names ReadNames()
{
    Names names;
    const std::string_view text = PageResources::Find(kResource);
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (!WYSIWYG_ALWAYS_TEXT(open != std::string_view::npos && close != std::string_view::npos &&
                                 open < close,
                             "the service names resource holds an object"))
        return names;
    const nlohmann::json object =
        nlohmann::json::parse(text.substr(open, close - open + 1), nullptr, /*allow_exceptions=*/false);
    const auto text_of = [&](const char* key) -> std::string
    {
        const auto it = object.is_object() ? object.find(key) : object.end();
        return (it != object.end() && it->is_string()) ? it->get<std::string>() : std::string();
    };
    const std::string prefix = text_of("Prefix");
    const std::string editorSuffix = text_of("EditorServiceSuffix");
    const std::string webEventSuffix = text_of("WebEventServiceSuffix");
    names.version = text_of("Version");
    if (!WYSIWYG_ALWAYS_TEXT(!prefix.empty() && !editorSuffix.empty() && !webEventSuffix.empty() &&
                                 !names.version.empty(),
                             "the service names resource names both services and their version"))
        return names;
    names.hosting = prefix + editorSuffix;
    names.webEvent = prefix + webEventSuffix;
    return names;
}

const Names& TheNames()
{
    static const Names names = ReadNames();
    return names;
}

} // namespace

UString WYSIWYGServiceNames::HostingServiceName()
{
    return UString(TheNames().hosting);
}

UString WYSIWYGServiceNames::WebEventServiceName()
{
    return UString(TheNames().webEvent);
}

UString WYSIWYGServiceNames::Version()
{
    return UString(TheNames().version);
}

} // namespace Vosk::AnnotUI
