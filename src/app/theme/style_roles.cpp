/*
 * Sets the dynamic properties that the generated style sheet's selectors match (`variant`, `tone`,
 * `error`). Each widget is then re-polished so the style re-evaluates its rules.
 */
#include "theme/style_roles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStyle>

namespace {

QString variantName(ButtonVariant v)
{
    switch (v) {
    case ButtonVariant::primary:
        return QStringLiteral("primary");
    case ButtonVariant::gradient:
        return QStringLiteral("gradient");
    case ButtonVariant::outlined:
        return QStringLiteral("outlined");
    case ButtonVariant::text:
        return QStringLiteral("text");
    case ButtonVariant::chip:
        return QStringLiteral("chip");
    }
    // Only reached for a value outside the enumerators. An empty variant matches no variant rule,
    // so the button keeps the base QPushButton look.
    return {};
}

} // namespace

void repolish(QWidget *widget)
{
    // Changing a property alone does not re-run the selectors; unpolish followed by polish does,
    // and update repaints the widget.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setButtonStyle(QAbstractButton *button, ButtonVariant variant, Tone tone)
{
    button->setProperty("variant", variantName(variant));
    button->setProperty("tone", toneName(tone));
    // A chip is made checkable so its `:checked` rule can apply; other variants leave checkability
    // as it was.
    if (variant == ButtonVariant::chip)
        button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    repolish(button);
}

void setTextTone(QWidget *label, Tone tone)
{
    label->setProperty("tone", toneName(tone));
    repolish(label);
}

void setFieldError(QWidget *field, bool error)
{
    // An unchanged state returns early, so repeated calls with the same value skip the re-polish.
    if (field->property("error").toBool() == error)
        return;
    field->setProperty("error", error);
    repolish(field);
}

void makeSwitch(QCheckBox *box)
{
    box->setProperty("variant", QStringLiteral("switch"));
    box->setCursor(Qt::PointingHandCursor);
    repolish(box);
    // Asks the layout to fetch the size hint again after the switch look is applied.
    box->updateGeometry();
}
