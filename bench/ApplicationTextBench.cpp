// Cost of the block's text operations as the number of lines grows: a set (both copies, the
// builder and the HTML), a commit of an edit, and the same under an open undo mark, where every
// write is logged first.

#include "vosk/OM.hxx"
#include "vosk/UIFW.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

// An editor set up for multiline text outside any window. The destructor's body runs before the
// members go, so the editor is deleted while the dialog and builder it was bound to still exist.
struct BoundEditor
{
    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    Editor* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));

    BoundEditor()
    {
        editor->set_dialog(&dialog);
        editor->bind_to_builder(&builder, "Text");
        Vosk::Property::EnumValue multiline("PresentationStyle", 0, Editor::Multiline, {});
        editor->set_property(&multiline);
    }
    ~BoundEditor() { Vosk::OM::OM_delete_object(editor); }
};

// Lines differ only in their number, so total length grows almost in step with the count.
std::vector<Vosk::UString> MakeLines(int count)
{
    std::vector<Vosk::UString> lines;
    for (int i = 0; i < count; ++i)
        lines.emplace_back("<F2>LINE " + std::to_string(i) + " ALL DIMENSIONS IN MM");
    return lines;
}

void SetApplicationText(benchmark::State& state)
{
    // Set-up stands before the loop and is not timed.
    BoundEditor bound;
    const auto lines = MakeLines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bound.editor->SetApplicationText(lines);
    // Gives the line count as N, from which Complexity() fits the growth.
    state.SetComplexityN(state.range(0));
}
// Multiplying by 8 from 1 to 4096 runs 1, 8, 64, 512 and 4096 lines.
BENCHMARK(SetApplicationText)->RangeMultiplier(8)->Range(1, 4096)->Complexity();

void SetApplicationTextUnderUndo(benchmark::State& state)
{
    BoundEditor bound;
    const auto lines = MakeLines(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // Mark and undo are both inside the timed loop, so the figure includes rolling back, and
        // each pass starts from the same text.
        const auto mark = Vosk::OM::OM_set_undo_mark();
        bound.editor->SetApplicationText(lines);
        Vosk::OM::OM_undo_to_mark(mark);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(SetApplicationTextUnderUndo)->RangeMultiplier(8)->Range(1, 4096)->Complexity();

void GetApplicationTextFromBuilder(benchmark::State& state)
{
    BoundEditor bound;
    // Set once, untimed: the loop only reads, and DoNotOptimize keeps the unused result from being
    // optimised away.
    bound.editor->SetApplicationText(MakeLines(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(bound.editor->GetApplicationText());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(GetApplicationTextFromBuilder)->RangeMultiplier(8)->Range(1, 4096)->Complexity();

} // namespace
