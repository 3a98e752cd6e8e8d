/*
 * Builds the signed-in frame and the helpers behind its texts. The constructor places the sidebar
 * beside a column holding the top bar over the page content. It wires the sidebar, theme button
 * and organisation box to the Router and AppState, then runs syncLocation and syncSession once so
 * the first frame is already filled. Afterwards the router's pagesChanged refreshes the title and
 * the sidebar's active entry. AppState::changed rebuilds the theme button, the organisation list
 * and the user footer. navItems feeds titleForPath, which picks the first entry that
 * isNavItemActive accepts.
 */
#include "widgets/app_shell.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/router.h"
#include "state/app_state.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"

namespace {

// The top bar paints its own bottom line.
class TopBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The line fills the last pixel row, and its colour is read on each paint, so a theme
        // switch shows on the next repaint.
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), VisionColors::current().border);
    }
};

} // namespace

const QList<NavItem> &navItems()
{
    // A function-local static, built on the first call and shared by every later caller.
    static const QList<NavItem> items{
        {QStringLiteral("home_outlined"), QStringLiteral("Dashboard"), QStringLiteral("/")},
        {QStringLiteral("wifi_tethering"), QStringLiteral("Readers"), QStringLiteral("/readers")},
        {QStringLiteral("memory_outlined"), QStringLiteral("Tags"), QStringLiteral("/tags")},
        {QStringLiteral("category_outlined"), QStringLiteral("Catalog"),
         QStringLiteral("/catalog")},
        {QStringLiteral("admin_panel_settings_outlined"), QStringLiteral("Administration"),
         QStringLiteral("/admin")},
        {QStringLiteral("map_outlined"), QStringLiteral("Tag Map"), QStringLiteral("/tag-map")},
        {QStringLiteral("timeline"), QStringLiteral("Events"), QStringLiteral("/events")},
        {QStringLiteral("settings_outlined"), QStringLiteral("Settings"),
         QStringLiteral("/settings")},
    };
    return items;
}

bool isNavItemActive(const QString &entryPath, const QString &path)
{
    // Every path begins with "/", so a prefix test would mark the root entry active everywhere; it
    // needs an exact match.
    if (entryPath == QLatin1String("/"))
        return path == QLatin1String("/");
    // A prefix test: "/readers" is active on "/readers/7" as well as on "/readers".
    return path.startsWith(entryPath);
}

QString titleForPath(const QString &path)
{
    // Entries are tried in sidebar order and the first active one wins.
    for (const NavItem &item : navItems())
        if (isNavItemActive(item.path, path))
            return item.label;
    return ShellTexts::brand;
}

QString serverVersionLine(const std::optional<QString> &serverVersion)
{
    // With no version from the server, the fallback text is used in its place.
    return QStringLiteral("VELT v") + serverVersion.value_or(ShellTexts::fallbackVersion);
}

QString avatarLetter(const std::optional<QString> &displayName)
{
    // Both a missing and an empty name give "?".
    if (!displayName || displayName->isEmpty())
        return QStringLiteral("?");
    // One whole character, also when it lies outside the basic plane.
    const qsizetype length =
        displayName->at(0).isHighSurrogate() && displayName->size() > 1 ? 2 : 1;
    return displayName->left(length).toUpper();
}

AppShell::AppShell(AppState &state, Router &router, QWidget *content, QWidget *parent)
    : QWidget(parent), state_(state), router_(router), sidebar_(new ShellSidebar),
      topBar_(new TopBar), title_(new QLabel), theme_(new QToolButton),
      organisations_(new QComboBox)
{
    // The title is always set from entry labels or the brand; plain text keeps them from being
    // read as markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(appFont(18, 600));
    setTextTone(title_, Tone::textStrong);

    theme_->setIconSize(QSize(20, 20));
    theme_->setMinimumSize(36, 36);
    theme_->setCursor(Qt::PointingHandCursor);
    theme_->setAutoRaise(true);

    // A field of the top bar: the form fields' box, less tall.
    organisations_->setStyleSheet(
        QStringLiteral("QComboBox { padding: 7px 12px; border-radius: 10px; }"));
    organisations_->setMinimumWidth(220);
    organisations_->setIconSize(QSize(18, 18));
    organisations_->setCursor(Qt::PointingHandCursor);
    organisations_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    organisations_->setAccessibleName(QStringLiteral("Organisation"));

    topBar_->setFixedHeight(kTopBarHeight);
    auto *bar = new QHBoxLayout(topBar_);
    // The 1-pixel bottom margin keeps the laid-out widgets off the line that paintEvent draws on
    // the last row.
    bar->setContentsMargins(24, 0, 24, 1);
    bar->setSpacing(12);
    bar->addWidget(title_);
    bar->addStretch(1);
    bar->addWidget(theme_);
    bar->addWidget(organisations_);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar_);
    // Stretch 1 gives the page content all the height the top bar does not take.
    column->addWidget(content, 1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sidebar_);
    layout->addLayout(column, 1);

    // Replace, never push: the sidebar opens an area, with nothing to go back to.
    connect(sidebar_, &ShellSidebar::navigate, this,
            [this](const QString &path) { router_.go(path); });
    connect(sidebar_, &ShellSidebar::signOutClicked, this, [this] { state_.logout(); });
    connect(theme_, &QToolButton::clicked, this, [this] { state_.toggleTheme(); });
    // activated, not currentIndexChanged: picking the current organisation again still counts.
    connect(organisations_, &QComboBox::activated, this, &AppShell::chooseOrganisation);
    connect(&router_, &Router::pagesChanged, this, &AppShell::syncLocation);
    connect(&state_, &AppState::changed, this, &AppShell::syncSession);
    // Both syncs run once here, so the shell shows the current path and session before any signal
    // arrives.
    syncLocation();
    syncSession();
}

QList<SidebarTile *> AppShell::tiles() const
{
    return sidebar_->tiles();
}

void AppShell::syncLocation()
{
    const QString path = router_.path();
    sidebar_->setPath(path);
    title_->setText(titleForPath(path));
}

void AppShell::syncSession()
{
    // The button offers the opposite mode: a sun glyph in dark mode, a moon glyph in light mode.
    const bool dark = state_.themeMode() == ThemeMode::dark;
    theme_->setIcon(Glyphs::icon(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                                 Tone::textMuted));
    theme_->setToolTip(dark ? ShellTexts::toLight : ShellTexts::toDark);
    theme_->setAccessibleName(theme_->toolTip());

    const QList<Organisation> &all = state_.organisations();
    const Organisation *current = state_.currentOrganisation();
    // Signals are held while the list is cleared and refilled, and the earlier blocking state is
    // restored afterwards rather than forced off.
    const bool blocked = organisations_->blockSignals(true);
    organisations_->clear();
    // -1 leaves nothing selected when there is no current organisation or it is not in the list.
    int currentIndex = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        organisations_->addItem(Glyphs::icon(QStringLiteral("business"), Tone::accent),
                                all[i].name);
        // The current organisation is an element of the list itself: found by address, so
        // two organisations of one name or identifier stay apart.
        if (&all[i] == current)
            currentIndex = int(i);
    }
    organisations_->setCurrentIndex(currentIndex);
    organisations_->blockSignals(blocked);
    // With no organisations the switcher is hidden and leaves no empty box in the top bar.
    organisations_->setVisible(!all.isEmpty());

    sidebar_->setUser(state_);
}

void AppShell::chooseOrganisation(int index)
{
    const QList<Organisation> &all = state_.organisations();
    // An index outside the list, such as -1, selects nothing.
    if (index < 0 || index >= all.size())
        return;
    state_.selectOrganisation(all[index]);
}

void AppShell::paintEvent(QPaintEvent *)
{
    // The whole shell background is filled with the current theme's colour on each paint.
    QPainter(this).fillRect(rect(), VisionColors::current().background);
}
