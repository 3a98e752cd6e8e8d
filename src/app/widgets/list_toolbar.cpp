/*
 * Builds a single-row toolbar whose visibility and enabled states all follow the Model handed to
 * setModel. The constructor ends with setModel({}) to set the initial state. The buttons only
 * forward their clicks as signals. The spinner is a child of the delete button. placeSpinner puts
 * it over the button's icon area, and it runs on every model change and, through the event filter,
 * whenever the delete button is resized.
 */
#include "widgets/list_toolbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "state/error_words.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/spinner.h"

namespace {

// Plain text format, so counts and nouns are never read as rich text.
QLabel *mutedText()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(13));
    setTextTone(label, Tone::textMuted);
    return label;
}

} // namespace

// The spinner is parented to the delete button, so it moves with the button and is positioned in
// the button's coordinates.
ListToolbar::ListToolbar(const QString &noun, const std::optional<QString> &newButton,
                         QWidget *parent)
    : QWidget(parent), noun_(noun), count_(mutedText()), selected_(mutedText()),
      extras_(new QHBoxLayout), select_(new QPushButton(PatternTexts::select)),
      new_(new QPushButton(newButton.value_or(QString()))),
      delete_(new QPushButton(PatternTexts::deleteAction)),
      spinner_(new Spinner(16, AppColors::danger, 2, delete_)),
      cancel_(new QPushButton(PatternTexts::cancel))
{
    select_->setIcon(Glyphs::icon(QStringLiteral("checklist"), Tone::textMuted));
    setButtonStyle(select_, ButtonVariant::outlined, Tone::textMuted);
    new_->setIcon(Glyphs::icon(QStringLiteral("add"), Tone::onAccent));
    setButtonStyle(new_, ButtonVariant::primary);
    delete_->setIcon(Glyphs::icon(QStringLiteral("delete"), Tone::danger));
    setButtonStyle(delete_, ButtonVariant::outlined, Tone::danger);
    setButtonStyle(cancel_, ButtonVariant::text, Tone::textMuted);
    spinner_->hide();
    delete_->setIconSize(QSize(16, 16));
    // Watches the delete button's resizes so the spinner follows layout changes (see eventFilter).
    delete_->installEventFilter(this);
    // setModel never touches count_'s visibility, so an empty noun hides the count for good.
    count_->setVisible(!noun.isEmpty());
    new_->setVisible(newButton.has_value());

    connect(select_, &QPushButton::clicked, this, &ListToolbar::selectClicked);
    connect(new_, &QPushButton::clicked, this, &ListToolbar::newClicked);
    connect(delete_, &QPushButton::clicked, this, &ListToolbar::deleteClicked);
    connect(cancel_, &QPushButton::clicked, this, &ListToolbar::cancelClicked);

    extras_->setSpacing(8);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(count_);
    row->addStretch(1);
    row->addLayout(extras_);
    row->addWidget(selected_);
    row->addWidget(select_);
    row->addWidget(new_);
    row->addWidget(delete_);
    row->addWidget(cancel_);
    setModel({});
}

void ListToolbar::addExtra(QWidget *widget)
{
    // Kept in a list so setModel can hide and show the extras. A widget added later starts with
    // the visibility the current mode gives it.
    extraWidgets_.append(widget);
    extras_->addWidget(widget);
    widget->setVisible(!model_.selectMode);
}

void ListToolbar::setModel(const Model &model)
{
    model_ = model;
    const bool select = model.selectMode;
    // Example: count 3 and noun "SKU(s)" give "3 SKU(s)".
    count_->setText(QString::number(model.count) + QLatin1Char(' ') + noun_);

    select_->setVisible(!select && model.count > 0);
    // Checks the button text rather than the optional, so a New text given as an empty string also
    // shows no button.
    new_->setVisible(!select && !new_->text().isEmpty());
    for (QWidget *w : extraWidgets_)
        w->setVisible(!select);

    selected_->setVisible(select);
    selected_->setText(PatternTexts::selectedCount(model.selected));
    delete_->setVisible(select);
    // Delete needs at least one selected record and no deletion in progress. Cancel is only
    // blocked while deleting.
    delete_->setEnabled(model.selected > 0 && !model.deleting);
    cancel_->setVisible(select);
    cancel_->setEnabled(!model.deleting);

    // While deleting, a small spinner stands where the delete symbol was; a clear symbol of
    // the same size keeps the text in place.
    if (model.deleting) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        delete_->setIcon(QIcon(blank));
    } else {
        delete_->setIcon(Glyphs::icon(QStringLiteral("delete"), Tone::danger));
    }
    spinner_->setVisible(model.deleting);
    placeSpinner();
}

void ListToolbar::placeSpinner()
{
    QStyleOptionButton option;
    option.initFrom(delete_);
    option.text = delete_->text();
    option.icon = delete_->icon();
    option.iconSize = delete_->iconSize();
    // The area inside the button's frame and margins, which is where the style centres the icon
    // and text.
    const QRect contents =
        delete_->style()->subElementRect(QStyle::SE_PushButtonContents, &option, delete_);
    // The label is the symbol, a 4-pixel gap and the text, centred in the contents.
    const int label =
        option.iconSize.width() + 4 + delete_->fontMetrics().horizontalAdvance(option.text);
    // x is the icon's left edge. Example: contents width 100 and label 16 + 4 + 40 = 60 put the
    // icon 20 pixels in. The spinner is then centred on the icon's width.
    const int x = contents.x() + (contents.width() - label) / 2;
    const int y = contents.y() + (contents.height() - spinner_->height()) / 2;
    spinner_->move(x + (option.iconSize.width() - spinner_->width()) / 2, y);
}

bool ListToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == delete_ && event->type() == QEvent::Resize)
        placeSpinner();
    // Passes the event on, so the delete button still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
