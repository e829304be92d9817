#pragma once
// Helpers for the tests that bring an editor block up in the real browser: the block's view and its
// teardown, the same for every such test.

#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "wysiwyg_reference/BlockInDialog.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace wysiwyg_e2e
{

// The block's browser component, the web application that shows the page; null (and a failure)
// otherwise.
inline Vosk::UIComp::HostInterop::UicompWebApp* BlockView(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
{
    Vosk::UIComp::HostInterop::UicompWebApp* view = editor.GetBrowserComponent();
    EXPECT_NE(view, nullptr);
    return view;
}

// A block in the dialog bound to the builder's property, brought up as the hosts do, or null.
inline Vosk::AnnotUI::UICompWYSIWYGTextEditor*
NewBlock(Vosk::UIFW::Dialog& dialog, Vosk::UIFW::Builder& builder, const std::string& property = "Text",
         std::optional<Vosk::AnnotUI::UICompWYSIWYGTextEditor::PresentationStyle> style = std::nullopt,
         std::function<void(Vosk::AnnotUI::UICompWYSIWYGTextEditor&)> prepare = nullptr)
{
    wysiwyg_reference::BlockInDialog setup;
    setup.dialog = &dialog;
    setup.builder = &builder;
    setup.property = property;
    setup.style = style;
    setup.prepare = std::move(prepare);
    return wysiwyg_reference::CreateBlockInDialog(setup);
}

// Closes the browser, then destroys the block, as a dialog does when it goes.
inline void CloseBlock(std::unique_ptr<Vosk::QtHost::QtWebAppHost>& host,
                       Vosk::AnnotUI::UICompWYSIWYGTextEditor*& editor)
{
    if (host)
        host->Close();
    if (editor)
    {
        editor->destroy();
        Vosk::OM::OM_delete_object(editor);
        editor = nullptr;
    }
    host.reset();
}

} // namespace wysiwyg_e2e
