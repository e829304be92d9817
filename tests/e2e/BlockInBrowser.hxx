#pragma once
// Helpers for the tests that bring an editor block up in the real browser: the block's view and its
// teardown, the same for every such test.

#include "vosk/OM.hxx"
#include "vosk/SM.hxx"
#include "vosk/WebAppComponent.hxx"
#include "vosk/qt/QtWebAppHost.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <gtest/gtest.h>
#include <memory>

namespace wysiwyg_e2e
{

// The block's one child, the web application that shows the page; null (and a failure) otherwise.
inline Vosk::UIComp::HostInterop::UicompWebApp* BlockView(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
{
    int count = 0;
    Vosk::UICOMP** children = nullptr;
    editor.ask_children(&count, &children);
    EXPECT_EQ(count, 1);
    auto* view = count == 1 ? dynamic_cast<Vosk::UIComp::HostInterop::UicompWebApp*>(children[0]) : nullptr;
    SM_free(children);
    return view;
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
