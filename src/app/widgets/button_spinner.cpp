/*
 * Adds a spinner to an existing push button without subclassing it. The ButtonSpinner is the
 * button's child QObject, and the Spinner is the button's child widget. It keeps the idle icon and
 * puts a clear pixmap of the button's icon size in its place while spinning. An event filter
 * installed on the button repositions the spinner whenever the button is shown or resized.
 */
#include "widgets/button_spinner.h"

#include <QEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "widgets/spinner.h"

ButtonSpinner::ButtonSpinner(QPushButton *button, int diameter, QColor color, qreal stroke)
    : QObject(button), button_(button), spinner_(new Spinner(diameter, color, stroke, button)),
      icon_(button->icon())
{
    spinner_->hide();
    button_->installEventFilter(this);
}

void ButtonSpinner::setIcon(const QIcon &icon)
{
    icon_ = icon;
    // While spinning, the new icon is only stored and shows once spinning stops.
    if (!spinning_)
        button_->setIcon(icon);
}

void ButtonSpinner::setSpinning(bool spinning)
{
    // There is no early return, so calling it twice with the same value reapplies the same state.
    spinning_ = spinning;
    if (spinning) {
        QPixmap blank(button_->iconSize());
        blank.fill(Qt::transparent);
        button_->setIcon(QIcon(blank));
    } else {
        button_->setIcon(icon_);
    }
    spinner_->setVisible(spinning);
    place();
}

bool ButtonSpinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void ButtonSpinner::place()
{
    QStyleOptionButton option;
    // QPushButton::initStyleOption is protected, so the option is filled by hand from the button's
    // public state.
    option.initFrom(button_);
    option.text = button_->text();
    option.icon = button_->icon();
    option.iconSize = button_->iconSize();
    const QRect contents =
        button_->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button_);
    // The label is the icon, a 4-pixel gap and the text, centred in the contents.
    const int label =
        option.iconSize.width() + 4 + button_->fontMetrics().horizontalAdvance(option.text);
    // Contents at x 10 and 120 pixels wide, with a 16-pixel icon and 60 pixels of text, give a
    // label of 80 and x = 10 + 20 = 30.
    const int x = contents.x() + (contents.width() - label) / 2;
    const int y = contents.y() + (contents.height() - spinner_->height()) / 2;
    spinner_->move(x + (option.iconSize.width() - spinner_->width()) / 2, y);
}
