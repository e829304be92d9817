#include "NoteFile.hxx"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace wysiwyg_notes
{

bool ReadNote(const std::string& path, std::vector<std::string>& lines, std::string& why)
{
    // QFile refuses a directory at open; a stream would throw at the first read of one.
    QFile file(QString::fromStdString(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
    {
        why = "cannot read " + path;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
    {
        why = "cannot read " + path;
        return false;
    }
    const std::string text = bytes.toStdString();
    // Stateless: a sequence cut off at the end of the file is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError())
    {
        why = path + " is not UTF-8 text";
        return false;
    }
    lines.clear();
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.empty())
        lines.emplace_back();
    return true;
}

bool WriteNote(const std::string& path, const std::vector<std::string>& lines, std::string& why)
{
    // Written beside the file and renamed over it, so that a failed write leaves the old note.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
    {
        why = "cannot write " + path;
        return false;
    }
    for (const std::string& line : lines)
    {
        file.write(line.data(), static_cast<qint64>(line.size()));
        file.write("\n", 1);
    }
    // The results of the writes above are not looked at, because commit also fails when one of
    // them did.
    if (!file.commit())
    {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace wysiwyg_notes
