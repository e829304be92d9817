// Feeds arbitrary macro journal records to the replay of a live block's macro handler.
//
// Input: records separated by line feeds, handed to ReplayRecord one after another as the host's
// playback does (application text with chunked and out-of-sequence lines, keys, selections, context
// menus, anything else). Each input gets a fresh multi-line block with a view, a recording browser,
// an active journal and a keyboard platform that only notes what it is asked. After each record the
// page's scripts complete, the resume timer falls due and an awaited context menu opens. Afterwards
// playback must not be paused, the block must hold text, and the block's text must come back exactly
// from the records it writes of it.

#include "FuzzSupport.hxx"
#include "vosk/CustomMacro.hxx"
#include "vosk/EVT.hxx"
#include "vosk/Error.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/KeyboardInput.hxx"
#include "vosk/Macro.hxx"
#include "vosk/Menu.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextMacroHandler.hxx"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Vosk::UString;
using namespace Vosk::AnnotUI;
using Vosk::UITools::WebInterfaceCustomMacro;
namespace KI = Vosk::KeyboardInput;

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::size_t g_keysSent = 0;

class NotingBuilder : public KI::IKeyboardInputBuilder
{
public:
    void AddKeyDown(std::uint8_t key) override { m_inputs.push_back({key, 0, 0}); }
    void AddKeyUp(std::uint8_t key) override { m_inputs.push_back({key, 0, KI::kKeyUp}); }
    void AddKeyWithModifiers(std::int32_t keyCode, const std::vector<KI::KeyModifier>& modifiers) override
    {
        for (KI::KeyModifier m : modifiers)
            Require(static_cast<int>(m) >= 0 && static_cast<int>(m) <= 4, "a known modifier");
        Require(modifiers.size() <= 5, "each modifier at most once");
        AddKey(keyCode);
    }
    void AddKey(std::int32_t keyCode) override
    {
        AddKeyDown(static_cast<std::uint8_t>(keyCode & 0xFF));
        AddKeyUp(static_cast<std::uint8_t>(keyCode & 0xFF));
    }
    const std::vector<KI::KeyInput>& GetInputs() const override { return m_inputs; }

private:
    std::vector<KI::KeyInput> m_inputs;
};

class NotingDispatcher : public KI::IInputDispatcher
{
public:
    void Dispatch(void*, const KI::IKeyboardInputBuilder& builder) override
    {
        g_keysSent += builder.GetInputs().size();
    }
};

std::vector<std::string> Records(std::string_view text)
{
    std::vector<std::string> out;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> records =
        Records(std::string_view(reinterpret_cast<const char*>(data), size));

    KI::SetKeyboardInputFactory({[] { return std::make_unique<NotingBuilder>(); },
                                 [] { return std::make_unique<NotingDispatcher>(); }});
    WebInterfaceCustomMacro::SetJournalActive(true);
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::UITools::RecordingWebBrowser browser;
    UICompWYSIWYGTextEditor* editor = &wysiwyg_fuzz::NewBlock(dialog, builder, browser, true);
    editor->SetApplicationText(std::vector<UString>{"first", "second"});
    browser.CompleteAll();
    Vosk::Macro::ResetPlaybackCounts();

    {
        WYSIWYGTextMacroHandler handler("FUZZ", *editor);
        for (const std::string& record : records)
        {
            handler.ReplayRecord(UString(record));
            // What the page and the platform do before the host hands the next record.
            browser.CompleteAll();
            Vosk::EVT::AdvanceManualClock(WYSIWYGTextMacroHandler::kKeyResumeTimeout);
            if (handler.IsContextMenuReplayPending())
                handler.OnContextMenuCreated(record.size() % 2 ? UString(record) : UString());
            Require(Vosk::Macro::PlaybackPauseDepth() == 0, "playback goes on after each record");
        }
    }
    Require(Vosk::Macro::PlaybackPauseCount() == Vosk::Macro::PlaybackResumeCount(),
            "every pause was resumed once");

    // The block's text written as records and read back by a fresh reader gives the same lines.
    const std::vector<UString> text = editor->GetApplicationText();
    Require(!text.empty(), "the block keeps at least one line");
    WebInterfaceCustomMacro::SetJournalActive(true);
    {
        WYSIWYGTextMacroHandler writer("FUZZ", *editor);
        Require(writer.RecordApplicationText(text), "the text is recorded");
    }
    const std::vector<WebInterfaceCustomMacro::Record> written =
        WebInterfaceCustomMacro::GetCustomMacro()->Journal();
    editor->SetApplicationText(std::vector<UString>{"other"});
    {
        WYSIWYGTextMacroHandler reader("FUZZ", *editor);
        for (const auto& r : written)
            Require(reader.ReplayRecord(r.record), "a recorded application text replays");
    }
    Require(editor->GetApplicationText() == text, "the recorded text comes back exactly");
    browser.CompleteAll();

    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
    WebInterfaceCustomMacro::SetJournalActive(false);
    KI::SetKeyboardInputFactory({});
    Vosk::Error::ClearReportedAssertions();
    Vosk::Error::ClearLogLines();
    UIFW_ask_uifw()->ClearShownErrors();
    Vosk::KWUI::ClearAcceleratorRequests();
    return 0;
}
