/*
 * Builds the home page's widgets once, then redraws them from a DashboardScreenState each time
 * that state or the session signals changed. StatGrid owns the figure cards and lays them out in 4
 * or 2 columns by its width; every sync hands it four fresh figures and rebuilds the
 * recent-activity card's body from scratch. The refresh button, the platform refresh key and the
 * error view's retry all call the state's load. A session change first lets the state check
 * whether the organisation changed and then redraws, because the greeting and subtitle read the
 * session directly. build() must run before any sync, since sync writes into the widgets it
 * creates.
 */
#include "screens/dashboard_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/routes.h"
#include "models/models_admin.h"
#include "screens/dashboard_screen_state.h"
#include "state/app_state.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"

namespace {

// Plain text keeps names from the server from being read as rich-text markup.
QLabel *plainLine(const QString &text, const QFont &font, Tone tone)
{
    auto *line = new QLabel(text);
    line->setTextFormat(Qt::PlainText);
    line->setFont(font);
    setTextTone(line, tone);
    return line;
}

} // namespace

// ---- StatGrid ----

StatGrid::StatGrid(QWidget *parent) : QWidget(parent), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kGap);
    VisionCard::letShadowsThrough(this);
}

// Cards are replaced on every call rather than updated: the old ones are hidden at once so they
// stop showing, and freed by deleteLater on a later turn of the event loop.
void StatGrid::setFigures(const QList<Figure> &figures)
{
    for (StatCard *card : cards_) {
        grid_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    for (const Figure &f : figures)
        cards_.append(new StatCard(f.label, f.value, f.caption, f.icon, this));
    // Placing runs even when the column count is unchanged, because the new cards are not yet in
    // the grid.
    place(columnsFor(width()));
}

// Re-lays out only when the width crosses kWideFrom: going from 899 to 900 moves from 2 to 4
// columns, while going from 950 to 1000 changes nothing.
void StatGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (columnsFor(width()) != columns_)
        place(columnsFor(width()));
}

// Records the count for resizeEvent's comparison, takes every card out and re-adds them row by
// row.
void StatGrid::place(int columns)
{
    columns_ = columns;
    for (StatCard *card : cards_)
        grid_->removeWidget(card);
    // Columns past the count get no stretch, so a 2-column layout does not keep stretched, empty
    // columns 2 and 3 from a wider pass.
    for (int c = 0; c < 4; ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
    for (qsizetype i = 0; i < cards_.size(); ++i) {
        // Row-major placement: with 4 cards in 2 columns, indexes 0 to 3 go to (0,0), (0,1),
        // (1,0), (1,1).
        grid_->addWidget(cards_[i], int(i / columns), int(i % columns));
        cards_[i]->show();
    }
}

// ---- DashboardScreen ----

DashboardScreen::DashboardScreen(const PageContext &context, QWidget *parent)
    : QWidget(parent), session_(*context.state), state_(new DashboardScreenState(session_, this))
{
    // The widgets must exist before the connections below can call sync.
    build();
    connect(state_, &DashboardScreenState::changed, this, &DashboardScreen::sync);
    // The dependency check runs before sync, so an organisation switch has already started its
    // load and set loading when the screen redraws.
    connect(&session_, &AppState::changed, this, [this] {
        state_->didChangeDependencies();
        sync(); // the greeting and the organisation's name follow the session
    });
    // The state's first check starts the first load.
    state_->didChangeDependencies();
    sync();
}

void DashboardScreen::build()
{
    greeting_ = plainLine(QString(), appFont(26, 700), Tone::textStrong);
    subtitle_ = plainLine(QString(), appFont(14), Tone::textMuted);
    refresh_ = new QToolButton;
    refresh_->setIcon(Glyphs::icon(QStringLiteral("refresh"), Tone::textMuted));
    refresh_->setIconSize(QSize(20, 20));
    refresh_->setToolTip(DashboardTexts::refresh);
    refresh_->setAccessibleName(DashboardTexts::refresh);
    refresh_->setCursor(Qt::PointingHandCursor);
    // Clicking refresh starts a fresh load; the state drops replies from any load already in
    // flight.
    connect(refresh_, &QToolButton::clicked, state_, &DashboardScreenState::load);
    // Pull-to-refresh of touch screens becomes the platform's refresh key here.
    auto *shortcut = new QShortcut(QKeySequence::Refresh, this);
    connect(shortcut, &QShortcut::activated, state_, &DashboardScreenState::load);
    // Shown in place of the refresh button while loading; sync toggles the two.
    refreshing_ = new Spinner(20, {}, 2.5);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(greeting_);
    titles->addWidget(subtitle_);
    auto *header = new QHBoxLayout;
    header->addLayout(titles, 1);
    header->addWidget(refresh_, 0, Qt::AlignTop);
    header->addWidget(refreshing_, 0, Qt::AlignTop);

    // Errors appear in a box of fixed 200-point height that sync shows instead of the overview.
    error_ = new StateView;
    connect(error_, &StateView::retryRequested, state_, &DashboardScreenState::load);
    errorBox_ = new QWidget;
    errorBox_->setFixedHeight(200);
    auto *errorLayout = new QVBoxLayout(errorBox_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(error_);

    grid_ = new StatGrid;
    activity_ = new VisionCard;
    auto *title = plainLine(DashboardTexts::recentActivity, appFont(16, 600), Tone::textStrong);
    auto *cardHeader = new QHBoxLayout;
    cardHeader->addWidget(title, 1);
    cardHeader->addWidget(new StatusBadge(DashboardTexts::last60MinBadge, AppColors::accent));
    // The header row stays for the card's life; fillActivity adds and replaces the body below it.
    activity_->contentLayout()->setSpacing(16);
    activity_->contentLayout()->addLayout(cardHeader);

    overview_ = new QWidget;
    VisionCard::letShadowsThrough(overview_);
    auto *overview = new QVBoxLayout(overview_);
    overview->setContentsMargins(0, 0, 0, 0);
    overview->setSpacing(24);
    overview->addWidget(grid_);
    overview->addWidget(activity_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);
    column->addLayout(header);
    column->addWidget(errorBox_);
    column->addWidget(overview_);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the content follow the viewport's width, which is the width
    // StatGrid's column count is chosen from.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

QList<StatGrid::Figure> DashboardScreen::figures() const
{
    using namespace DashboardTexts;
    const DashboardScreenState &s = *state_;
    // While loading, each number shows "—" rather than a stale total or a zero.
    auto figure = [&s](qint64 n) { return s.loading() ? none : QString::number(n); };
    // With no current organisation, the fourth figure is "—" as well, independent of loading.
    const Organisation *org = session_.currentOrganisation();
    return {
        {totalTags, figure(s.tagTotal()), registered, QStringLiteral("memory")},
        {readers, figure(s.readerTotal()), configured, QStringLiteral("wifi_tethering")},
        {recentDetections, figure(s.recent().size()), last60Min, QStringLiteral("timeline")},
        {organisation, org ? org->name : none, active, QStringLiteral("business")},
    };
}

// Header texts update on every call; then exactly one of the error box and the overview is shown.
void DashboardScreen::sync()
{
    const DashboardScreenState &s = *state_;
    greeting_->setText(DashboardTexts::greeting(session_.user()));
    subtitle_->setText(DashboardTexts::subtitle(session_.currentOrganisation()));
    refresh_->setVisible(!s.loading());
    refreshing_->setVisible(s.loading());

    StateView::Params params;
    params.error = s.error();
    params.offerRetry = true;
    error_->setParams(params);
    errorBox_->setVisible(s.error().has_value());
    overview_->setVisible(!s.error().has_value());
    // With an error, the grid and the activity card are not rebuilt; they stay hidden with their
    // last contents.
    if (s.error())
        return;
    grid_->setFigures(figures());
    fillActivity();
}

// Rebuilds the card body on every sync: the old body is removed, hidden and deleted later, and
// activityBody_ points to the new one.
void DashboardScreen::fillActivity()
{
    const DashboardScreenState &s = *state_;
    if (activityBody_) {
        activity_->contentLayout()->removeWidget(activityBody_);
        activityBody_->hide();
        activityBody_->deleteLater();
    }
    activityBody_ = new QWidget;
    auto *lines = new QVBoxLayout(activityBody_);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(14);
    // Three cases: a spinner while loading, the empty text, or one row per detection, which the
    // state has already cut to kRecentLimit.
    if (s.loading()) {
        lines->addWidget(new Spinner, 0, Qt::AlignCenter);
    } else if (s.recent().isEmpty()) {
        auto *empty = plainLine(DashboardTexts::noDetections, appFont(14), Tone::textFaint);
        empty->setAlignment(Qt::AlignCenter);
        lines->addWidget(empty);
    } else {
        for (const RecentActivity &row : s.recent())
            lines->addWidget(activityRow(row));
    }
    activity_->contentLayout()->addWidget(activityBody_);
}

// Each row shows the sensor icon, the name with the EPC under it when present, the reading when
// present, and the time.
QWidget *DashboardScreen::activityRow(const RecentActivity &row)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *icon = new IconBox(QStringLiteral("sensors"), 38);
    icon->setIconColor(AppColors::accent);
    icon->setIconSize(20);
    layout->addWidget(icon);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new ElidedLabel(row.name, appFont(14, 500), Tone::text, 1));
    if (row.epcid)
        names->addWidget(new ElidedLabel(*row.epcid, appFont(12), Tone::textFaint, 1));
    layout->addLayout(names, 1);

    // A value of 21.46 is shown as "21.5°".
    if (row.value)
        layout->addWidget(
            plainLine(DashboardTexts::reading(*row.value), appFont(14, 600), Tone::secondary));
    // Without a time the label is still added, with empty text.
    layout->addWidget(plainLine(DashboardTexts::clockTime(row.time), appFont(12), Tone::textFaint));
    return line;
}
