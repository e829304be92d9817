/*
 * Keeps the process's one spell checker and the language chosen for it, and offers that choice as
 * a menu. Install creates the object, which picks a starting language; AttachTo then gives an
 * editor the checker in that language. AddMenu builds the items, whose clicks go through Choose to
 * the editor that exists at that moment. The chosen language is the shared state: an empty string
 * means Off throughout.
 */
#include "SpellingMenu.hxx"

#include "vosk/qt/QtSpelling.hxx"
#include "wysiwyg_reference/Spelling.hxx"
#include "wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx"

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <nlohmann/json.hpp>

namespace wysiwyg_notes
{

namespace
{

std::unique_ptr<NotesSpelling>& Installed()
{
    static std::unique_ptr<NotesSpelling> spelling;
    return spelling;
}

// "English (United States)" for "en-US"; the tag itself when Qt knows no such language.
QString LanguageName(const std::string& tag)
{
    const QLocale locale(QString::fromStdString(tag));
    if (locale.language() == QLocale::C)
        return QString::fromStdString(tag);
    QString name = QLocale::languageToString(locale.language());
    // Only a tag with a region gets one in its label. QLocale fills in a default territory for a
    // bare language, so "de" would otherwise read "German (Germany)".
    if (tag.find('-') != std::string::npos)
        name += " (" + QLocale::territoryToString(locale.territory()) + ")";
    return name;
}

} // namespace

NotesSpelling* NotesSpelling::Current()
{
    return Installed().get();
}

// Only the first call counts; a later one keeps the existing object and ignores its directory.
void NotesSpelling::Install(const std::string& dictionariesDirectory)
{
    if (Installed())
        return;
    // The constructor is private, so std::make_unique could not call it.
    Installed().reset(new NotesSpelling(dictionariesDirectory));
}

NotesSpelling::NotesSpelling(const std::string& dictionariesDirectory)
    : m_spelling(std::make_unique<wysiwyg_reference::Spelling>(
          dictionariesDirectory, wysiwyg_reference::Spelling::DefaultPersonalListPath()))
{
    m_languages = m_spelling->InstalledLanguages();
    m_chosen = wysiwyg_reference::Spelling::LocaleLanguage(m_languages);
    // The engine knows the drafting words and the user's own from the start.
    Vosk::QtHost::ConfigureSpellChecking({{"wysiwyg-drafting"}, m_spelling->KnownWords()});
}

// Defined here because the header only declares wysiwyg_reference::Spelling, and the unique_ptr
// needs the complete type to delete it.
NotesSpelling::~NotesSpelling() = default;

void NotesSpelling::AttachTo(Vosk::AnnotUI::UICompWYSIWYGTextEditor& editor)
{
    m_spelling->AttachTo(editor,
                         m_chosen.empty() ? std::vector<std::string>() : std::vector<std::string>{m_chosen});
}

void NotesSpelling::Choose(Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor, const std::string& language)
{
    // Set before anything else: AttachTo reads it, and with no editor yet the choice still holds
    // for the next AttachTo.
    m_chosen = language;
    if (!editor)
        return;
    if (language.empty())
        editor->SetSpellCheck(false);
    else
        AttachTo(*editor);
}

void NotesSpelling::AddMenu(QMenuBar* bar, std::function<Vosk::AnnotUI::UICompWYSIWYGTextEditor*()> editor)
{
    m_editor = editor;
    QMenu* menu = bar->addMenu("&Spelling");
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Used only during this call, so it may capture by reference. The slot it connects outlives
    // the call and therefore copies the editor function and the language.
    const auto add = [&](const QString& label, const std::string& language)
    {
        QAction* item = menu->addAction(label);
        item->setObjectName(QString::fromStdString("spelling-" + (language.empty() ? "off" : language)));
        item->setCheckable(true);
        // setChecked does not send triggered, so building the menu marks the current choice
        // without running Choose.
        item->setChecked(language == m_chosen);
        group->addAction(item);
        QObject::connect(item, &QAction::triggered, menu,
                         [this, editor, language] { Choose(editor(), language); });
    };
    for (const std::string& language : m_languages)
        add(LanguageName(language) + " \u2014 " + QString::fromStdString(language), language);
    menu->addSeparator();
    add("&Off", "");
}

} // namespace wysiwyg_notes

namespace wysiwyg_notes
{

std::string NotesSpelling::Report(const QMenuBar* bar) const
{
    nlohmann::json items = nlohmann::json::array();
    // The search covers the bar's submenus as well; the name prefix leaves out separators and
    // other menus' actions.
    if (bar)
        for (const QAction* item : bar->findChildren<QAction*>())
            if (item->objectName().startsWith("spelling-"))
                items.push_back({{"name", item->objectName().toStdString()},
                                 {"label", item->text().toStdString()},
                                 {"checked", item->isChecked()}});
    nlohmann::json report{{"items", items}, {"chosen", m_chosen}};
    // Before AddMenu the function is empty, and calling it would throw. Without an editor the
    // report simply lacks "spellCheck" and "languages".
    if (Vosk::AnnotUI::UICompWYSIWYGTextEditor* editor = m_editor ? m_editor() : nullptr)
    {
        report["spellCheck"] = editor->GetSpellCheck();
        nlohmann::json languages = nlohmann::json::array();
        for (const Vosk::UString& language : editor->GetSpellCheckLanguages())
            languages.push_back(language.str());
        report["languages"] = languages;
    }
    return report.dump();
}

} // namespace wysiwyg_notes
