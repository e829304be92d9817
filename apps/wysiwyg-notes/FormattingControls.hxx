#pragma once
// The notes application's formatting controls: the formatting toolbar (character formats, underline
// and strike-through line styles, font family, size, colour), the drafting-symbols palette and the
// fraction buttons. Every control reaches the block only through BlockOperations, with the reference
// host's markup for the format, symbol or fraction it stands for.

#include "BlockOperations.hxx"
#include "wysiwyg_reference/ReferenceHost.hxx"

#include <QObject>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QToolBar;
class QToolButton;
class QWidget;

namespace wysiwyg_notes
{

// The format specification lines a format control passes to InsertAroundCursorPosition: the
// format's opening and closing code with nothing between ("<u:double></u>").
std::vector<Vosk::UString> FormatLines(const wysiwyg_reference::Format& format);

class FormattingControls : public QObject
{
public:
    // fontFamilies: the names the font box offers (the machine's families, sorted). The operations
    // are borrowed and must outlive the controls.
    FormattingControls(BlockOperations& operations, const std::vector<std::string>& fontFamilies,
                       QWidget* parent);

    QToolBar* FormatBar() const { return m_formatBar; }
    QWidget* SymbolsPalette() const { return m_symbols; }
    QToolBar* FractionBar() const { return m_fractions; }

    // Shows the format at the caret as the cursor observer reports it (checked buttons, font, size).
    void ShowState(const wysiwyg_reference::ReferenceHost::State& state);

    // The controls by their object names, for tests and the sample session: format actions are
    // "format-b", "format-u-double", ...; symbols "symbol-dia", ...; fractions "fraction-stacked", ...
    QAction* Action(const QString& name) const;
    QComboBox* FontBox() const { return m_font; }
    QComboBox* SizeBox() const { return m_size; }
    // The colour button: it shows the caret's colour and opens the palette's colours.
    QToolButton* ColorButton() const { return m_color; }

private:
    QAction* AddFormat(QToolBar* bar, const QString& name, const QString& label, const QString& tip,
                       const wysiwyg_reference::Format& format);
    void BuildFormatBar(const std::vector<std::string>& fontFamilies);
    void BuildSymbols();
    void BuildFractions();
    void ShowColor(int index);

    BlockOperations& m_operations;
    QWidget* m_parent;
    QToolBar* m_formatBar = nullptr;
    QWidget* m_symbols = nullptr;
    QToolBar* m_fractions = nullptr;
    QComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_color = nullptr;
    std::vector<QAction*> m_actions;
};

} // namespace wysiwyg_notes
