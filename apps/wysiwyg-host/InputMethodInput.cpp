#include "InputMethodInput.hxx"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QWidget>

namespace wysiwyg_host
{

namespace
{

// The focused widget; in a window the system has not activated, the one the window would give the
// input to.
QWidget* InputTarget(QWidget* fallback)
{
    QWidget* target = QApplication::focusWidget();
    if (!target && fallback)
        target = fallback->focusWidget();
    return target ? target : fallback;
}

} // namespace

void SendInputMethodEvent(QWidget* fallback, const std::optional<QString>& commit,
                          const std::optional<QString>& preedit)
{
    QWidget* target = InputTarget(fallback);
    if (!target)
        return;
    const QString shown = preedit.value_or(QString());
    QList<QInputMethodEvent::Attribute> attributes;
    if (!shown.isEmpty())
    {
        // Underlined, with the cursor at its end, as engines show a composition.
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes.append({QInputMethodEvent::TextFormat, 0, static_cast<int>(shown.size()), underlined});
        attributes.append({QInputMethodEvent::Cursor, static_cast<int>(shown.size()), 1, QVariant()});
    }
    QInputMethodEvent event(shown, attributes);
    if (commit)
        event.setCommitString(*commit);
    QApplication::sendEvent(target, &event);
}

void ReleaseKey(QWidget* fallback, const KeyStroke& stroke)
{
    QWidget* target = InputTarget(fallback);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, stroke.key, Qt::NoModifier, stroke.text);
    QApplication::sendEvent(target, &release);
}

} // namespace wysiwyg_host
