/*
 * Sets up a block with a view, a recording browser and the web service that takes the page's
 * messages. A test builds a message with ClientData and one of the envelope helpers, passes it to
 * Event or Method, and then looks at the scripts, the shown errors or what the doubles recorded.
 * Start gives the block its first text and wipes the traces of doing so. Because errors,
 * assertions and playback counts are shared by the process, the fixture resets them around each
 * test.
 */
#pragma once
// A block with a view and a recording browser, its hosting service, and recording doubles of the
// host application's observers and validator, for tests of the page's messages.

#include "EditorTestSupport.hxx"
#include "vosk/KWUI.hxx"
#include "vosk/Macro.hxx"
#include "vosk/SM.hxx"
#include "vosk/UIFW.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/WebBrowser.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGMouseUpEventData.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorWebService.hxx"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wysiwyg_test
{

// An HTML generator that answers fixed texts, whatever the lines.
class FixedGenerator : public Vosk::AnnotUI::IWYSIWYGHtmlGenerator, public Vosk::OM::Object
{
public:
    // Both are empty at first, which stands for a generator with nothing to offer. A test may
    // change them between calls, and the next call answers with the new text.
    Vosk::UString html, json;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    Vosk::UString GetBodyInnerHtml(const Vosk::AnnotUI::ApplicationTextLines&) const override { return html; }
    Vosk::UString GetJsonFromApplicationText(const Vosk::AnnotUI::ApplicationTextLines&) const override
    {
        return json;
    }
    // Gives the same text as GetBodyInnerHtml, so a test cannot tell from the answer which of the
    // two was asked.
    Vosk::UString GetHtmlApplicationText(const Vosk::AnnotUI::ApplicationTextLines&) const override
    {
        return html;
    }
};

class RecordingCursorObserver : public Vosk::AnnotUI::IWYSIWYGCursorPositionObserver, public Vosk::OM::Object
{
public:
    // Copies of the options in the order they arrived, so later changes by the sender do not alter
    // the record.
    std::vector<Vosk::AnnotUI::TextFormatOptions> notified;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void NotifyTextFormatting(const Vosk::AnnotUI::TextFormatOptions& options) override
    {
        notified.push_back(options);
    }
};

class RecordingKeystrokeObserver : public Vosk::UIFWHelper::IKeystrokeObserver
{
public:
    // Holds plain pointers, one per keystroke and repeats included; they are meant for comparing
    // with the block.
    std::vector<Vosk::UICOMP*> told;
    void OnKeystroke(Vosk::UICOMP* component) override { told.push_back(component); }
};

// Accepts every text unless it holds the line "bad"; counts what it was asked.
class ScriptedValidator : public Vosk::AnnotUI::IWYSIWYGApplicationTextValidator, public Vosk::OM::Object
{
public:
    // Mutable because the validator's questions are const. Each counter goes up once per call,
    // however many lines are passed.
    mutable int validAsked = 0, supportedAsked = 0;
    // Sets the answer of IsSupportedText for any text; it has no effect on IsValidText.
    bool supported = true;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    bool IsValidText(const Vosk::AnnotUI::ApplicationTextLines& lines) const override
    {
        ++validAsked;
        // The whole line must equal "bad": {"a", "bad"} is refused, while {"bad one"} and an empty
        // list are accepted.
        for (const auto& line : lines)
            if (line == "bad")
                return false;
        return true;
    }
    bool IsSupportedText(const Vosk::AnnotUI::ApplicationTextLines&) const override
    {
        ++supportedAsked;
        return supported;
    }
};

class RecordingMouseUpObserver : public Vosk::AnnotUI::IWYSIWYGMouseUpEventObserver, public Vosk::OM::Object
{
public:
    // Plain copies of the values, because the event data arrives by reference and need not outlast
    // the call.
    struct Seen
    {
        bool selectionChanged, rangeSelected;
        int button, x, y;
        void* window;
    };
    std::vector<Seen> seen;
    Vosk::OM::Object* GetBaseOMObject() override { return this; }
    const Vosk::OM::Object* GetBaseOMObject() const override { return this; }
    void OnWYSIWYGMouseUpEvent(const Vosk::AnnotUI::WYSIWYGMouseUpEventData& data) override
    {
        seen.push_back({data.IsSelectionChanged(), data.IsRangeSelected(), data.GetMouseButton(),
                        data.GetCursorPoint().GetX(), data.GetCursorPoint().GetY(),
                        data.GetWYSIWYGNativeWindow()});
    }
};

// The page's client data for lines, a body HTML and an optional caret format object.
inline std::string ClientData(const std::vector<std::string>& lines, const std::string& html,
                              const std::string& textFormat = "{}")
{
    // Keeps the keys in the order they are added. For the line "a" and the body "a<br>" the result
    // is {"MbdJsonText":["a"],"BodyInnerHtml":"a<br>","TextFormat":{}}.
    nlohmann::ordered_json data;
    data["MbdJsonText"] = lines;
    data["BodyInnerHtml"] = html;
    // Parsed so that the format is nested as an object and not as a quoted string; text that is
    // not valid JSON throws here.
    data["TextFormat"] = nlohmann::ordered_json::parse(textFormat);
    return data.dump();
}

// An envelope whose payload is a string value (most events).
inline std::string Envelope(const std::string& eventType, const std::string& payload)
{
    // The payload is escaped as a string, so {"a":1} is sent as "{\"a\":1}" and the receiver has
    // to parse it a second time.
    return nlohmann::ordered_json{{"EventType", eventType}, {"EventData", payload}}.dump();
}

// An envelope whose payload is the object itself (mouse-up, error, cut/copy).
inline std::string ObjectEnvelope(const std::string& eventType, const std::string& payloadObject)
{
    // Parsing first nests the payload, so {"a":1} stays an object inside the envelope.
    return nlohmann::ordered_json{{"EventType", eventType},
                                  {"EventData", nlohmann::ordered_json::parse(payloadObject)}}
        .dump();
}

class BlockWithBrowserTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Bind();
        editor->init(nullptr);
        view = WebAppOf(*editor);
        ASSERT_NE(view, nullptr);
        // The view exists only after init, so the browser is attached here and sees nothing that
        // init does.
        view->SetWebBrowser(&browser);
        service = std::make_unique<Vosk::AnnotUI::WYSIWYGTextEditorWebService>(editor);
        // Everything from here on clears shared state. It comes last so that nothing left by
        // creating, binding or initialising the block counts in the test.
        Vosk::Macro::ResetPlaybackCounts();
        Vosk::UIFW::SetAvailable(true);
        UIFW_ask_uifw()->ClearShownErrors();
        Vosk::Error::ClearReportedAssertions();
    }
    void TearDown() override
    {
        // The service was given the editor, so it goes first, before the base class deletes the
        // editor.
        service.reset();
        UIFW_ask_uifw()->ClearShownErrors();
        // Availability is shared by the process, so a test that switched it off must not affect
        // the next one.
        Vosk::UIFW::SetAvailable(true);
        Vosk::Macro::ResetPlaybackCounts();
        EditorTest::TearDown();
    }
    void Event(const std::string& json) { service->DoInvokeEvent(nullptr, nullptr, json); }
    std::string Method(const std::string& json) { return service->DoInvokeMethod(nullptr, nullptr, json); }
    // Gives the block committed text and a matching HTML string without a page edit.
    void Start(const std::vector<std::string>& lines)
    {
        Lines l;
        for (const auto& s : lines)
            l.emplace_back(s);
        editor->SetApplicationText(l);
        // Setting the text sends a script of its own, which would otherwise appear in the test's
        // expectations. Pending scripts are then completed, and the playback counts are reset last
        // to drop whatever completion adds.
        browser.ClearScripts();
        browser.CompleteAll();
        Vosk::Macro::ResetPlaybackCounts();
    }
    std::vector<std::string> Scripts() const
    {
        // Converted to standard strings so that a test can compare the whole list at once, which
        // checks order and number as well as text.
        std::vector<std::string> out;
        for (const auto& s : browser.Scripts())
            out.push_back(s.str());
        return out;
    }
    std::vector<std::string> ShownErrors() const
    {
        std::vector<std::string> out;
        for (const auto& e : UIFW_ask_uifw()->ShownErrors())
            out.push_back(e.message.str());
        return out;
    }

    // A member, so it still exists when TearDown deletes the block whose view points to it.
    Vosk::UITools::RecordingWebBrowser browser;
    Vosk::UIComp::HostInterop::UicompWebApp* view = nullptr;
    std::unique_ptr<Vosk::AnnotUI::WYSIWYGTextEditorWebService> service;
};

} // namespace wysiwyg_test
