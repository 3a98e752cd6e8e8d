/*
 * Free builders that give labels, icon buttons, dropdown boxes and switch rows one shared font,
 * tone, cursor and sizing, plus a routing helper for hub tiles.
 */
#include "widgets/vision_helpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "main/router.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"

QLabel *label(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(text.toUpper(), parent);
    // Plain text, so any markup in the caption is shown literally.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(appFont(11, 600, 0.6));
    setTextTone(caption, Tone::textMuted);
    return caption;
}

QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        std::optional<Tone> tone, IconActionSize size, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(Glyphs::icon(icon, tone.value_or(Tone::textMuted)));
    button->setIconSize(QSize(17, 17));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    // The enum's value is the hit size in pixels: row gives a 28 by 28 minimum.
    const int side = int(size);
    button->setMinimumSize(side, side);
    // An empty action leaves the button unconnected; the button is the connection's context, so
    // the callback goes away with it.
    if (action)
        QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    return button;
}

QComboBox *detail::makeDropdownBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setCursor(Qt::PointingHandCursor);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With AdjustToMinimumContentsLengthWithIcon, the box asks for room for eight characters plus
    // an icon rather than for its longest entry.
    box->setMinimumContentsLength(8);
    return box;
}

SwitchRow::SwitchRow(const QString &text, bool value, std::function<void(bool)> onChanged,
                     QWidget *parent)
    : QWidget(parent), label_(new QLabel(text)), box_(new QCheckBox)
{
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setFont(appFont(14));
    setTextTone(label_, Tone::text);
    makeSwitch(box_);
    box_->setChecked(value);
    // The switch carries the label text as its accessible name, since the label is a separate
    // widget.
    box_->setAccessibleName(text);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(label_, 1);
    row->addWidget(box_, 0, Qt::AlignVCenter);

    // clicked, not toggled: setValue from the state must not look like a user's toggle.
    connect(box_, &QCheckBox::clicked, this, [this, onChanged](bool checked) {
        if (onChanged)
            onChanged(checked);
        // The callback runs before the signal.
        Q_EMIT changed(checked);
    });
}

bool SwitchRow::value() const
{
    return box_->isChecked();
}

void SwitchRow::setValue(bool value)
{
    // setChecked emits toggled but not clicked, so neither the callback nor changed runs.
    box_->setChecked(value);
}

SwitchRow *switchRow(const QString &label, bool value, std::function<void(bool)> onChanged,
                     QWidget *parent)
{
    return new SwitchRow(label, value, std::move(onChanged), parent);
}

void openHubEntry(Router &router, const QString &route)
{
    router.go(route);
}
