/*
 * Builds the two-step verification card from prebuilt parts (a StateView for loading and errors,
 * the on, off and enrolment views, and an amber recovery-codes panel) and makes visible only the
 * part that matches the state object's view(). Input flows one way: field edits and button clicks
 * call into TwoStepVerificationSectionState, and every changed signal re-runs sync, which copies
 * the state back into the widgets. The state's messages become snack bars, and its confirm hook
 * opens a ConfirmDialog. The first show of the card schedules the initial status load.
 */
#include "screens/two_sv_section.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/section_title.h"
#include "screens/two_sv_section_state.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/busy_button.h"
#include "widgets/confirm_dialog.h"
#include "widgets/glyph_label.h"
#include "widgets/qr_code_widget.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_helpers.h"

namespace {

using View = TwoStepVerificationSectionState::View;
using Action = TwoStepVerificationSectionState::Action;

// Word-wrapped plain-text label in the app font, with the given size, weight and tone.
QLabel *textLine(const QString &text, Tone tone, int size = 14, int weight = 400)
{
    auto *line = new QLabel(text);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(appFont(size, weight));
    setTextTone(line, tone);
    return line;
}

// Muted 12 px label, weight 500, used above the secret and above the verification code field.
QLabel *caption(const QString &text)
{
    return textLine(text, Tone::textMuted, 12, 500);
}

// Secrets and recovery codes: monospace, spaced wide so that they are read off without slips.
QLabel *codeText(const QString &text)
{
    // The text is selectable by mouse and keyboard, and the I-beam cursor hints at that, so a
    // secret or code can be copied by hand. It uses the system fixed-width font at 15 px with 2 px
    // of extra letter spacing.
    auto *code = new QLabel(text);
    code->setTextFormat(Qt::PlainText);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setCursor(Qt::IBeamCursor);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(15);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    code->setFont(font);
    setTextTone(code, Tone::textStrong);
    return code;
}

// Input is capped at 64 characters.
QLineEdit *codeField()
{
    auto *field = new QLineEdit;
    field->setPlaceholderText(TwoSvTexts::codeHint);
    field->setMaxLength(64);
    return field;
}

// Stacks the widgets with no margins. Callers cast view->layout() back to QVBoxLayout to append
// further layouts.
QWidget *column(std::initializer_list<QWidget *> parts, int spacing = 12)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *part : parts)
        layout->addWidget(part);
    return box;
}

// The amber box of the recovery codes: the same in both themes, it asks for attention.
class AmberPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills amber at 10 % alpha and draws a 1 px amber border at 60 % alpha with a 14 px radius.
    // The path is inset by half a pixel so the border line is not clipped at the widget's edges.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = AppColors::amber;
        fill.setAlphaF(0.1f);
        QColor border = AppColors::amber;
        border.setAlphaF(0.6f);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(box, fill);
        painter.setPen(QPen(border, 1));
        painter.drawPath(box);
    }
};

} // namespace

// state_ is parented to the card, so the state lives and dies with it.
TwoStepVerificationSection::TwoStepVerificationSection(AppState &session, QWidget *parent)
    : VisionCard(nullptr, parent), state_(new TwoStepVerificationSectionState(session, this)),
      stateView_(new StateView)
{
    // The state asks for confirmation through this hook. The dialog's action button carries the
    // disable text in the danger tone, and onConfirmed is handed on to the dialog.
    state_->setConfirm(
        [this](const QString &title, const QString &question, std::function<void()> onConfirmed) {
            ConfirmDialog::ask(this, {title, question, TwoSvTexts::disable, Tone::danger},
                               std::move(onConfirmed));
        });
    connect(state_, &TwoStepVerificationSectionState::changed, this,
            &TwoStepVerificationSection::sync);
    connect(state_, &TwoStepVerificationSectionState::message, this,
            [this](const QString &text) { snack(this, text); });
    // Retry on the error view reruns the status load.
    connect(stateView_, &StateView::retryRequested, state_, &TwoStepVerificationSectionState::load);

    // The build functions connect to state_ and set the member pointers that sync reads, so they
    // must run before the first sync.
    on_ = buildOnView();
    off_ = buildOffView();
    enrolment_ = buildEnrolmentView();
    // The codes panel starts empty; fillCodes populates it the first time the codes view is
    // reached.
    codes_ = new AmberPanel;
    codeLines_ = new QVBoxLayout(codes_);
    codeLines_->setContentsMargins(18, 16, 18, 16);
    codeLines_->setSpacing(8);

    QVBoxLayout *content = contentLayout();
    content->setSpacing(16);
    content->addWidget(new SectionTitle(TwoSvTexts::heading));
    for (QWidget *part : {static_cast<QWidget *>(stateView_), on_, off_, enrolment_, codes_})
        content->addWidget(part);

    // The first sync hides every part except the one for the current view.
    sync();
}

void TwoStepVerificationSection::showEvent(QShowEvent *event)
{
    VisionCard::showEvent(event);
    // The status is asked for once, after the card's first frame.
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, state_, &TwoStepVerificationSectionState::load);
    }
}

// Builds the on view: a success check with the status text, the remaining-codes line that sync
// fills in, a hint, the code field and the disable button.
QWidget *TwoStepVerificationSection::buildOnView()
{
    auto *headline = new QWidget;
    auto *row = new QHBoxLayout(headline);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("check_circle"), Tone::success, 22));
    row->addWidget(textLine(TwoSvTexts::isOn, Tone::textStrong, 14, 600), 1);

    remaining_ = textLine(QString(), Tone::textMuted);
    disableCode_ = codeField();
    // textEdited fires only for user edits, not for setText, so sync writing the field back does
    // not feed into the state again.
    connect(disableCode_, &QLineEdit::textEdited, state_,
            &TwoStepVerificationSectionState::setDisableCode);
    disable_ = new BusyButton(TwoSvTexts::disable, QStringLiteral("lock_open"),
                              ButtonVariant::outlined, Tone::danger, Tone::danger);
    // disable goes through the confirm hook before anything is sent.
    connect(disable_, &QPushButton::clicked, state_, &TwoStepVerificationSectionState::disable);

    auto *actions = new QHBoxLayout;
    actions->addWidget(disable_);
    actions->addStretch(1);
    QWidget *view = column(
        {headline, remaining_, textLine(TwoSvTexts::turnOffHint, Tone::textMuted), disableCode_});
    static_cast<QVBoxLayout *>(view->layout())->addLayout(actions);
    return view;
}

// Builds the off view: an invitation line and the set-up button.
QWidget *TwoStepVerificationSection::buildOffView()
{
    setup_ = new BusyButton(TwoSvTexts::setUp, QStringLiteral("verified_user"),
                            ButtonVariant::primary, Tone::accent, Tone::onAccent);
    connect(setup_, &QPushButton::clicked, state_, &TwoStepVerificationSectionState::setup);
    auto *actions = new QHBoxLayout;
    actions->addWidget(setup_);
    actions->addStretch(1);
    QWidget *view = column({textLine(TwoSvTexts::invitation, Tone::textMuted)});
    static_cast<QVBoxLayout *>(view->layout())->addLayout(actions);
    return view;
}

// Builds the enrolment view: a QR code centred by stretches on both sides, the secret with a copy
// action, and the code field with the enable button.
QWidget *TwoStepVerificationSection::buildEnrolmentView()
{
    qr_ = new QrCodeWidget;
    auto *qrRow = new QHBoxLayout;
    qrRow->addStretch(1);
    qrRow->addWidget(qr_);
    qrRow->addStretch(1);

    secret_ = codeText(QString());
    // Copies the state's current secret, or empty text when there is none.
    copySecret_ = iconAction(QStringLiteral("content_copy"), TwoSvTexts::copySecret, [this] {
        state_->copy(state_->secret().value_or(QString()), TwoSvTexts::secret);
    });
    auto *secretRow = new QHBoxLayout;
    secretRow->setSpacing(8);
    secretRow->addWidget(secret_);
    secretRow->addWidget(copySecret_);
    secretRow->addStretch(1);

    enableCode_ = codeField();
    connect(enableCode_, &QLineEdit::textEdited, state_,
            &TwoStepVerificationSectionState::setEnableCode);
    // enable() itself refuses while an enabling runs, so a second Enter sends nothing.
    connect(enableCode_, &QLineEdit::returnPressed, state_,
            &TwoStepVerificationSectionState::enable);
    enable_ = new BusyButton(TwoSvTexts::enable, QStringLiteral("check"), ButtonVariant::primary,
                             Tone::accent, Tone::onAccent);
    connect(enable_, &QPushButton::clicked, state_, &TwoStepVerificationSectionState::enable);
    auto *actions = new QHBoxLayout;
    actions->addWidget(enable_);
    actions->addStretch(1);

    QWidget *view = column({textLine(TwoSvTexts::scanHint, Tone::textMuted)}, 12);
    auto *layout = static_cast<QVBoxLayout *>(view->layout());
    layout->addLayout(qrRow);
    layout->addSpacing(4);
    layout->addWidget(caption(TwoSvTexts::secret));
    layout->addLayout(secretRow);
    layout->addSpacing(4);
    layout->addWidget(caption(TwoSvTexts::verificationCode));
    layout->addWidget(enableCode_);
    layout->addLayout(actions);
    return view;
}

void TwoStepVerificationSection::fillCodes()
{
    // Removes any earlier items. Widgets and sub-layouts are deleted later, while the layout items
    // themselves are deleted right away.
    while (QLayoutItem *item = codeLines_->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        if (QLayout *l = item->layout())
            l->deleteLater();
        delete item;
    }
    auto *warning = new QWidget;
    auto *row = new QHBoxLayout(warning);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("warning_amber"), Tone::amber, 22));
    row->addWidget(textLine(TwoSvTexts::saveCodes, Tone::textStrong, 14, 600), 1);
    codeLines_->addWidget(warning);

    // Adds one selectable line per code, and none when the state holds no list.
    const QStringList codes = state_->recoveryCodes().value_or(QStringList());
    for (const QString &code : codes)
        codeLines_->addWidget(codeText(code));

    auto *copyAll = new QPushButton(TwoSvTexts::copyAll);
    copyAll->setIcon(Glyphs::icon(QStringLiteral("copy_all"), Tone::accent));
    copyAll->setCursor(Qt::PointingHandCursor);
    setButtonStyle(copyAll, ButtonVariant::outlined, Tone::accent);
    // The codes are read from the state when the button is clicked and joined one per line.
    connect(copyAll, &QPushButton::clicked, state_, [this] {
        state_->copy(state_->recoveryCodes().value_or(QStringList()).join(QLatin1Char('\n')),
                     TwoSvTexts::recoveryCodes);
    });
    // copyAll_ stays null until the codes panel is first filled.
    copyAll_ = copyAll;
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 6, 0, 0);
    actions->addWidget(copyAll);
    actions->addStretch(1);
    codeLines_->addLayout(actions);
}

void TwoStepVerificationSection::sync()
{
    const TwoStepVerificationSectionState &s = *state_;
    const View view = s.view();

    StateView::Params params;
    params.loading = view == View::loading;
    if (view == View::failed)
        params.error = s.error();
    // Retry is always offered, but an error is set only in the failed view.
    params.offerRetry = true;
    stateView_->setParams(params);
    stateView_->setVisible(view == View::loading || view == View::failed);
    // The height is fixed at 80 px while loading. Otherwise the minimum and maximum are lifted so
    // that an error text can take the height it needs.
    if (view == View::loading) {
        stateView_->setFixedHeight(80);
    } else {
        stateView_->setMinimumHeight(0);
        stateView_->setMaximumHeight(QWIDGETSIZE_MAX);
    }

    on_->setVisible(view == View::on);
    remaining_->setText(s.remainingText());
    // Rewrites the field only when it differs, so a sync that follows the user's own typing does
    // not reset the cursor.
    if (disableCode_->text() != s.disableCode())
        disableCode_->setText(s.disableCode());
    disable_->setBusy(s.busy() == Action::disable);

    off_->setVisible(view == View::off);
    setup_->setBusy(s.busy() == Action::setup);

    enrolment_->setVisible(view == View::enrolling);
    // Both the QR code and the secret become empty outside an enrolment.
    qr_->setText(s.otpauthUri().value_or(QString()));
    secret_->setText(s.secret().value_or(QString()));
    if (enableCode_->text() != s.enableCode())
        enableCode_->setText(s.enableCode());
    enable_->setBusy(s.busy() == Action::enable);

    const bool showCodes = view == View::codes;
    // Filled only while the panel is still empty, so the list is built once per card; later visits
    // to the codes view keep the first list.
    if (showCodes && codeLines_->isEmpty())
        fillCodes();
    codes_->setVisible(showCodes);
}
