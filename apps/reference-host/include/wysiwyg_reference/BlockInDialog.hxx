#pragma once
// A host's bring-up of the editor block in one of its dialogs, the steps every host takes in this
// order: the block made through the object model, the host's own set-up of it (extensions attached
// before the block has any text), the command, the component id, the dialog, the builder property,
// init (which makes the block's browser component), the default configuration and the presentation
// style. The host then gives the browser component (`GetBrowserComponent()`) its browser and calls
// the dialog's post-constructor, which shows the page.

#include "vosk/UIFW.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <functional>
#include <optional>
#include <string>

namespace wysiwyg_reference
{

struct BlockInDialog
{
    using Editor = Vosk::AnnotUI::UICompWYSIWYGTextEditor;

    Vosk::UIFW::Dialog* dialog = nullptr;   // required, borrowed
    Vosk::UIFW::Builder* builder = nullptr; // required, borrowed
    std::string property = "Text";          // the builder property the block is bound to
    Vosk::UIFW::Command* command = nullptr; // the dialog's command (its edit state), when it has one
    std::string componentId;                // the component id (zoom key, macro identifiers); empty: none
    // Given: the default configuration, then this style. None: neither (the block's own defaults).
    std::optional<Editor::PresentationStyle> style;
    // False: the component tree is made without the builder's binding (init with no builder).
    bool initFromBuilder = true;
    // Runs on the new block before anything else: attach a host's extensions, set its own properties.
    std::function<void(Editor&)> prepare;
};

// The block brought up to the point where its browser component waits for a browser, or null (and no
// block left behind) when the block's class is not registered, the dialog or builder is missing, or
// init made no browser component. The caller owns the block (destroy, then OM_delete_object).
Vosk::AnnotUI::UICompWYSIWYGTextEditor* CreateBlockInDialog(const BlockInDialog& setup);

} // namespace wysiwyg_reference
