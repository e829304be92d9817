#include "MouseInput.hxx"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWebEngineView>

namespace wysiwyg_host
{

namespace
{

// The buttons held since their press, for the moves that follow.
Qt::MouseButtons g_held;

QWidget* MouseTarget(QWebEngineView* view)
{
    return view->focusProxy() ? view->focusProxy() : view;
}

void Deliver(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button)
{
    if (type == QEvent::MouseButtonPress)
    {
        g_held |= button;
        // A real press gives the clicked widget the keyboard focus; a sent one does not by itself.
        if (target->focusPolicy() & Qt::ClickFocus)
            target->setFocus(Qt::MouseFocusReason);
    }
    else if (type == QEvent::MouseButtonRelease)
        g_held &= ~Qt::MouseButtons(button);
    // No modifier: the shell's keys are sent with their modifiers but without the modifier keys'
    // own presses and releases, so the application's modifier state keeps the last key's (Shift
    // after a shifted character) and would make a click extend the selection.
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      g_held, Qt::NoModifier);
    // The time of the event, as a real one carries it: the engine counts a press as the second of a
    // double click by the time since the last press, and events without a time all seemed to come
    // at once, so that any two clicks near each other made a double click however far apart in time.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    event.setTimestamp(static_cast<quint64>(clock.elapsed()) + 1);
    QApplication::sendEvent(target, &event);
}

QPointF WidgetPoint(QWebEngineView* view, QPointF pagePoint)
{
    return pagePoint * view->zoomFactor();
}

} // namespace

void SendMouse(QWebEngineView* view, MouseAction action, QPointF pagePoint, Qt::MouseButton button)
{
    if (!view)
        return;
    QWidget* target = MouseTarget(view);
    const QPointF at = WidgetPoint(view, pagePoint);
    switch (action)
    {
    case MouseAction::Down:
        Deliver(target, QEvent::MouseButtonPress, at, button);
        break;
    case MouseAction::Up:
        Deliver(target, QEvent::MouseButtonRelease, at, button);
        break;
    case MouseAction::Move:
        Deliver(target, QEvent::MouseMove, at, Qt::NoButton);
        break;
    case MouseAction::Click:
        Deliver(target, QEvent::MouseMove, at, Qt::NoButton);
        Deliver(target, QEvent::MouseButtonPress, at, button);
        Deliver(target, QEvent::MouseButtonRelease, at, button);
        break;
    }
}

void Drag(QWebEngineView* view, QPointF from, QPointF to)
{
    if (!view)
        return;
    QWidget* target = MouseTarget(view);
    const QPointF start = WidgetPoint(view, from), end = WidgetPoint(view, to);
    Deliver(target, QEvent::MouseMove, start, Qt::NoButton);
    Deliver(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Several moves, each handled before the next, as a hand moves the mouse: a hand takes its time,
    // and moves that follow the press at once can reach the engine before it has taken the press, so
    // that the drag selected nothing (or only the element it started on) now and then.
    constexpr int kSteps = 8;
    constexpr qint64 kStepMilliseconds = 15;
    const auto pause = []
    {
        QElapsedTimer step;
        step.start();
        while (step.elapsed() < kStepMilliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(kStepMilliseconds));
    };
    pause();
    for (int i = 1; i <= kSteps; ++i)
    {
        Deliver(target, QEvent::MouseMove, start + (end - start) * (static_cast<double>(i) / kSteps),
                Qt::NoButton);
        pause();
    }
    Deliver(target, QEvent::MouseButtonRelease, end, Qt::LeftButton);
}

} // namespace wysiwyg_host
