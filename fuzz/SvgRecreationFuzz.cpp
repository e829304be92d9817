// Feeds arbitrary SVG recreation requests (the page's "SVGRecreation" call) to a live block.
//
// Input: one selector byte, then the request's JSON text. An even selector attaches the reference
// host as the block's generator, an odd one none. Checks: the answer is a JSON object whose
// "svgArray" holds one result per requested drawing, in order (as many as an independent JSON reader
// finds in the request); without a generator every result is an empty drawing not to be used; with
// the reference host a drawing is redrawn exactly when its data-text is one symbol or fraction, the
// new drawing is one SVG holding only what the host writes, lettered in the font of the drawing's
// format and, for a fraction, with its numerator and denominator.

#include "FuzzSupport.hxx"
#include "vosk/DataContract.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandler.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGEventHandlerFactory.hxx"

#include <nlohmann/json.hpp>

namespace
{

using namespace Vosk::AnnotUI;
using wysiwyg_fuzz::Require;
using Json = nlohmann::ordered_json;

// One requested drawing as an independent reader sees it.
struct Item
{
    std::string dataText;
    bool dataTextKnown = true; // false when "dataText" holds something other than a string
    std::string fontName = "Arial";
    bool fontKnown = true;
};

std::vector<Item> RequestItems(const std::string& request)
{
    if (!Vosk::BrowserInterop::Infrastructure::Interop::DataContract::IsJsonText(request))
        return {};
    const Json json = Json::parse(request, nullptr, false);
    if (!json.is_object())
        return {};
    const auto found = json.find("svgRecreationDataVector");
    if (found == json.end() || !found->is_array())
        return {};
    std::vector<Item> items;
    for (const Json& item : *found)
    {
        if (!item.is_object())
            return {};
        Item i;
        if (const auto text = item.find("dataText"); text != item.end())
        {
            i.dataTextKnown = text->is_string();
            if (i.dataTextKnown)
                i.dataText = text->get<std::string>();
        }
        if (const auto format = item.find("textFormat"); format != item.end())
        {
            i.fontKnown = false;
            if (format->is_object())
            {
                const auto font = format->find("fontName");
                i.fontKnown = font == format->end() || font->is_string();
                if (font != format->end() && font->is_string())
                    i.fontName = font->get<std::string>();
            }
        }
        items.push_back(std::move(i));
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool attached = data[0] % 2 == 0;
    const std::string request(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<Item> items = RequestItems(request);

    wysiwyg_fuzz::LiveBlock block({"<#dia>12", "<%stacked:1|2>"});
    wysiwyg_reference::ReferenceHost host;
    if (attached)
    {
        host.AttachTo(block.Editor());
        // Attaching names the page's text box; what the call sends is counted from here.
        block.ForgetScripts();
    }
    const auto handler =
        WYSIWYGEventHandlerFactory::CreateEventHandler("SVGRecreation", request, &block.Editor());
    Require(handler != nullptr, "the recreation call has its handler");
    const std::string answer = handler->ProcessMethod().str();
    block.CompleteScripts();
    Require(block.Browser().Scripts().empty(), "a recreation call runs no script in the page");

    Require(Vosk::BrowserInterop::Infrastructure::Interop::DataContract::IsJsonText(answer),
            "the answer is JSON", answer);
    const Json json = Json::parse(answer, nullptr, false);
    Require(json.is_object() && json.size() == 1 && json.contains("svgArray") && json["svgArray"].is_array(),
            "the answer is an object with the results", answer);
    const Json& results = json["svgArray"];
    Require(results.size() == items.size(), "one result per requested drawing", answer);
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const Json& result = results[i];
        Require(result.is_object() && result.size() == 2 && result["svg"].is_string() &&
                    result["updateSvg"].is_boolean(),
                "a result is a drawing and whether to use it", answer);
        const std::string svg = result["svg"].get<std::string>();
        const bool update = result["updateSvg"].get<bool>();
        if (!attached)
        {
            Require(!update && svg.empty(), "nothing is redrawn without a generator", answer);
            continue;
        }
        if (!items[i].dataTextKnown)
            continue;
        const auto atom = wysiwyg_reference::ParseAtom(items[i].dataText);
        const bool drawn = atom && atom->kind != wysiwyg_reference::Node::Kind::Reference;
        Require(update == drawn, "exactly symbols and fractions are redrawn", items[i].dataText);
        if (!update)
        {
            Require(svg.empty(), "no drawing where none is to be used", answer);
            continue;
        }
        // The page puts the drawing into its non-editable element.
        const auto reading = wysiwyg_fuzz::ReadHostHtml(
            "<non-editable reftexttype=\"Symbol\">" + svg + "</non-editable>", "the redrawn drawing");
        Require(reading.drawings == 1, "a result is one drawing", svg);
        if (items[i].fontKnown && !items[i].fontName.empty() &&
            wysiwyg_fuzz::IsCheckableText(items[i].fontName))
            for (const std::string& font : reading.fontNames)
                Require(font == items[i].fontName, "a drawing is lettered in its format's font", svg);
        if (atom->kind == wysiwyg_reference::Node::Kind::Fraction &&
            wysiwyg_fuzz::IsCheckableText(items[i].dataText) &&
            !wysiwyg_fuzz::HoldsControl(items[i].dataText))
        {
            const bool asLabel = reading.svgTexts == std::vector<std::string>{atom->text + "/" + atom->value};
            Require(asLabel || reading.svgTexts == std::vector<std::string>{atom->text, atom->value},
                    "a fraction's drawing letters its numerator and denominator", svg);
        }
    }
    return 0;
}
