#pragma once
// A picture of a window with editor pages as a person sees it once the drawing has caught up: the
// engine hands the page's frames to the view on its own schedule, so a window grabbed right after
// the last edit may still show the frame before it (on a loaded machine, a few letters short).

#include <QPixmap>
#include <vector>

class QWidget;

namespace Vosk::QtHost
{
class QtWebBrowser;
}

namespace wysiwyg_host
{

// Waits until every page has drawn two animation frames since the call, then until two grabs of
// the window some time apart are alike, and answers the last grab. The bounds only keep a broken
// page or a busy machine from hanging the caller; the picture is taken then all the same.
QPixmap SettledPicture(QWidget* window, const std::vector<Vosk::QtHost::QtWebBrowser*>& browsers);

} // namespace wysiwyg_host
