#pragma once

#include <QStackedWidget>

#include <functional>

class Router;

// Shows the router's top page: full-window pages directly, shell pages inside the window
// shell's content area. Pages beneath the top stay alive (hidden) with their state.
class RouterView : public QStackedWidget
{
    Q_OBJECT

public:
    // `makeShell(content)` returns the shell that embeds the content area; built once, lazily.
    using ShellFactory = std::function<QWidget *(QWidget *content)>;

    explicit RouterView(Router *router, QWidget *parent = nullptr);

    void setShellFactory(ShellFactory factory) { m_makeShell = std::move(factory); }
    QWidget *shell() const { return m_shell; }
    QStackedWidget *content() const { return m_content; }

private:
    void sync();

    Router *m_router;
    ShellFactory m_makeShell;
    QStackedWidget *m_content;   // the shell's page area
    QWidget *m_shell = nullptr;  // wraps m_content once made
    QStackedWidget *m_fullPages; // splash and sign-in
};
