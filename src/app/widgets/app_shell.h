#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "widgets/sidebar_tile.h"

class AppState;
class ElidedLabel;
class QComboBox;
class QLabel;
class QToolButton;
class Router;
class ShellSidebar;

namespace ShellTexts {
inline const QString brand = QStringLiteral("VELT");
inline const QString fallbackVersion = QStringLiteral("2.2.13");
inline const QString appVersion = QStringLiteral("Dashboard app v1.1.0 (2)");
inline const QString superuser = QStringLiteral("Superuser");
inline const QString member = QStringLiteral("Member");
inline const QString noUser = QStringLiteral("—");
inline const QString signOut = QStringLiteral("Sign out");
inline const QString toLight = QStringLiteral("Switch to light mode");
inline const QString toDark = QStringLiteral("Switch to dark mode");
} // namespace ShellTexts

// The eight navigation entries, in sidebar order.
const QList<NavItem> &navItems();
// "/" is active only on "/"; any other entry on every path that begins with it.
bool isNavItemActive(const QString &entryPath, const QString &path);
// The label of the first active entry; "VELT" when none is.
QString titleForPath(const QString &path);
// "VELT v1.4.2"; the fallback version when the server did not tell.
QString serverVersionLine(const std::optional<QString> &serverVersion);
// The avatar's letter: the display name's first character in upper case, "?" without one.
QString avatarLetter(const std::optional<QString> &displayName);

// The frame of every signed-in page: the sidebar with the brand, the navigation and the user,
// and beside it the top bar (title, theme switch, organisation switcher) over the page. Drawn
// afresh from the router's location and the session whenever either changes; it calls into
// the session only to toggle the theme, select an organisation and sign out.
class AppShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTopBarHeight = 64;

    // `state` and `router` must outlive the shell; `content` is the page area.
    AppShell(AppState &state, Router &router, QWidget *content, QWidget *parent = nullptr);

    QList<SidebarTile *> tiles() const;
    QLabel *titleView() const { return title_; }
    QToolButton *themeButton() const { return theme_; }
    QComboBox *organisationSwitcher() const { return organisations_; }
    ShellSidebar *sidebar() const { return sidebar_; }
    QWidget *topBar() const { return topBar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncLocation();
    void syncSession();
    void chooseOrganisation(int index);

    AppState &state_;
    Router &router_;
    ShellSidebar *sidebar_;
    QWidget *topBar_;
    QLabel *title_;
    QToolButton *theme_;
    QComboBox *organisations_;
};

// The user's avatar: a deep-blue circle with one white letter.
class ShellAvatar : public QWidget
{
public:
    explicit ShellAvatar(QWidget *parent = nullptr);
    QString letter() const { return letter_; }
    void setLetter(const QString &letter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString letter_;
};

// The sidebar: brand row, navigation entries, a divider and the user footer.
class ShellSidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 248;

    explicit ShellSidebar(QWidget *parent = nullptr);

    const QList<SidebarTile *> &tiles() const { return tiles_; }
    void setPath(const QString &path);
    void setUser(const AppState &state);

    QLabel *versionView() const { return version_; }
    QLabel *appVersionView() const { return appVersion_; }
    ShellAvatar *avatarView() const { return avatar_; }
    ElidedLabel *nameView() const { return name_; }
    QLabel *roleView() const { return role_; }
    QToolButton *signOutButton() const { return signOut_; }

Q_SIGNALS:
    void navigate(const QString &path);
    void signOutClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *brandRow();
    QWidget *footer();

    QList<SidebarTile *> tiles_;
    QWidget *divider_;
    QLabel *version_;
    QLabel *appVersion_;
    ShellAvatar *avatar_;
    ElidedLabel *name_;
    QLabel *role_;
    QToolButton *signOut_;
};
