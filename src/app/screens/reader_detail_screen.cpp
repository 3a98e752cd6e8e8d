/*
 * Builds the reader detail page and redraws it from a ReaderDetailScreenState. A stacked layout
 * switches between a state view, shown while loading or on error, and a scrolled page. The page
 * holds the header, the facts grid, a control panel with four command buttons and the result card.
 * Widget actions call into the state object, and each changed signal from it runs sync(), which
 * copies the state's values into the widgets. The command buttons are kept in commands_, which
 * sync and the key lookups search. The first fetch is deferred to the first show when no reader
 * was handed in.
 */
#include "screens/reader_detail_screen.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "main/router.h"
#include "screens/reader_cards.h"
#include "screens/reader_detail_layouts.h"
#include "screens/reader_form_screen.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/button_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/field_box.h"
#include "widgets/record_list_view.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/vision_helpers.h"
#include "widgets/vision_widgets.h"

namespace {

constexpr int kPad = RecordListView::kPagePadding;

// Plain text format stops reader names and models from the server being interpreted as rich text.
QLabel *plainLabel(const QFont &font, Tone tone)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextTone(label, tone);
    return label;
}

// The accessible name repeats the tooltip because the button shows only an icon.
QToolButton *headerButton(const QString &icon, const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setIcon(Glyphs::icon(icon, Tone::textMuted));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The result as selectable monospace text with a line height of 1.4, as tall as its text so
// the page scrolls rather than the box; wide lines scroll sideways.
class OutputText : public QTextEdit
{
public:
    OutputText()
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QTextEdit::NoWrap);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        // The box around it draws the field; the text itself sits on it without a frame.
        setStyleSheet(QStringLiteral(
            "QTextEdit, QTextEdit:focus { background: transparent; border: none; padding: 0; }"));
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(13); // 12.5 points, rounded to whole pixels
        setFont(font);
        document()->setDocumentMargin(0);
        // Height is recomputed whenever the document's laid-out size changes, such as after a
        // relayout, and not only when text is set.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, [this] { fitHeight(); });
    }

    void showText(const QString &text)
    {
        setPlainText(text);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        // setPlainText replaces the blocks, so the 140 % proportional line height is merged into
        // every block again on each call.
        format.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(format);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const qreal text = document()->documentLayout()->documentSize().height();
        const QScrollBar *bar = horizontalScrollBar();
        // A horizontal bar exists only when its maximum is above zero. Its height is then added so
        // the bar does not cover the last line, since the vertical bar is always off.
        const int sideways = bar->maximum() > 0 ? bar->sizeHint().height() : 0;
        // Example: text 91.2 px tall, with frameWidth 0 and no bar, gives a fixed height of 92.
        const int height = int(std::ceil(text)) + 2 * frameWidth() + sideways;
        // Setting the height only on change stops a loop, because a new fixed height triggers
        // resizeEvent, which calls back here.
        if (height != this->height())
            setFixedHeight(height);
    }
};

} // namespace

// state_ is parented to this screen, so it is deleted with it. All widgets are created in the
// initialiser list, so the build helpers and sync find them ready.
ReaderDetailScreen::ReaderDetailScreen(AppState &session, Router *router, const QString &id,
                                       std::optional<Reader> reader, QWidget *parent)
    : QWidget(parent), session_(session), router_(router),
      state_(new ReaderDetailScreenState(session, id, std::move(reader), this)),
      body_(new QStackedLayout), stateView_(new StateView), page_(new QWidget),
      back_(headerButton(QStringLiteral("arrow_back"), readerDetailTexts::back)),
      name_(plainLabel(appFont(22, 700), Tone::textStrong)),
      model_(plainLabel(appFont(13), Tone::textFaint)), badge_(new OnlineBadge(false)),
      edit_(headerButton(QStringLiteral("edit"), readerDetailTexts::editReader)),
      facts_(new FactsGrid), details_(new QCheckBox), outputCard_(new VisionCard),
      outputText_(new OutputText),
      dismiss_(headerButton(QStringLiteral("close"), readerDetailTexts::dismiss))
{
    auto *column = new QVBoxLayout(page_);
    column->setContentsMargins(kPad, kPad, kPad, kPad);
    column->setSpacing(24);
    column->addWidget(buildHeader());
    column->addWidget(facts_);
    column->addWidget(buildControlPanel());
    column->addWidget(buildOutputCard());
    // The trailing stretch keeps the cards at the top when the page is taller than its content.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(page_);
    // A resizable widget follows the viewport width. Together with the horizontal bar being off,
    // this lets the facts grid and wrap layout reflow instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    page_->setAutoFillBackground(false);
    auto *statePage = new QWidget;
    auto *stateLayout = new QVBoxLayout(statePage);
    stateLayout->setContentsMargins(kPad, kPad, kPad, kPad);
    stateLayout->addWidget(stateView_);
    // The order is relied on: index 0 is the state page and index 1 the scroll area, and sync
    // selects between them by these numbers.
    body_->addWidget(statePage);
    body_->addWidget(scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(body_);

    connect(stateView_, &StateView::retryRequested, state_, &ReaderDetailScreenState::load);
    connect(state_, &ReaderDetailScreenState::changed, this, &ReaderDetailScreen::sync);
    connect(state_, &ReaderDetailScreenState::message, this,
            [this](const QString &text) { snack(this, text); });
    // The first sync either shows a handed reader at once or, with loading already true, shows the
    // state view's loading state.
    sync();
}

QWidget *ReaderDetailScreen::buildHeader()
{
    auto *icon = new IconBox(QStringLiteral("wifi_tethering"), 44);
    icon->setGradient(true);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(name_);
    names->addWidget(model_);
    // Back only navigates when a router was given; otherwise the click does nothing.
    connect(back_, &QToolButton::clicked, this, [this] {
        if (router_)
            router_->go(QStringLiteral("/readers"));
    });
    connect(edit_, &QToolButton::clicked, this, &ReaderDetailScreen::edit);

    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(back_);
    row->addWidget(icon);
    // The names column takes all spare width, pushing the badge and the edit button to the right
    // edge.
    row->addLayout(names, 1);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    row->addWidget(edit_);
    return header;
}

QWidget *ReaderDetailScreen::buildControlPanel()
{
    auto *card = new VisionCard;
    auto *content = card->contentLayout();
    content->setSpacing(16);
    QLabel *title = plainLabel(appFont(16, 600), Tone::textStrong);
    title->setText(readerDetailTexts::controlPanel);
    content->addWidget(title);

    makeSwitch(details_);
    details_->setAccessibleName(readerDetailTexts::inventoryDetails);
    // The switch uses clicked rather than toggled, so setChecked from sync does not feed the value
    // back into the state.
    connect(details_, &QCheckBox::clicked, state_, &ReaderDetailScreenState::setInventoryDetails);
    auto *detailsText = plainLabel(appFont(13), Tone::textMuted);
    detailsText->setText(readerDetailTexts::inventoryDetails);
    detailsText->setWordWrap(true);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(10);
    switchRow->addWidget(details_);
    switchRow->addWidget(detailsText, 1);
    content->addLayout(switchRow);

    // With a wrap layout, the four buttons move onto further lines when the card is too narrow for
    // one row.
    auto *buttons = new WrapLayout(12);
    // Each key equals the key the state stores in runningCommand while that command runs. This is
    // how sync decides which spinner turns.
    buttons->addWidget(commandButtonFor(readerDetailTexts::inventory, QStringLiteral("Inventory"),
                                        QStringLiteral("radar"), Tone::accent,
                                        [this] { state_->runInventory(); }));
    buttons->addWidget(commandButtonFor(readerDetailTexts::status, QStringLiteral("Status"),
                                        QStringLiteral("monitor_heart"), Tone::info,
                                        [this] { state_->runStatus(); }));
    buttons->addWidget(commandButtonFor(readerDetailTexts::config, QStringLiteral("View config"),
                                        QStringLiteral("tune"), Tone::violet,
                                        [this] { state_->runConfig(); }));
    // Reboot goes through a confirmation dialog instead of straight to the state.
    buttons->addWidget(commandButtonFor(readerDetailTexts::reboot, QStringLiteral("Reboot"),
                                        QStringLiteral("restart_alt"), Tone::warning,
                                        [this] { confirmReboot(); }));
    content->addLayout(buttons);
    return card;
}

QPushButton *ReaderDetailScreen::commandButtonFor(const QString &key, const QString &label,
                                                  const QString &icon, Tone tone,
                                                  std::function<void()> action)
{
    auto *button = new QPushButton(label);
    setButtonStyle(button, ButtonVariant::outlined, tone);
    // The command tones are fixed colours, the same in both themes, so the border can be set
    // once: the command's colour at 40 %.
    QColor border = toneColor(tone, VisionColors::current());
    // The colour is written as #AARRGGBB so that the style sheet keeps the 0.4 alpha.
    border.setAlphaF(0.4f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border-color: %1; }").arg(border.name(QColor::HexArgb)));
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    auto *spinner = new ButtonSpinner(button, 16, toneColor(tone, VisionColors::current()));
    spinner->setIcon(Glyphs::icon(icon, tone));
    // The action is captured by value, so it lives as long as the connection.
    connect(button, &QPushButton::clicked, this, [action] { action(); });
    // Registration here is what sync, commandButton and commandSpinner search.
    commands_.append({key, button, spinner});
    return button;
}

QWidget *ReaderDetailScreen::buildOutputCard()
{
    auto *title = plainLabel(appFont(16, 600), Tone::textStrong);
    title->setText(readerDetailTexts::result);
    dismiss_->setIconSize(QSize(18, 18));
    // Dismiss clears the state's output; the card then hides on the next sync.
    connect(dismiss_, &QToolButton::clicked, state_, &ReaderDetailScreenState::dismissOutput);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(dismiss_);

    auto *box = new FieldBox(12);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    boxLayout->addWidget(outputText_);

    // The card's visibility is not set here; sync shows it only while the state holds output.
    outputCard_->contentLayout()->setSpacing(12);
    outputCard_->contentLayout()->addLayout(titleRow);
    outputCard_->contentLayout()->addWidget(box);
    return outputCard_;
}

// This is a linear search by key over the registered commands and returns null for an unknown key.
QPushButton *ReaderDetailScreen::commandButton(const QString &key) const
{
    for (const Command &c : commands_)
        if (c.key == key)
            return c.button;
    return nullptr;
}

const Spinner *ReaderDetailScreen::commandSpinner(const QString &key) const
{
    for (const Command &c : commands_)
        if (c.key == key)
            return c.spinner->spinner();
    return nullptr;
}

void ReaderDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Without a handed reader the first frame shows the spinner; the fetch follows it.
    if (!firstLoadAsked_ && !state_->reader()) {
        firstLoadAsked_ = true;
        QTimer::singleShot(0, state_, &ReaderDetailScreenState::load);
    }
}

void ReaderDetailScreen::sync()
{
    const ReaderDetailScreenState &s = *state_;
    stateView_->setParams({.loading = s.loading(), .error = s.error(), .offerRetry = true});
    // The page shows only when loading is over, there is no error and a reader is present. After a
    // failed reload the state view takes over, yet the widgets below are still refreshed from the
    // reader that is still held.
    const bool shown = !s.loading() && !s.error() && s.reader();
    body_->setCurrentIndex(shown ? 1 : 0);
    // Without a reader there is nothing to fill, and only the state view is visible.
    if (!s.reader())
        return;
    const Reader &reader = *s.reader();
    name_->setText(reader.name);
    model_->setText(reader.deviceModel);
    badge_->setOnline(reader.isOnline());
    facts_->setFacts(ReaderDetailScreenState::facts(reader));

    details_->setChecked(s.inventoryDetails());
    // While any command runs, the switch and every button are disabled. Only the button whose key
    // equals runningCommand shows its spinner.
    details_->setEnabled(!s.busy());
    for (const Command &c : commands_) {
        c.button->setEnabled(!s.busy());
        c.spinner->setSpinning(s.runningCommand() == c.key);
    }
    outputCard_->setVisible(s.output().has_value());
    // Text is replaced only when it differs, so repeated syncs with the same result do not reset
    // the selection or scroll. The cast is needed because the member is typed as QTextEdit.
    if (s.output() && outputText_->toPlainText() != *s.output())
        static_cast<OutputText *>(outputText_)->showText(*s.output());
}

void ReaderDetailScreen::confirmReboot()
{
    // Checking first means no dialog opens while a command runs or without an organisation. canRun
    // also guarantees a reader is present for the question text.
    if (!state_->canRun() || state_->busy())
        return;
    ConfirmDialog::ask(this,
                       {readerDetailTexts::rebootTitle,
                        readerDetailTexts::rebootQuestion(state_->reader()->name),
                        readerDetailTexts::rebootAction, Tone::warning},
                       [this] { state_->runReboot(); });
}

void ReaderDetailScreen::edit()
{
    if (!state_->reader())
        return;
    // The dialog deletes itself when closed. Only acceptance triggers a fresh load, so cancelling
    // keeps the current reader as shown.
    auto *dialog = new ReaderFormDialog(session_, state_->reader(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, state_, &ReaderDetailScreenState::load);
    dialog->open();
}
