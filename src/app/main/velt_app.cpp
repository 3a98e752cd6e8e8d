#include "main/velt_app.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/router.h"
#include "main/router_view.h"
#include "main/sign_in_guard.h"
#include "state/app_state.h"
#include "theme/theme_controller.h"
#include "widgets/app_shell.h"

namespace {

// None of the dashboard's own navigations leads here; a typed or stale location might.
QWidget *notFoundPage(Router *router, const NavigationState &state)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch();
    auto *text = new QLabel(QStringLiteral("Page not found: %1").arg(state.path));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto *home = new QPushButton(QStringLiteral("Back to home"));
    QObject::connect(home, &QPushButton::clicked, router,
                     [router] { router->go(QStringLiteral("/")); });
    layout->addWidget(home, 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

} // namespace

VeltApp::VeltApp(AppState &state, QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    m_context.state = &state;
    auto *router = new Router(
        appRoutes(m_context),
        [&state](const QString &path) { return signInGuard(state.status(), path); }, this);
    m_context.router = router;
    router->setNotFoundBuilder(
        [router](const NavigationState &s) { return notFoundPage(router, s); });

    m_view = new RouterView(router, this);
    m_view->setShellFactory(
        [&state, router](QWidget *content) { return new AppShell(state, *router, content); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The first frames, drawn while the session is restored, are in the session's default theme.
    m_theme = new ThemeController(this);
    m_theme->apply(state.themeMode(), false);

    connect(&state, &AppState::changed, this, &VeltApp::rebuild);
    router->go(QStringLiteral("/"));
}

void VeltApp::rebuild()
{
    // The page changes first, so the theme's cross-fade ends on the page that stays.
    m_context.router->refresh();
    m_theme->apply(m_context.state->themeMode(), true);
}
