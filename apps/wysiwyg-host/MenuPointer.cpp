/*
 * Sends synthetic mouse moves and right clicks to a web view, first scaling the page point by the
 * view's zoom and choosing the widget that takes its input; a null view is ignored.
 */
#include "MenuPointer.hxx"

#include <QApplication>
#include <QMouseEvent>
#include <QWebEngineView>

namespace wysiwyg_host
{

namespace
{

// The widget that takes the view's input (the engine's render widget), or the view itself.
QWidget* InputWidget(QWebEngineView* view)
{
    QWidget* proxy = view->focusProxy();
    return proxy ? proxy : view;
}

void Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Widget coordinates grow with the zoom: at a factor of 1.5 the page point (100, 40) becomes (150,
// 60).
QPointF WidgetPoint(QWebEngineView* view, QPointF pagePoint)
{
    return pagePoint * view->zoomFactor();
}

} // namespace

void MovePointer(QWebEngineView* view, QPointF pagePoint)
{
    if (!view)
        return;
    Send(InputWidget(view), QEvent::MouseMove, WidgetPoint(view, pagePoint), Qt::NoButton, Qt::NoButton);
}

void RightClick(QWebEngineView* view, QPointF pagePoint)
{
    if (!view)
        return;
    QWidget* target = InputWidget(view);
    const QPointF at = WidgetPoint(view, pagePoint);
    Send(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Send(target, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    // The held set is already empty here, since Qt's buttons() on a release leaves out the button
    // that caused it.
    Send(target, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

} // namespace wysiwyg_host
