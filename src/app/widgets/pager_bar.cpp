/*
 * Builds the pager row aligned to the right. A leading stretch pushes the muted page text and the
 * two chevron buttons to the right edge, and the buttons' clicks are passed on as the bar's own
 * signals. The owning screen pushes the text and each button's enabled state through setPosition
 * after every page step.
 */
#include "widgets/pager_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "theme/glyphs.h"
#include "theme/style_roles.h"

namespace {

// Makes one borderless chevron with a muted icon and the given accessible name; the 32-pixel
// minimum keeps the click target larger than the 20-pixel icon.
QToolButton *chevron(const QString &icon, const QString &name)
{
    auto *button = new QToolButton;
    button->setIcon(Glyphs::icon(icon, Tone::textMuted));
    button->setIconSize(QSize(20, 20));
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(32, 32);
    return button;
}

} // namespace

PagerBar::PagerBar(QWidget *parent)
    : QWidget(parent), text_(new QLabel),
      previous_(chevron(QStringLiteral("chevron_left"), QStringLiteral("Previous page"))),
      next_(chevron(QStringLiteral("chevron_right"), QStringLiteral("Next page")))
{
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(appFont(13));
    setTextTone(text_, Tone::textMuted);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The stretch comes first, so all extra width goes to the left and the text and chevrons stay
    // together on the right.
    row->addStretch(1);
    row->addWidget(text_);
    row->addSpacing(8);
    row->addWidget(previous_);
    row->addWidget(next_);

    connect(previous_, &QToolButton::clicked, this, &PagerBar::previousClicked);
    connect(next_, &QToolButton::clicked, this, &PagerBar::nextClicked);
}

void PagerBar::setPosition(const QString &text, bool hasPrevious, bool hasNext)
{
    text_->setText(text);
    previous_->setEnabled(hasPrevious);
    next_->setEnabled(hasNext);
}
