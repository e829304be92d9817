// Feeds arbitrary cut/copy payloads (the page's "OnCutCopy" event) to a live block.
//
// Input: one selector byte, then the payload's JSON text. An even selector attaches the reference
// host (generator, validator and clipboard text processor), an odd one nothing. Checks, against an
// independent JSON reader and a second reference host: the clipboard holds exactly the copied lines
// as the processor prepares them, joined by line feeds, or is left alone when they are empty; a copy
// leaves the block's text alone; after a cut the block holds either its text before or the page's
// remaining lines, never anything else, and never loses a line.

#include "FuzzSupport.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/DataContract.hxx"
#include "vosk/SM.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"

#include <nlohmann/json.hpp>

namespace
{

using namespace Vosk::AnnotUI;
using Vosk::UString;
using wysiwyg_fuzz::Require;
using Json = nlohmann::ordered_json;

constexpr const char* kSentinel = "clipboard before the event";

std::string ClipboardText()
{
    TEXT_s* text = CLIPBOARD_get_text(CLIPBOARD_TEXT_FORMAT);
    const std::string out = text ? text : "";
    SM_free(text);
    return out;
}

// The copied lines, whether it is a cut, and the client data's lines (when readable), as an
// independent reader sees the payload.
struct Payload
{
    std::vector<UString> copied;
    bool isCut = false;
    std::optional<std::vector<UString>> remaining;
};

Payload Read(const std::string& text)
{
    Payload p;
    using Vosk::BrowserInterop::Infrastructure::Interop::DataContract;
    if (!DataContract::IsJsonText(text))
        return p;
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return p;
    if (const auto cut = json.find("IsCut"); cut != json.end() && cut->is_boolean())
        p.isCut = cut->get<bool>();
    if (const auto lines = json.find("CopiedMBDText"); lines != json.end() && lines->is_array())
    {
        std::vector<UString> copied;
        bool allTexts = true;
        for (const Json& line : *lines)
        {
            allTexts = allTexts && line.is_string();
            if (allTexts)
                copied.emplace_back(line.get<std::string>());
        }
        if (allTexts)
            p.copied = std::move(copied);
    }
    if (const auto client = json.find("ClientData"); client != json.end() && client->is_string())
    {
        const std::string data = client->get<std::string>();
        if (DataContract::IsJsonText(data))
        {
            const Json clientJson = Json::parse(data, nullptr, false);
            if (clientJson.is_object())
                if (const auto mbd = clientJson.find("MbdJsonText");
                    mbd != clientJson.end() && mbd->is_array())
                {
                    std::vector<UString> lines;
                    for (const Json& line : *mbd)
                        if (line.is_string())
                            lines.emplace_back(line.get<std::string>());
                    if (lines.size() == mbd->size())
                        p.remaining = std::move(lines);
                }
        }
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool attached = data[0] % 2 == 0;
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Payload expected = Read(payload);

    const std::vector<UString> before{"first $$ line", "<b>second</b>"};
    wysiwyg_fuzz::LiveBlock block(before);
    wysiwyg_reference::ReferenceHost host;
    if (attached)
    {
        host.AttachTo(block.Editor());
        block.Editor().SetApplicationTextValidator(&host);
        block.Editor().SetClipboardTextProcessor(&host);
    }
    CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, kSentinel, true);

    const auto handler =
        WYSIWYGEventHandlerFactory::CreateEventHandler("OnCutCopy", payload, &block.Editor());
    Require(handler != nullptr, "the cut/copy event has its handler");
    Require(handler->ProcessEvent(), "a cut or copy is handled");
    block.CompleteScripts();

    std::vector<UString> prepared = expected.copied;
    if (attached)
    {
        const wysiwyg_reference::ReferenceHost second;
        second.PrepareForCopy(prepared);
    }
    std::string joined;
    for (std::size_t i = 0; i < prepared.size(); ++i)
        joined += (i > 0 ? "\n" : "") + prepared[i].str();

    const std::string clipboard = ClipboardText();
    const std::vector<UString> after = block.Editor().GetUncommittedApplicationText();
    Require(!after.empty(), "the block keeps at least one line");
    if (joined.empty())
    {
        Require(clipboard == kSentinel, "nothing copied leaves the clipboard alone", clipboard);
        Require(after == before, "nothing copied changes nothing", payload);
        return 0;
    }
    if (clipboard == kSentinel)
    {
        // Text the clipboard cannot carry is not copied, and a cut of it is not taken.
        Require(joined.find('\0') != std::string::npos, "the copied text reaches the clipboard", joined);
        Require(after == before, "a refused cut leaves the block's text", payload);
        return 0;
    }
    Require(clipboard == joined, "the clipboard holds the copied lines joined by line feeds", clipboard);
    if (!expected.isCut)
        Require(after == before, "a copy leaves the block's text", payload);
    else
        Require(after == before || (expected.remaining && after == *expected.remaining),
                "after a cut the block holds its text or the page's remaining lines", payload);
    return 0;
}
