// Cost of one "OnKeystroke" message on the native side as the text grows: the hosting service reads
// the envelope, the keystroke handler reads the client data (the lines and the body's HTML) and puts
// the lines into the block's uncommitted text. The message is built as the page builds it: the
// client data as JSON text inside the envelope's JSON.

#include "vosk/OM.hxx"
#include "vosk/UIFW.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"
#include "wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorWebService.hxx"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace
{

using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

std::string KeystrokeMessage(int lines)
{
    nlohmann::json mbd = nlohmann::json::array();
    std::string html;
    for (int i = 0; i < lines; ++i)
    {
        const std::string line = std::to_string(i + 1) + ". Größe Ø 12,5 mm \"café\" & Bohrung 😀 Seite A";
        mbd.push_back(line);
        html += std::to_string(i + 1) + ". Größe Ø 12,5 mm \"café\" &amp; Bohrung 😀 Seite A<br>";
    }
    const nlohmann::json clientData = {{"MbdJsonText", mbd},
                                       {"BodyInnerHtml", html},
                                       {"TextFormat",
                                        {{"overline", false},
                                         {"underline", 0},
                                         {"strikethrough", 0},
                                         {"superscript", false},
                                         {"subscript", false},
                                         {"bold", false},
                                         {"italic", false},
                                         {"fontName", "DejaVu Sans"},
                                         {"fontSizeScale", 1.0},
                                         {"fontColor", 216}}}};
    return nlohmann::json{{"EventType", "OnKeystroke"}, {"EventData", clientData.dump()}}.dump();
}

void KeystrokeMessage(benchmark::State& state)
{
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Editor* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    editor->set_dialog(&dialog);
    editor->bind_to_builder(&builder, "Text");
    Vosk::Property::EnumValue multiline("PresentationStyle", 0, Editor::Multiline, {});
    editor->set_property(&multiline);
    Vosk::AnnotUI::WYSIWYGTextEditorWebService service(editor);
    const std::string message = KeystrokeMessage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        service.DoInvokeEvent(nullptr, nullptr, message);
    if (editor->GetUncommittedApplicationText().size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the message did not reach the block's uncommitted text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * message.size()));
    state.SetComplexityN(state.range(0));
    Vosk::OM::OM_delete_object(editor);
}
BENCHMARK(KeystrokeMessage)->Arg(1)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

} // namespace
