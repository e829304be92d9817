#pragma once
// Helpers shared by the tests on the real browser: running the Qt event loop until something holds,
// and running a script in the page to its completion.

#include "vosk/UString.hxx"
#include "vosk/WebBrowser.hxx"
#include "vosk/qt/QtHostServices.hxx"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace wysiwyg_e2e
{

// Runs the event loop until the condition holds; false when it still does not after a generous
// bound (which only guards against hanging, it measures nothing).
inline bool WaitFor(const std::function<bool()>& condition)
{
    return Vosk::QtHost::RunEventsUntil(condition, 60000);
}

// Runs the script in the page and answers its result once the completion has come.
inline Vosk::UString RunScript(Vosk::UITools::IWebBrowser& browser, const std::string& script)
{
    const std::optional<Vosk::UString> result = Vosk::QtHost::RunScriptAndWait(browser, script, 60000);
    EXPECT_TRUE(result.has_value()) << script;
    return result.value_or(Vosk::UString());
}

} // namespace wysiwyg_e2e
