// A native demonstration of the editor block without a browser: builds a dialog with one block
// bound to a builder property, sets application text, simulates nothing else, and prints what the
// block and the builder hold. Usage: wysiwyg-demo [LINE...]

#include "vosk/OM.hxx"
#include "vosk/UIFW.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <iostream>
#include <vector>

using Vosk::UString;
using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

int main(int argc, char** argv)
{
    std::vector<UString> lines;
    for (int i = 1; i < argc; ++i)
        lines.emplace_back(argv[i]);
    if (lines.empty())
        lines = {"NOTE: ALL DIMENSIONS IN MM"};

    Vosk::UIFW::Dialog dialog;
    Vosk::UIFW::Builder builder;
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    if (!editor)
    {
        std::cerr << "wysiwyg-demo: the editor class is not registered\n";
        return 1;
    }
    editor->set_dialog(&dialog);
    editor->bind_to_builder(&builder, "Text");
    editor->init(&builder);
    editor->SetApplicationText(lines);

    std::cout << "application text:\n";
    for (const UString& line : editor->GetApplicationText())
        std::cout << "  " << line << '\n';
    std::cout << "page body HTML: " << editor->GetHtmlString() << '\n';
    const auto value = builder.GetProperty("Text");
    std::cout << "builder property \"Text\": "
              << (value && value->GetUtfString() ? value->GetUtfString()->str() : "") << '\n';

    editor->destroy();
    Vosk::OM::OM_delete_object(editor);
    return 0;
}
