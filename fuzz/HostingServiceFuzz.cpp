// Feeds arbitrary page messages to the hosting service of a live block.
//
// Input: one selector character, then the message text. 'M' or 'm' sends the text as a method
// call, anything else as an event; a lowercase selector puts the block in the multi-line
// presentation. Each input gets a fresh block with a view, a recording browser, a validator and
// observers; afterwards every script the page was asked to run is completed, and the block must
// hold text and have resumed macro playback exactly as often as it paused it.

#include "FuzzSupport.hxx"
#include "vosk/Error.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/Macro.hxx"
#include "vosk/OM.hxx"
#include "vosk/Property.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorWebService.hxx"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using Vosk::UString;
using namespace Vosk::AnnotUI;

class Observers : public IWYSIWYGCursorPositionObserver,
                  public IWYSIWYGApplicationTextValidator,
                  public IWYSIWYGMouseUpEventObserver,
                  public Vosk::UIFWHelper::IKeystrokeObserver,
                  public Vosk::OM::Object
{
public:
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void NotifyTextFormatting(const TextFormatOptions& options) override
    {
        seen += options.fontName.length();
    }
    // Rejects texts with a line "x" so that rejected edits are exercised too.
    bool IsValidText(const ApplicationTextLines& lines) const override
    {
        for (const UString& line : lines)
            if (line == "x")
                return false;
        return true;
    }
    bool IsSupportedText(const ApplicationTextLines&) const override { return true; }
    void OnWYSIWYGMouseUpEvent(const WYSIWYGMouseUpEventData&) override { ++seen; }
    void OnKeystroke(Vosk::UICOMP*) override { ++seen; }
    std::size_t seen = 0;
};

void Require(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char selector = static_cast<char>(data[0]);
    const std::string message(reinterpret_cast<const char*>(data) + 1, size - 1);

    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Vosk::UITools::RecordingWebBrowser browser;
    Observers observers;
    UICompWYSIWYGTextEditor* editor =
        &wysiwyg_fuzz::NewBlock(dialog, builder, browser, selector >= 'a' && selector <= 'z');
    editor->SetCursorPositionObserver(&observers);
    editor->SetApplicationTextValidator(&observers);
    editor->SetMouseUpEventObserver(&observers);
    editor->SetKeystrokeObserver(&observers);
    editor->SetApplicationText(std::vector<UString>{"first", "second"});
    browser.CompleteAll();
    browser.ClearScripts();
    Vosk::Macro::ResetPlaybackCounts();

    {
        WYSIWYGTextEditorWebService service(editor);
        if (selector == 'M' || selector == 'm')
            service.DoInvokeMethod(nullptr, nullptr, message);
        else
            service.DoInvokeEvent(nullptr, nullptr, message);
    }

    browser.CompleteAll();
    Require(Vosk::Macro::PlaybackPauseDepth() == 0, "every paused playback was resumed");
    Require(Vosk::Macro::PlaybackPauseCount() == static_cast<int>(browser.Scripts().size()),
            "one pause per command");
    Require(!editor->GetUncommittedApplicationText().empty(), "the block keeps at least one line");

    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
    Vosk::Error::ClearReportedAssertions();
    Vosk::Error::ClearLogLines();
    UIFW_ask_uifw()->ClearShownErrors();
    Vosk::KWUI::ClearAcceleratorRequests();
    return 0;
}
