/*
 * Draws a window's picture only once its pages have caught up. A script in each page raises a flag
 * from a nested animation frame callback, the wait loop polls that flag with further scripts, and
 * then grabs are repeated until two in a row match. The waits run the event loop, so other events
 * are handled while the caller is held here.
 */
#include "SettledPicture.hxx"

#include "vosk/qt/QtHostServices.hxx"
#include "vosk/qt/QtWebBrowser.hxx"

#include <QImage>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

namespace wysiwyg_host
{

namespace
{

// Milliseconds for each browser, not for the whole call: three pages that never draw cost 15
// seconds.
constexpr std::int64_t kFramesBound = 5000;
constexpr std::int64_t kPause = 100;
// With the pause this allows 20 x 100 ms, about 2 seconds, for a window that keeps changing.
constexpr int kGrabs = 20;

// Lets the event loop run for the pause (the engine's frames arrive as events).
void Pause()
{
    Vosk::QtHost::RunEventsUntil([] { return false; }, kPause);
}

} // namespace

QPixmap SettledPicture(QWidget* window, const std::vector<Vosk::QtHost::QtWebBrowser*>& browsers)
{
    // Each page marks its second animation frame from now, and is asked until it has.
    const Vosk::UString mark("(function () { window.wysiwygPictureFrames = false;"
                             " requestAnimationFrame(function () { requestAnimationFrame(function () {"
                             " window.wysiwygPictureFrames = true; }); }); return 'asked'; })()");
    const Vosk::UString ask("String(window.wysiwygPictureFrames === true)");
    for (Vosk::QtHost::QtWebBrowser* browser : browsers)
    {
        if (!browser)
            continue;
        // Shared with the callback, since an answer can come after the bound has passed and this
        // turn of the loop is over.
        auto drawn = std::make_shared<bool>(false);
        auto answered = std::make_shared<bool>(true);
        browser->ExecuteScriptAsync(mark, [](const Vosk::UString&) {});
        Vosk::QtHost::RunEventsUntil(
            [&]
            {
                if (*drawn)
                    return true;
                // One question at a time: the next goes out only after the last was answered, so
                // polling does not pile up scripts.
                if (*answered)
                {
                    *answered = false;
                    browser->ExecuteScriptAsync(ask,
                                                [drawn, answered](const Vosk::UString& value)
                                                {
                                                    *drawn = value.str() == "true";
                                                    *answered = true;
                                                });
                }
                return false;
            },
            kFramesBound);
    }
    QPixmap picture = window->grab();
    for (int i = 0; i < kGrabs; ++i)
    {
        Pause();
        QPixmap next = window->grab();
        const bool alike = next.toImage() == picture.toImage();
        picture = next;
        if (alike)
            break;
    }
    return picture;
}

} // namespace wysiwyg_host
