#pragma once
// Helpers shared by the tests on the real browser: running the Qt event loop until something holds,
// and running a script in the page to its completion.

#include "vosk/UString.hxx"
#include "vosk/WebBrowser.hxx"
#include "vosk/qt/QtHostServices.hxx"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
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
    bool done = false;
    Vosk::UString result;
    browser.ExecuteScriptAsync(script,
                               [&](const Vosk::UString& r)
                               {
                                   result = r;
                                   done = true;
                               });
    EXPECT_TRUE(WaitFor([&] { return done; })) << script;
    return result;
}

} // namespace wysiwyg_e2e
