// Feeds arbitrary context-menu and tooltip requests to a live block through the host's web event
// service, and picks every item of each menu built.
//
// Input: one selector character, then the request's record (its ContextID). 'b' sends it as a
// tooltip request, anything else as a context-menu request; an uppercase selector puts text on the
// clipboard first. The block has a view with a recording browser, a tooltip source and a
// context-menu source whose item rewrites the element from the record it was given, with an
// additional copy for each character of its class name (at most three), and spelling on with a
// checker that takes a word holding "x" as misspelled and offers corrections with quotes, markup
// characters and more of them than the menu takes. Every menu must hold at most five corrections,
// "Ignore" and "Add to dictionary" first (or no spelling items), then the host's item and the
// standard items in their order; every script the page was asked to run is completed, and macro
// playback must be resumed exactly as often as it was paused.

#include "FuzzSupport.hxx"
#include "vosk/Clipboard.hxx"
#include "vosk/Error.hxx"
#include "vosk/Interop.hxx"
#include "vosk/Macro.hxx"
#include "vosk/Menu.hxx"
#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_IWYSIWYGSpellChecker.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGBaseAction.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGContextMenuData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGHtmlElementData.hxx"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using Vosk::UString;
using namespace Vosk::AnnotUI;

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Rewrites the element under the menu from what the page said of it.
class RewriteAction : public WYSIWYGBaseAction
{
public:
    RewriteAction(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data)
        : WYSIWYGBaseAction(editor, data)
    {
    }
    const char* GetLabel() const override { return "Rewrite"; }

private:
    bool PerformActionInternal(bool& requestUpdate) override
    {
        WYSIWYGHtmlElementData element = GetContextMenuData().GetHtmlElementData();
        element.AddHtmlElementStyle({element.GetDataName(), element.GetInnerHtml()});
        const std::size_t copies = std::min<std::size_t>(element.GetClassName().length(), 3);
        WYSIWYGHtmlElementData result = element;
        for (std::size_t i = 0; i < copies; ++i)
            result.AddAdditionalHtmlElement(element);
        GetContextMenuData().SetHtmlElementData(result);
        requestUpdate = true;
        return true;
    }
};

class Sources : public IWYSIWYGContextMenuSource, public IWYSIWYGBalloonToolTipSource, public Vosk::OM::Object
{
public:
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void GetContextMenu(UICompWYSIWYGTextEditor* editor, const WYSIWYGContextMenuData& data,
                        Vosk::Gateway::MFW::IMenu* menu) const override
    {
        menu->AddAction(std::make_unique<RewriteAction>(editor, data));
    }
    void GetTooltip(const WYSIWYGHtmlElementData& element, Vosk::UITools::IToolTip* tooltip) const override
    {
        tooltip->SetTitle(element.GetClassName());
        tooltip->SetMessage(element.GetDataText() + element.GetDataName() + element.GetInnerHtml());
    }
};

class Checker : public IWYSIWYGSpellChecker
{
public:
    bool IsCorrect(const UString& word, const std::vector<UString>&) override
    {
        return word.view().find('x') == std::string_view::npos;
    }
    std::vector<UString> Suggest(const UString& word, const std::vector<UString>&, std::size_t) override
    {
        std::vector<UString> out;
        for (const char* around : {"'", "\"", "<b>", "$", "\\", "\n", ""})
            out.emplace_back(std::string(around) + word.str() + around);
        return out;
    }
    void AddToDictionary(const UString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char selector = static_cast<char>(data[0]);
    const std::string record(reinterpret_cast<const char*>(data) + 1, size - 1);
    CLIPBOARD_write_text(CLIPBOARD_TEXT_FORMAT, selector >= 'A' && selector <= 'Z' ? "x" : "", true);

    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::UITools::RecordingWebBrowser browser;
    Sources sources;
    UICompWYSIWYGTextEditor* editor = &wysiwyg_fuzz::NewBlock(dialog, builder, browser);
    editor->SetContextMenuSource(&sources);
    editor->SetBalloonToolTipSource(&sources);
    Checker checker;
    editor->SetSpellChecker(&checker);
    editor->SetSpellCheckLanguages({UString("en-US")});
    editor->SetSpellCheck(true);
    browser.CompleteAll();
    browser.ClearScripts();
    Vosk::Macro::ResetPlaybackCounts();

    std::vector<std::shared_ptr<Vosk::Gateway::MFW::Menu>> menus;
    Vosk::UITools::WebEventService::SetPresenter(
        {[&menus](Vosk::UITools::IWebBrowser*, std::shared_ptr<Vosk::Gateway::MFW::Menu> menu,
                  const Vosk::UITools::WebEventService::ContextMenuRequest&)
         { menus.push_back(std::move(menu)); },
         nullptr});
    {
        Vosk::UITools::WebEventService service(&browser, editor, "fuzz.webevent");
        const bool tooltip = selector == 'b' || selector == 'B';
        nlohmann::json request{{"ContextID", record}, {"ShowBalloon", true}, {"DelayTime", 200}};
        const nlohmann::json envelope{{"EventType", tooltip ? "balloontip" : "contextmenu"},
                                      {"EventData", request}};
        // Records that are not UTF-8 reach the block as the page's JSON would carry them: replaced.
        service.DoInvokeEvent(nullptr, nullptr,
                              envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    Vosk::UITools::WebEventService::SetPresenter({});

    for (const auto& menu : menus)
    {
        std::vector<std::string> labels;
        for (const auto& item : menu->Items())
            labels.push_back(item ? item->GetLabel() : "-");
        const auto host = std::find(labels.begin(), labels.end(), "Rewrite");
        Require(host != labels.end(), "the menu holds the host's item");
        const std::vector<std::string> spelling(labels.begin(), host);
        Require(spelling.empty() || (spelling.size() >= 3 && spelling.size() <= 8 &&
                                     std::vector<std::string>(spelling.end() - 3, spelling.end()) ==
                                         std::vector<std::string>({"Ignore", "Add to dictionary", "-"})),
                "the spelling items come first: at most five corrections, Ignore, Add to dictionary");
        Require(std::vector<std::string>(host, labels.end()) ==
                    std::vector<std::string>({"Rewrite", "-", "Undo", "Redo", "-", "Cut", "Copy", "Paste",
                                              "Delete", "-", "Select All"}),
                "then the host's item and the standard items in order");
        for (const auto& item : menu->Items())
            if (item)
            {
                const std::size_t before = browser.Scripts().size();
                item->Execute();
                Require(browser.Scripts().size() <= before + 1, "an item sends at most one command");
            }
    }
    menus.clear();

    browser.CompleteAll();
    Require(Vosk::Macro::PlaybackPauseDepth() == 0, "every paused playback was resumed");
    Require(Vosk::Macro::PlaybackPauseCount() == static_cast<int>(browser.Scripts().size()),
            "one pause per command");

    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
    Vosk::Error::ClearReportedAssertions();
    Vosk::Error::ClearLogLines();
    UIFW_ask_uifw()->ClearShownErrors();
    return 0;
}
