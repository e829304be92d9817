/*
 * Sets up the engine's spell checking through two channels: an environment variable naming the
 * dictionary directory, and a word list file in the default profile's storage. The caller's setup
 * is kept in one process-wide object, which later reads return by reference. The dictionary
 * queries only look for .bdic files on disk and do not open them, so a damaged file still counts
 * as present.
 */
#include "vosk/qt/QtSpelling.hxx"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <algorithm>
#include <memory>

namespace Vosk::QtHost
{

namespace
{

SpellCheckSetup& Setup()
{
    static SpellCheckSetup setup;
    return setup;
}

// The default profile's storage while the process lives: it holds only the engine's word list.
std::unique_ptr<QTemporaryDir>& ProfileStorage()
{
    static std::unique_ptr<QTemporaryDir> storage;
    return storage;
}

// A word the engine's word list takes: one line, no blank, at most 99 bytes (the engine's bound).
bool IsListableWord(const std::string& word)
{
    // size() counts bytes, not letters: a word of 50 two-byte UTF-8 letters has 100 and is
    // refused.
    return !word.empty() && word.size() < 100 &&
           std::none_of(word.begin(), word.end(),
                        [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

} // namespace

void PrepareSpellCheckDictionaries(const std::string& directory)
{
    // A value already in the environment wins over the directory; one set but empty counts as
    // unset.
    if (!directory.empty() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH"))
        qputenv("QTWEBENGINE_DICTIONARIES_PATH", QByteArray::fromStdString(directory));
}

void ConfigureSpellChecking(const SpellCheckSetup& setup)
{
    // Stored before the early returns below, so the setup is current even when no word list gets
    // written.
    Setup() = setup;
    std::vector<std::string> words;
    for (const std::string& word : setup.knownWords)
        if (IsListableWord(word) && std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    if (words.empty())
        return;
    // Held locally until the list is written: an early return deletes the new directory and leaves
    // the profile on its previous storage.
    auto storage = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/wysiwyg-spelling-XXXXXX");
    if (!storage->isValid())
        return;
    // The engine's own word list of a profile, a word a line, read when its checker starts.
    QFile list(storage->filePath("Custom Dictionary.txt"));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const std::string& word : words)
        list.write(QByteArray::fromStdString(word + "\n"));
    // Flushes the words to disk before the profile is pointed at the directory.
    list.close();
    QWebEngineProfile::defaultProfile()->setPersistentStoragePath(storage->path());
    // Last, because it deletes the directory of an earlier call, which the profile has just
    // stopped using.
    ProfileStorage() = std::move(storage);
}

const SpellCheckSetup& CurrentSpellCheckSetup()
{
    return Setup();
}

std::vector<std::string> LoadableSpellCheckDictionaries(const std::vector<std::string>& names)
{
    const QString directory = qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH");
    // Without a directory to look in, the names go back unchecked.
    if (directory.isEmpty())
        return names;
    std::vector<std::string> loadable;
    for (const std::string& name : names)
        if (QFile::exists(QDir(directory).filePath(QString::fromStdString(name) + ".bdic")))
            loadable.push_back(name);
    return loadable;
}

std::vector<std::string> InstalledSpellCheckLanguages(const std::string& directory)
{
    std::vector<std::string> languages;
    const QStringList files =
        QDir(QString::fromStdString(directory)).entryList({"*.bdic"}, QDir::Files, QDir::Name);
    for (const QString& file : files)
    {
        // Drops the five characters of ".bdic": "en-US.bdic" gives "en-US".
        const QString name = file.chopped(5);
        if (!name.startsWith("wysiwyg-"))
            languages.push_back(name.toStdString());
    }
    return languages;
}

} // namespace Vosk::QtHost
