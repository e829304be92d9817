/*
 * Cuts the names object out of the script once, joins the prefix with each suffix and keeps the
 * results for the life of the process. The three public methods go through TheNames(), so
 * whichever is called first does the reading. If that reading fails, all three answer empty texts
 * from then on, because it is not repeated.
 */
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGServiceNames.hxx"

#include "vosk/DataContract.hxx"
#include "wysiwygui/no/ind/AnnotUI_Assertions.hxx"
#include "wysiwygui/no/ind/AnnotUI_PageResources.hxx"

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

// The names object of the resource, read through the host's JSON contracts.
struct NamesObject : BrowserInterop::Infrastructure::Interop::DataContract
{
    std::string prefix, editorSuffix, webEventSuffix, version;
    void RegisterFields() override
    {
        RegisterField("Prefix", prefix);
        RegisterField("EditorServiceSuffix", editorSuffix);
        RegisterField("WebEventServiceSuffix", webEventSuffix);
        RegisterField("Version", version);
    }
};

// The resource holds "var wysiwygServiceNames = { ...JSON... };": the object is read as JSON.
Names ReadNames()
{
    Names names;
    const std::string_view text = PageResources::Find(kResource);
    // The first "{" and the last "}" bound the object, so nested braces stay inside and the
    // assignment and semicolon stay out. In "x = {ab};" they are at 4 and 7, and the length 7 - 4
    // + 1 takes "{ab}" with its closing brace.
    const auto open = text.find('{');
    const auto close = text.rfind('}');
    if (!WYSIWYG_ALWAYS_TEXT(open != std::string_view::npos && close != std::string_view::npos &&
                                 open < close,
                             "the service names resource holds an object"))
        return names;
    NamesObject object;
    object.FromJsonString(text.substr(open, close - open + 1));
    // Fields still empty after the reading are caught before anything is joined, so a bare prefix
    // is never given out as a service name.
    if (!WYSIWYG_ALWAYS_TEXT(!object.prefix.empty() && !object.editorSuffix.empty() &&
                                 !object.webEventSuffix.empty() && !object.version.empty(),
                             "the service names resource names both services and their version"))
        return names;
    names.hosting = object.prefix + object.editorSuffix;
    names.webEvent = object.prefix + object.webEventSuffix;
    names.version = object.version;
    return names;
}

const Names& TheNames()
{
    // A function-local static is initialised at the first call, and by one thread only if several
    // arrive together.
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
