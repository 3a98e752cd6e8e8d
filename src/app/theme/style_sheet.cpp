// The style sheet of the standard widgets, generated from a palette. Widgets opt into a look by
// dynamic properties (see style_roles.h): `variant` and `tone` on buttons, `tone` on labels,
// `error` on fields. Check boxes and switches are drawn by AppStyle.
#include <QHash>
#include <QRegularExpression>

#include "theme/app_theme.h"

namespace {

// An opaque colour becomes #rrggbb, and a translucent one becomes rgba() with alpha from 0 to 255.
// Accent faded to 0.38 gives about rgba(52, 161, 221, 97).
QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Multiplies the colour's existing alpha, so an already translucent colour becomes more
// transparent still.
QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// All fourteen Tone values are listed; a tone left out of this list would get no button or label
// rules from toneRules.
constexpr Tone kTones[] = {Tone::accent,    Tone::danger,     Tone::success, Tone::warning,
                           Tone::info,      Tone::red,        Tone::violet,  Tone::secondary,
                           Tone::amber,     Tone::textStrong, Tone::text,    Tone::textMuted,
                           Tone::textFaint, Tone::onAccent};

// Each {name} placeholder is replaced by buildStyleSheet and must be a key of its tokens map. A
// rule's own braces are never matched, because the pattern needs letters right after "{" and a
// rule body starts with a space or newline. A focused field's 2px border with 13/15 padding leaves
// the text where a 1px border with 14/16 padding puts it.
const char *kSheet = R"(
QDialog, QMessageBox { background: {surface}; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: {border}; }
QToolTip {
    background: {fieldFill}; color: {text}; border: 1px solid {border}; border-radius: 8px;
    padding: 6px 8px; font-size: 12px;
}

QPushButton {
    background: {fieldFill}; color: {text}; border: 1px solid {border}; border-radius: 10px;
    padding: 9px 16px; font-weight: 600;
}
QPushButton:hover { border-color: {textFaint}; }
QPushButton:pressed { background: {border}; }
QPushButton:disabled { color: {textFaint}; }
QPushButton[variant="gradient"] {
    background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0 {accent}, stop: 1 {gradientEnd});
    color: {onAccent}; border: 1px solid transparent;
}
QPushButton[variant="gradient"]:pressed { background: {accent}; }
QPushButton[variant="gradient"]:disabled { background: {accentDisabled}; color: {onAccentDisabled}; }
QPushButton[variant="outlined"] { background: transparent; color: {accent}; border-color: {border}; }
QPushButton[variant="outlined"]:hover { background: {fieldFill}; }
QPushButton[variant="text"] {
    background: transparent; color: {accent}; border: 1px solid transparent; padding: 9px 12px;
}
QPushButton[variant="text"]:hover { background: {accentHoverWash}; }
QPushButton[variant="text"]:disabled, QPushButton[variant="outlined"]:disabled { color: {textFaint}; }
QPushButton[variant="chip"] {
    background: transparent; color: {text}; border: 1px solid {border}; border-radius: 14px;
    padding: 6px 14px; font-weight: 500;
}
QPushButton[variant="chip"]:hover { background: {fieldFill}; }
QPushButton[variant="chip"]:checked {
    background: {accentChip}; color: {accent}; border-color: {accentChipBorder};
}
QToolButton { background: transparent; border: none; border-radius: 8px; padding: 4px; }
QToolButton:hover { background: {fieldFill}; }
QToolButton:pressed { background: {border}; }

QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox {
    background: {fieldFill}; color: {text}; border: 1px solid {border}; border-radius: 12px;
    padding: 14px 16px; selection-background-color: {accent}; selection-color: {onAccent};
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus {
    border: 2px solid {accent}; padding: 13px 15px;
}
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"] { border-color: {red}; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: {textFaint}; }
QLineEdit:read-only { color: {textMuted}; }
QLineEdit { lineedit-password-character: 8226; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { border: none; width: 20px; }

QComboBox {
    background: {fieldFill}; color: {text}; border: 1px solid {border}; border-radius: 12px;
    padding: 14px 16px;
}
QComboBox:focus { border-color: {accent}; }
QComboBox:disabled { color: {textFaint}; }
QComboBox::drop-down { border: none; width: 32px; subcontrol-origin: border; subcontrol-position: center right; }
QComboBox::down-arrow { image: url({chevron}); width: 20px; height: 20px; }
QComboBox QAbstractItemView {
    background: {surface}; color: {text}; border: 1px solid {border}; outline: none; padding: 4px;
    selection-background-color: {fieldFill}; selection-color: {textStrong};
}

QCheckBox, QRadioButton { color: {text}; spacing: 10px; }
QCheckBox:disabled, QRadioButton:disabled { color: {textFaint}; }

QAbstractItemView {
    background: transparent; color: {text}; border: none; outline: none;
    alternate-background-color: {fieldFill};
    selection-background-color: {accentSelection}; selection-color: {textStrong};
}
QAbstractItemView::item:hover { background: {hoverWash}; }
QAbstractItemView::item:selected { background: {accentSelection}; color: {textStrong}; }
QTableView { gridline-color: {separator}; }
QHeaderView { background: transparent; border: none; }
QHeaderView::section {
    background: transparent; color: {textMuted}; border: none; border-bottom: 1px solid {border};
    padding: 8px 10px; font-weight: 600;
}
QTableCornerButton::section { background: transparent; border: none; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle { background: {scrollHandle}; border-radius: 3px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: {scrollHandleHover}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu {
    background: {surface}; color: {text}; border: 1px solid {border}; border-radius: 8px;
    padding: 6px;
}
QMenu::item { background: transparent; padding: 8px 14px; border-radius: 6px; }
QMenu::item:selected { background: {fieldFill}; color: {textStrong}; }
QMenu::item:disabled { color: {textFaint}; }
QMenu::separator { height: 1px; background: {border}; margin: 4px 8px; }

QTabWidget::pane { border: none; border-top: 1px solid {border}; }
QTabBar { qproperty-drawBase: 0; }
QTabBar::tab {
    background: transparent; color: {textMuted}; border: none;
    border-bottom: 2px solid transparent; padding: 10px 16px; font-weight: 500;
}
QTabBar::tab:hover { color: {textStrong}; }
QTabBar::tab:selected { color: {accent}; border-bottom: 2px solid {accent}; }

QProgressBar {
    background: {fieldFill}; border: none; border-radius: 3px; max-height: 6px;
    color: transparent; text-align: center;
}
QProgressBar::chunk { background: {accent}; border-radius: 3px; }
)";

// Filled, outlined and text buttons in each tone, and labels coloured by tone.
QString toneRules(const VisionColors &p)
{
    // `sel` still holds a %1 for the variant, so one selector string serves the primary, outlined
    // and text rules of a tone, for example QPushButton[variant="primary"][tone="danger"].
    QString buttons, labels;
    for (Tone tone : kTones) {
        const QString name = toneName(tone);
        const QColor c = toneColor(tone, p);
        const QString sel =
            QStringLiteral("QPushButton[variant=\"%1\"][tone=\"") + name + QStringLiteral("\"]");
        // A primary button is filled and outlined in the tone colour with white text. Hover uses
        // lighter(110), pressed uses darker(112), and disabled fades the fill to 38% and the text
        // to 70%.
        buttons += sel.arg(QStringLiteral("primary")) +
                   QStringLiteral(" { background: %1; color: %2; border: 1px solid %1; }\n")
                       .arg(css(c), css(AppColors::onAccent));
        buttons += sel.arg(QStringLiteral("primary")) +
                   QStringLiteral(":hover { background: %1; border-color: %1; }\n")
                       .arg(css(c.lighter(110)));
        buttons += sel.arg(QStringLiteral("primary")) +
                   QStringLiteral(":pressed { background: %1; border-color: %1; }\n")
                       .arg(css(c.darker(112)));
        buttons += sel.arg(QStringLiteral("primary")) +
                   QStringLiteral(":disabled { background: %1; border-color: transparent; "
                                  "color: %2; }\n")
                       .arg(css(faded(c, 0.38)), css(faded(AppColors::onAccent, 0.7)));
        // The accent tone keeps the palette's border colour; every other tone gets an outline of
        // its own colour at half opacity.
        buttons += sel.arg(QStringLiteral("outlined")) +
                   QStringLiteral(" { color: %1; border-color: %2; }\n")
                       .arg(css(c), tone == Tone::accent ? css(p.border) : css(faded(c, 0.5)));
        buttons +=
            sel.arg(QStringLiteral("text")) + QStringLiteral(" { color: %1; }\n").arg(css(c));
        // Each tone gets a QLabel[tone="…"] rule that only sets the text colour.
        labels += QStringLiteral("QLabel[tone=\"%1\"] { color: %2; }\n").arg(name, css(c));
    }
    // Both groups depend on the palette, so they are rebuilt with each call rather than cached.
    return buttons + QStringLiteral("\n") + labels;
}

} // namespace

QString buildStyleSheet(const VisionColors &p)
{
    // The accent is the same in both themes; between themes only the palette tokens and the
    // chevron file change.
    const QColor accent = AppColors::accent;
    // Every placeholder in kSheet maps to its CSS text here. Fixed colours come from AppColors,
    // and translucent washes are the accent or palette colours faded to a set opacity.
    const QHash<QString, QString> tokens{
        {QStringLiteral("background"), css(p.background)},
        {QStringLiteral("surface"), css(p.surface)},
        {QStringLiteral("sidebar"), css(p.sidebar)},
        {QStringLiteral("border"), css(p.border)},
        {QStringLiteral("separator"), css(p.separator)},
        {QStringLiteral("fieldFill"), css(p.fieldFill)},
        {QStringLiteral("textStrong"), css(p.textStrong)},
        {QStringLiteral("text"), css(p.text)},
        {QStringLiteral("textMuted"), css(p.textMuted)},
        {QStringLiteral("textFaint"), css(p.textFaint)},
        // The chevron is an image drawn in textMuted; one file per palette.
        {QStringLiteral("chevron"), p.isDark
                                        ? QStringLiteral(":/velt/images/expand_more_dark.svg")
                                        : QStringLiteral(":/velt/images/expand_more_light.svg")},
        {QStringLiteral("accent"), css(accent)},
        {QStringLiteral("gradientEnd"), css(AppColors::gradientEnd)},
        {QStringLiteral("red"), css(AppColors::red)},
        {QStringLiteral("onAccent"), css(AppColors::onAccent)},
        {QStringLiteral("onAccentDisabled"), css(faded(AppColors::onAccent, 0.7))},
        {QStringLiteral("accentDisabled"), css(faded(accent, 0.38))},
        {QStringLiteral("accentHoverWash"), css(faded(accent, 0.08))},
        {QStringLiteral("accentChip"), css(faded(accent, 0.15))},
        {QStringLiteral("accentChipBorder"), css(faded(accent, 0.5))},
        {QStringLiteral("accentSelection"), css(faded(accent, 0.18))},
        {QStringLiteral("hoverWash"), css(faded(p.fieldFill, 0.5))},
        {QStringLiteral("scrollHandle"), css(faded(p.textMuted, 0.35))},
        {QStringLiteral("scrollHandleHover"), css(faded(p.textMuted, 0.6))},
    };
    // The pattern is compiled once and shared across calls; it captures a name made of letters
    // inside braces.
    static const QRegularExpression token(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString out;
    const QString sheet = QString::fromUtf8(kSheet);
    qsizetype last = 0;
    // The text between placeholders is copied unchanged and each placeholder is swapped for its
    // value, so "{accent}" becomes "#34a1dd". The Q_ASSERT only fires in debug builds; otherwise
    // value() inserts an empty string for an unknown name.
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        Q_ASSERT(tokens.contains(m.captured(1)));
        out += tokens.value(m.captured(1));
        last = m.capturedEnd();
    }
    // Copies whatever follows the last placeholder.
    out += QStringView(sheet).mid(last);
    // Tone rules come last: they are more specific and meant to win over the variants above.
    return out + toneRules(p);
}
