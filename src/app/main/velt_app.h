#pragma once

#include <QWidget>

#include "main/routes.h"

class AppState;
class Router;
class RouterView;
class ThemeController;

// The root view: the one router, built once and kept for the run, shown through a RouterView.
// Every notification of the session runs the sign-in guard again for the current location and
// puts the session's theme in force; pages are never rebuilt for it, so they keep their state.
class VeltApp : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kTitle = "VELT Dashboard";

    // `state` must outlive the view.
    explicit VeltApp(AppState &state, QWidget *parent = nullptr);

    AppState &appState() const { return *m_context.state; }
    Router &router() const { return *m_context.router; }
    RouterView *view() const { return m_view; }
    ThemeController *theme() const { return m_theme; }

private:
    void rebuild();

    PageContext m_context;
    RouterView *m_view = nullptr;
    ThemeController *m_theme = nullptr;
};
