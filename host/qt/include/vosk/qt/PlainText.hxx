#pragma once
// Text that comes from the host's data (names and values of references, journal records, file names,
// messages) for Qt widgets that read a text holding tags as rich text: tooltips, labels, message boxes.

#include <QString>
#include <QTextDocument>

namespace Vosk::QtHost
{

// The text as rich text that shows exactly its characters: a tag in it is shown, never read, so it can
// neither change how the widget looks nor load an image. Line breaks stay line breaks. For widgets that
// take a text format (QLabel, QMessageBox) Qt::PlainText does the same.
inline QString ShownAsPlainText(const QString& text)
{
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace Vosk::QtHost
