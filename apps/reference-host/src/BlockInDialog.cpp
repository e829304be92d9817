/*
 * Makes the editor block by class name and takes it through set-up and init, returning null on
 * each failure; the browser component, looked at last, decides whether the caller gets the block.
 */
#include "wysiwyg_reference/BlockInDialog.hxx"

#include "vosk/OM.hxx"
#include "vosk/Property.hxx"

namespace wysiwyg_reference
{

Vosk::AnnotUI::UICompWYSIWYGTextEditor* CreateBlockInDialog(const BlockInDialog& setup)
{
    using Editor = BlockInDialog::Editor;
    if (!setup.dialog || !setup.builder)
        return nullptr;
    auto* editor = dynamic_cast<Editor*>(Vosk::OM::OM_create_object(Editor::kClassName));
    if (!editor)
        return nullptr;
    // The callback runs before the command, id, dialog and builder below are set, so it cannot
    // rely on them.
    if (setup.prepare)
        setup.prepare(*editor);
    if (setup.command)
        editor->set_command(setup.command);
    if (!setup.componentId.empty())
        editor->SetSidOfComp(Vosk::UString(setup.componentId));
    editor->set_dialog(setup.dialog);
    editor->bind_to_builder(setup.builder, Vosk::UString(setup.property));
    editor->init(setup.initFromBuilder ? setup.builder : nullptr);
    if (setup.style)
    {
        editor->set_default_configuration();
        // This value lives only to the end of the block, so the pointer passed on is good just for
        // the call.
        const Vosk::Property::EnumValue style("PresentationStyle", Editor::GetClassIdentifier(), *setup.style,
                                              {"KeyIn", "Wide", "Multiline"});
        editor->set_property(&style);
    }
    if (!editor->GetBrowserComponent())
    {
        editor->destroy();
        Vosk::OM::OM_delete_object(editor);
        return nullptr;
    }
    return editor;
}

} // namespace wysiwyg_reference
