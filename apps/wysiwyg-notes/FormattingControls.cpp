#include "FormattingControls.hxx"

#include "vosk/Color.hxx"
#include "wysiwyg_reference/Html.hxx"
#include "wysiwyg_reference/Markup.hxx"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace wysiwyg_notes
{

namespace
{

using wysiwyg_reference::Format;
using wysiwyg_reference::FormatKind;

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Palette entries the colour menu offers (indexes of the host's 216-colour palette).
struct NamedColor
{
    // Serves twice: Swatch looks up the icon's colour with it, and the Color format sends it as
    // its parameter, so Red goes out as "36".
    int index;
    const char* name;
};
// The order is the menu's order, and BuildFormatBar takes the entry at position 1 for the button
// itself, so a new entry put before Red changes what the button applies.
constexpr NamedColor kColors[] = {{216, "Black"}, {36, "Red"},   {18, "Orange"}, {6, "Yellow"},
                                  {186, "Green"}, {181, "Cyan"}, {211, "Blue"},  {31, "Magenta"},
                                  {130, "Grey"},  {1, "White"}};

// Size scales the size box offers, as the markup writes them.
constexpr const char* kScales[] = {"0.5", "0.7", "0.85", "1", "1.25", "1.5", "2", "3"};

// A font that draws every character of text: the application's own when it does, else the first
// family of the machine that does; none when no font has them all.
std::optional<QFont> FontDrawing(const QString& text, const QFont& base)
{
    const auto all = [&](const QFont& font)
    {
        const QFontMetrics metrics(font);
        // Whole code points are tested, since a character beyond U+FFFF takes two QChars that mean
        // nothing one by one.
        for (const char32_t c : text.toUcs4())
            if (!metrics.inFontUcs4(c))
                return false;
        return true;
    };
    if (all(base))
        return base;
    static const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
    {
        QFont font(base);
        font.setFamily(family);
        if (all(font))
            return font;
    }
    return std::nullopt;
}

// A symbol's picture: the reference host's drawing of it (the SVG the page shows), in black.
QIcon SymbolIcon(const wysiwyg_reference::SymbolInfo& symbol, qreal ratio)
{
    wysiwyg_reference::Lettering lettering;
    lettering.colorId = 216;
    const std::string svg = wysiwyg_reference::SymbolSvg(symbol, lettering);
    QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    const int side = static_cast<int>(std::ceil(22 * std::max<qreal>(ratio, 1)));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (renderer.isValid())
    {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(0, 0, side, side));
    }
    pixmap.setDevicePixelRatio(std::max<qreal>(ratio, 1));
    return QIcon(pixmap);
}

QIcon Swatch(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(Q(COLOR_ask_hex_color_code(index).str())));
    return QIcon(pixmap);
}

// The button's main part triggers first and takes its text, font and check mark from it; the arrow
// opens a menu of the actions. The first action need not be in the menu: underline and
// strike-through put a separately worded entry there instead.
QToolButton* MenuButton(QToolBar* bar, QAction* first, const QList<QAction*>& actions)
{
    auto* button = new QToolButton(bar);
    auto* menu = new QMenu(button);
    for (QAction* a : actions)
        menu->addAction(a);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setDefaultAction(first);
    bar->addWidget(button);
    return button;
}

// A control the keyboard reaches with Tab (a click still leaves the keyboard in the block, so that it
// keeps its selection), named for screen readers.
void Reachable(QWidget* control, const QString& name)
{
    control->setFocusPolicy(Qt::TabFocus);
    control->setAccessibleName(name);
}

// The symbols palette's keys: the arrows move through the grid (going on into the next or previous
// row at a row's end), Home and End go to its first and last symbol, Enter and Space choose (Space
// is the button's own key). Only the button last moved to takes Tab focus, so that Tab goes through
// the palette in one step.
class PaletteKeys : public QObject
{
public:
    PaletteKeys(int columns, QObject* parent) : QObject(parent), m_columns(columns) {}
    void Add(QToolButton* button)
    {
        button->setFocusPolicy(m_buttons.empty() ? Qt::TabFocus : Qt::NoFocus);
        button->installEventFilter(this);
        m_buttons.push_back(button);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto at = std::find(m_buttons.begin(), m_buttons.end(), object);
        if (at == m_buttons.end() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const int count = static_cast<int>(m_buttons.size());
        const int i = static_cast<int>(at - m_buttons.begin());
        int next = -1;
        switch (key->key())
        {
        case Qt::Key_Left:
            next = std::max(i - 1, 0);
            break;
        case Qt::Key_Right:
            next = std::min(i + 1, count - 1);
            break;
        case Qt::Key_Up:
            next = i >= m_columns ? i - m_columns : i;
            break;
        case Qt::Key_Down:
            next = i + m_columns < count ? i + m_columns : i;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            (*at)->click();
            return true;
        default:
            return false;
        }
        for (QToolButton* b : m_buttons)
            b->setFocusPolicy(b == m_buttons[static_cast<std::size_t>(next)] ? Qt::TabFocus : Qt::NoFocus);
        m_buttons[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    int m_columns;
    std::vector<QToolButton*> m_buttons;
};

} // namespace

std::vector<Vosk::UString> FormatLines(const Format& format)
{
    return {Vosk::UString(wysiwyg_reference::OpenCode(format) + wysiwyg_reference::CloseCode(format.kind))};
}

FormattingControls::FormattingControls(BlockOperations& operations,
                                       const std::vector<std::string>& fontFamilies, QWidget* parent)
    : QObject(parent), m_operations(operations), m_parent(parent)
{
    // In the order Tab goes through them (a window's focus chain is the order its widgets are made).
    BuildFormatBar(fontFamilies);
    BuildFractions();
    BuildSymbols();
}

QAction* FormattingControls::AddFormat(QToolBar* bar, const QString& name, const QString& label,
                                       const QString& tip, const Format& format)
{
    // The button shows the label; its name (and a screen reader's) is the tooltip's first words.
    auto* action = new QAction(tip.section(" (", 0, 0), bar);
    action->setIconText(label);
    action->setObjectName(name);
    action->setToolTip(tip);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this,
            [this, action, format](bool checked)
            {
                // The button shows the caret's format, which the page reports after the change;
                // the click itself never toggles it.
                const bool wasOn = !checked;
                action->setChecked(wasOn);
                // Bold and italic nest (bold text in a bold font stays bold), so applying them again
                // adds them; where the caret is bold or italic already, the button takes it off.
                Format sent = format;
                if (wasOn && (format.kind == FormatKind::Bold || format.kind == FormatKind::Italic))
                    sent.parameter = "off";
                m_operations.InsertAroundCursorPosition(FormatLines(sent));
            });
    m_actions.push_back(action);
    if (bar)
        bar->addAction(action);
    return action;
}

void FormattingControls::BuildFormatBar(const std::vector<std::string>& fontFamilies)
{
    m_formatBar = new QToolBar("Format", m_parent);
    m_formatBar->setObjectName("format-bar");
    m_formatBar->setIconSize(QSize(16, 16));
    QToolBar* bar = m_formatBar;

    auto styled = [](QAction* a, auto change)
    {
        QFont f = a->font();
        change(f);
        a->setFont(f);
        return a;
    };
    styled(AddFormat(bar, "format-b", "B", "Bold (Ctrl+B)", {FormatKind::Bold, ""}),
           [](QFont& f) { f.setBold(true); });
    styled(AddFormat(bar, "format-i", "I", "Italic (Ctrl+I)", {FormatKind::Italic, ""}),
           [](QFont& f) { f.setItalic(true); });
    QAction* underline =
        styled(AddFormat(nullptr, "format-u", "U", "Underline (Ctrl+U)", {FormatKind::Underline, ""}),
               [](QFont& f) { f.setUnderline(true); });
    QAction* underlineDouble = AddFormat(nullptr, "format-u-double", "Double underline", "Double underline",
                                         {FormatKind::Underline, "double"});
    QAction* single = new QAction("Single underline", bar);
    connect(single, &QAction::triggered, underline, &QAction::trigger);
    MenuButton(bar, underline, {single, underlineDouble});
    styled(AddFormat(bar, "format-o", "O", "Overline", {FormatKind::Overline, ""}),
           [](QFont& f) { f.setOverline(true); });
    QAction* strike =
        styled(AddFormat(nullptr, "format-s", "S", "Strike-through", {FormatKind::Strikethrough, ""}),
               [](QFont& f) { f.setStrikeOut(true); });
    QAction* strikeDouble = AddFormat(nullptr, "format-s-double", "Double strike-through",
                                      "Double strike-through", {FormatKind::Strikethrough, "double"});
    QAction* singleStrike = new QAction("Single strike-through", bar);
    connect(singleStrike, &QAction::triggered, strike, &QAction::trigger);
    MenuButton(bar, strike, {singleStrike, strikeDouble});
    AddFormat(bar, "format-sup", QString::fromUtf8("x²"), "Superscript", {FormatKind::Superscript, ""});
    AddFormat(bar, "format-sub", QString::fromUtf8("x₂"), "Subscript", {FormatKind::Subscript, ""});
    bar->addSeparator();

    m_font = new QComboBox(bar);
    m_font->setObjectName("font-box");
    m_font->setToolTip("Font family of the selection");
    m_font->setPlaceholderText("Font");
    m_font->setMinimumContentsLength(14);
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The block keeps the keyboard focus (and with it the selection) while the box is used.
    m_font->setFocusPolicy(Qt::NoFocus);
    for (const std::string& family : fontFamilies)
        m_font->addItem(Q(family));
    m_font->setCurrentIndex(-1);
    connect(
        m_font, &QComboBox::textActivated, this,
        [this](const QString& family) {
            m_operations.InsertAroundCursorPosition(FormatLines({FormatKind::Font, family.toStdString()}));
        });
    bar->addWidget(m_font);

    m_size = new QComboBox(bar);
    m_size->setObjectName("size-box");
    m_size->setToolTip("Size of the selection, relative to the text height");
    m_size->setPlaceholderText("Size");
    m_size->setFocusPolicy(Qt::NoFocus);
    for (const char* scale : kScales)
        m_size->addItem(QString::fromUtf8(scale) + QString::fromUtf8("×"), QString::fromUtf8(scale));
    m_size->setCurrentIndex(-1);
    connect(m_size, &QComboBox::activated, this,
            [this](int i)
            {
                const std::string scale = m_size->itemData(i).toString().toStdString();
                m_operations.InsertAroundCursorPosition(FormatLines({FormatKind::Size, scale}));
            });
    bar->addWidget(m_size);

    QList<QAction*> colors;
    for (const NamedColor& c : kColors)
    {
        auto* action = new QAction(Swatch(c.index), c.name, bar);
        action->setObjectName(QString("color-%1").arg(c.index));
        const int index = c.index;
        connect(action, &QAction::triggered, this,
                [this, index] {
                    m_operations.InsertAroundCursorPosition(
                        FormatLines({FormatKind::Color, std::to_string(index)}));
                });
        m_actions.push_back(action);
        colors.push_back(action);
    }
    // The button shows the caret's colour (ShowState) and opens the palette: no colour of its own,
    // which would read as the colour of the text.
    m_color = new QToolButton(bar);
    m_color->setObjectName("color-button");
    auto* menu = new QMenu(m_color);
    menu->addActions(colors);
    m_color->setMenu(menu);
    m_color->setPopupMode(QToolButton::InstantPopup);
    m_color->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(m_color);
    ShowColor(0);

    // Every control of the bar is reached with Tab, in the bar's order, and named by what it does
    // (the buttons show "B", "x²", ...; a menu button by its default action).
    for (QAction* a : bar->actions())
    {
        QWidget* control = bar->widgetForAction(a);
        if (!control || a->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(control);
        const QAction* named = button && button->defaultAction() ? button->defaultAction() : a;
        Reachable(control, named->text());
        if (control->objectName().isEmpty())
            control->setObjectName(named->objectName());
    }
    Reachable(m_font, "Font family");
    Reachable(m_size, "Size");
    m_color->setAccessibleName("Colour");
}

void FormattingControls::ShowColor(int index)
{
    QString name;
    for (const NamedColor& c : kColors)
        if (c.index == index)
            name = c.name;
    const bool known = index >= 1 && index <= 216;
    if (known)
        m_color->setIcon(Swatch(index));
    else
    {
        // No colour known: an empty frame.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        m_color->setIcon(QIcon(pixmap));
    }
    m_color->setText(known ? (name.isEmpty() ? QString("Colour %1").arg(index) : name) : QString("Colour"));
    m_color->setToolTip(
        known ? QString("Colour at the caret: %1; choose the colour of the selection").arg(m_color->text())
              : QString("Choose the colour of the selection"));
}

void FormattingControls::BuildSymbols()
{
    m_symbols = new QWidget(m_parent);
    m_symbols->setObjectName("symbols-palette");
    auto* grid = new QGridLayout(m_symbols);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const auto& symbols = wysiwyg_reference::Symbols();
    const int columns = 15;
    auto* keys = new PaletteKeys(columns, m_symbols);
    m_symbols->setToolTip("Arrow keys move through the symbols, Enter or Space inserts one");
    int i = 0;
    for (const auto& symbol : symbols)
    {
        auto* action = new QAction(Q(symbol.glyph), m_symbols);
        action->setObjectName("symbol-" + Q(symbol.code));
        // The button shows the symbol as the page does, in the reference host's own drawing; the
        // tooltip names it, with its character where a font draws that.
        action->setIcon(SymbolIcon(symbol, m_symbols->devicePixelRatioF()));
        const auto font = FontDrawing(action->text(), m_symbols->font());
        action->setToolTip(font ? Q(symbol.name) + " (" + Q(symbol.glyph) + ")" : Q(symbol.name));
        const std::string code = wysiwyg_reference::SymbolCode(symbol.code);
        connect(action, &QAction::triggered, this,
                [this, code] { m_operations.InsertAtCursorPosition({Vosk::UString(code)}); });
        m_actions.push_back(action);
        auto* button = new QToolButton(m_symbols);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(22, 22));
        button->setMinimumSize(30, 28);
        // Read by its name, not by its glyph (which a reader may not know or may spell out).
        button->setAccessibleName(Q(symbol.name));
        button->setObjectName(action->objectName());
        keys->Add(button);
        grid->addWidget(button, i / columns, i % columns);
        ++i;
    }
}

void FormattingControls::BuildFractions()
{
    m_fractions = new QToolBar("Fractions", m_parent);
    m_fractions->setObjectName("fraction-bar");
    m_fractions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& style : wysiwyg_reference::FractionStyles())
    {
        auto* action = new QAction(Q(style.code), m_fractions);
        action->setObjectName("fraction-" + Q(style.code));
        action->setToolTip("Make the selected \"numerator/denominator\" a fraction: " + Q(style.name));
        const Vosk::Annot::FractionType type = style.type;
        connect(action, &QAction::triggered, this, [this, type] { m_operations.ApplyFraction(type); });
        m_actions.push_back(action);
        m_fractions->addAction(action);
        Reachable(m_fractions->widgetForAction(action), "Fraction " + Q(style.name));
        m_fractions->widgetForAction(action)->setObjectName(action->objectName());
    }
}

// Returns the first match in order of creation, or null for an unknown name; the plain single-line
// entries are not registered and have no name.
QAction* FormattingControls::Action(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void FormattingControls::ShowState(const wysiwyg_reference::ReferenceHost::State& state)
{
    const auto& f = state.format;
    const bool known = state.formatKnown;
    auto set = [&](const char* name, bool on)
    {
        if (QAction* a = Action(name))
            a->setChecked(known && on);
    };
    set("format-b", f.fontStyle == 1 || f.fontStyle == 3);
    set("format-i", f.fontStyle == 2 || f.fontStyle == 3);
    set("format-u", f.underline == 1);
    set("format-u-double", f.underline == 2);
    set("format-o", f.overline);
    set("format-s", f.strikethrough == 1);
    set("format-s-double", f.strikethrough == 2);
    set("format-sup", f.superscript);
    set("format-sub", f.subscript);
    const QString family = known ? Q(f.fontName.str()) : QString();
    const int font = family.isEmpty() ? -1 : m_font->findText(family);
    m_font->setCurrentIndex(font);
    // A family the machine lacks (the page draws it with another face) is still the caret's: the
    // box shows its name, greyed as the box shows what it does not offer.
    m_font->setPlaceholderText(font < 0 && !family.isEmpty() ? family : QString("Font"));
    m_font->setToolTip(font < 0 && !family.isEmpty()
                           ? QString("Font family at the caret: %1, not on this machine (drawn with another "
                                     "face); choose the family of the selection")
                                 .arg(family)
                           : QString("Font family of the selection"));
    // The size box shows the caret's scale when it is one the box offers.
    int size = -1;
    for (int i = 0; known && i < m_size->count() && size < 0; ++i)
        if (std::abs(m_size->itemData(i).toString().toDouble() - f.fontSizeScale) < 1e-6)
            size = i;
    m_size->setCurrentIndex(size);
    ShowColor(known ? f.colorId : 0);
}

} // namespace wysiwyg_notes
