#pragma once
// The pointer as the shell's context-menu and hover commands use it: mouse events sent to the
// browser view's input widget as the window system delivers them.

#include <QPointF>

class QWebEngineView;

namespace wysiwyg_host
{

// Moves the pointer to the page point (CSS pixels from the view's top left, scaled by its zoom).
void MovePointer(QWebEngineView* view, QPointF pagePoint);
// A right click at the page point: the pointer moves there, the right button goes down and up.
void RightClick(QWebEngineView* view, QPointF pagePoint);

} // namespace wysiwyg_host
