/*
 * Gives a push button a spinner that takes its symbol's place while busy. The constructor builds a
 * hidden Spinner child two pixels smaller than the symbol, coloured from iconTone. setBusy
 * disables the button, swaps the symbol for a clear pixmap and shows the spinner, or does the
 * reverse. placeSpinner runs on each state change and resize and centres the spinner on the
 * symbol's slot.
 */
#include "widgets/busy_button.h"

#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include "theme/glyphs.h"
#include "widgets/spinner.h"

BusyButton::BusyButton(const QString &text, const QString &icon, ButtonVariant variant, Tone tone,
                       Tone iconTone, QWidget *parent)
    : QPushButton(text, parent), icon_(icon), iconTone_(iconTone),
      spinner_(new Spinner(kIconSize - 2, toneColor(iconTone, VisionColors::current()), 2, this))
{
    setButtonStyle(this, variant, tone);
    setIcon(Glyphs::icon(icon_, iconTone_));
    setIconSize(QSize(kIconSize, kIconSize));
    setCursor(Qt::PointingHandCursor);
    spinner_->hide();
}

void BusyButton::setBusy(bool busy)
{
    // Repeating the current state does nothing, so the symbol is not rebuilt for nothing.
    if (busy == busy_)
        return;
    busy_ = busy;
    setEnabled(!busy);
    // A clear symbol of the same size keeps the text where it was.
    if (busy) {
        QPixmap blank(kIconSize, kIconSize);
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
    } else {
        setIcon(Glyphs::icon(icon_, iconTone_));
    }
    spinner_->setVisible(busy);
    // The spinner is placed on every switch, because the text may have changed since the last
    // resize.
    placeSpinner();
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void BusyButton::placeSpinner()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The label is the symbol, a 4-pixel gap and the text, centred in the contents.
    const int label = kIconSize + 4 + fontMetrics().horizontalAdvance(text());
    // With contents 200 pixels wide and text 80 pixels wide, the label is 18 + 4 + 80 = 102, so x
    // lies 49 pixels inside the contents.
    const int x = contents.x() + (contents.width() - label) / 2;
    const int y = contents.y() + (contents.height() - spinner_->height()) / 2;
    // The spinner is centred horizontally within the 18-pixel symbol slot at x.
    spinner_->move(x + (kIconSize - spinner_->width()) / 2, y);
}
