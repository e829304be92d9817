// Feeds arbitrary fraction payloads (the page's "Fraction" call) to a live block.
//
// Input: one selector byte, then the payload's JSON text. An even selector attaches the reference
// host as the block's fraction processor and generator, an odd one attaches nothing. Checks: the
// record reads every key the page sends as an independent JSON reader does; without a processor the
// answer is empty; an insertion answers exactly the processor's HTML, which holds only what the
// reference host writes and reads back as one fraction of the requested style with the page's
// numerator and denominator (or the selected fraction's); a state call answers nothing and tells the
// processor the availability and the selected fraction.

#include "FuzzSupport.hxx"
#include "vosk/DataContract.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGFractionData.hxx"

#include <nlohmann/json.hpp>

namespace
{

using namespace Vosk::AnnotUI;
using wysiwyg_fuzz::Require;
using Json = nlohmann::ordered_json;

// What the page's text becomes in a fraction: placeholders dropped, no-break spaces as spaces.
std::string FromPage(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 3, "\u200B") == 0)
            i += 3;
        else if (text.compare(i, 2, "\u00A0") == 0)
            out += ' ', i += 2;
        else
            out += text[i++];
    }
    return out;
}

// A text key as the record reads it: a string's content, an object's or array's JSON text.
void ExpectText(const Json& json, const char* key, const Vosk::UString& seen)
{
    const auto found = json.find(key);
    if (found == json.end())
        Require(seen.empty(), "a missing text key reads as empty", key);
    else if (found->is_string())
        Require(seen.str() == found->get<std::string>(), "a text key reads as sent", key);
}

void ExpectFlag(const Json& json, const char* key, bool seen)
{
    const auto found = json.find(key);
    const bool expected = found != json.end() && found->is_boolean() ? found->get<bool>() : false;
    Require(seen == expected, "a flag reads as sent, false when missing or not a flag", key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool attached = data[0] % 2 == 0;
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);

    const WYSIWYGFractionData record{Vosk::UString(payload)};
    const WYSIWYGFractionData copy = record;
    Require(copy.GetNumerator() == record.GetNumerator() && copy.GetType() == record.GetType(),
            "a copy is equal");
    if (Vosk::BrowserInterop::Infrastructure::Interop::DataContract::IsJsonText(payload))
    {
        const Json json = Json::parse(payload, nullptr, false);
        if (json.is_object())
        {
            ExpectText(json, "numerator", record.GetNumerator());
            ExpectText(json, "denominator", record.GetDenominator());
            ExpectText(json, "dataText", record.GetFractionString());
            ExpectFlag(json, "isValidSelection", record.IsValidSelection());
            ExpectFlag(json, "isInsertEvent", record.IsInsertEvent());
            const auto type = json.find("type");
            if (type == json.end())
                Require(record.GetType() == 0, "a missing type reads as 0");
            else if (type->is_number_integer() && type->get<std::int64_t>() >= -1000 &&
                     type->get<std::int64_t>() <= 1000)
                Require(static_cast<std::int64_t>(record.GetType()) == type->get<std::int64_t>(),
                        "the type is passed through unchanged");
        }
    }

    wysiwyg_fuzz::LiveBlock block({"1/2 ", "$<x$>"});
    wysiwyg_reference::ReferenceHost host;
    if (attached)
    {
        host.AttachTo(block.Editor());
        block.Editor().SetFractionProcessor(&host);
        // Attaching names the page's text box; what the call sends is counted from here.
        block.ForgetScripts();
    }
    const auto handler = WYSIWYGEventHandlerFactory::CreateEventHandler("Fraction", payload, &block.Editor());
    Require(handler != nullptr, "the fraction call has its handler");
    const std::string answer = handler->ProcessMethod().str();
    block.CompleteScripts();
    Require(block.Browser().Scripts().empty(), "a fraction call runs no script in the page");

    if (!attached || payload.empty())
    {
        Require(answer.empty(), "no answer without a processor or a payload");
        return 0;
    }
    if (!record.IsInsertEvent())
    {
        Require(answer.empty(), "a state call answers nothing");
        Require(host.GetState().fractionAvailable == record.IsValidSelection(),
                "the availability reaches the host");
        Require(host.GetState().selectedFraction == record.GetFractionString().str(),
                "the selected fraction reaches the host");
        return 0;
    }
    Require(answer == host.GetFractionHtml(record).str(), "an insertion answers the processor's HTML");
    if (answer.empty())
        return 0;
    const auto reading = wysiwyg_fuzz::ReadHostHtml(answer, "the fraction's HTML");
    Require(reading.lines.size() == 1 && reading.drawings == 1, "the answer is one drawn fraction", answer);
    const std::optional<wysiwyg_reference::Node> fraction = wysiwyg_reference::ParseAtom(reading.lines[0]);
    Require(fraction && fraction->kind == wysiwyg_reference::Node::Kind::Fraction,
            "the answer reads as a fraction", reading.lines[0]);
    Require(fraction->style->type == record.GetType(), "the fraction has the requested style",
            reading.lines[0]);
    if (record.GetFractionString().empty())
    {
        if (wysiwyg_fuzz::IsCheckableText(record.GetNumerator().view()) &&
            wysiwyg_fuzz::IsCheckableText(record.GetDenominator().view()))
            Require(fraction->text == FromPage(record.GetNumerator().str()) &&
                        fraction->value == FromPage(record.GetDenominator().str()),
                    "the fraction holds the page's numerator and denominator", reading.lines[0]);
    }
    else if (wysiwyg_fuzz::IsCheckableText(record.GetFractionString().view()))
    {
        // A NUL or a character the HTML parser replaces comes back from the HTML as U+FFFD, in a
        // browser as here: such a fraction cannot be compared with the one asked for.
        const auto selected = wysiwyg_reference::ParseAtom(record.GetFractionString().str());
        Require(selected && fraction->text == selected->text && fraction->value == selected->value,
                "a restyled fraction keeps its numerator and denominator", reading.lines[0]);
    }
    return 0;
}
