#pragma once
// Real mouse input for the shell: presses, releases and moves at points of the page, delivered as
// Qt mouse events to the widget of the view that takes the mouse (the engine's render widget).

#include <QPointF>
#include <Qt>

class QWebEngineView;

namespace wysiwyg_host
{

enum class MouseAction
{
    Down,
    Up,
    Move,
    Click
};

// The point is in the page's CSS pixels (as client rectangles give them); the view's zoom is
// applied. A move carries the buttons held since their press.
void SendMouse(QWebEngineView* view, MouseAction action, QPointF pagePoint, Qt::MouseButton button);

// Presses the left button at from, moves to to in steps, and releases it there: a selection drag.
void Drag(QWebEngineView* view, QPointF from, QPointF to);

} // namespace wysiwyg_host
