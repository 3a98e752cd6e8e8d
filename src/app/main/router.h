#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>

// What a route's builder receives: the matched path, its parameters and the navigation extra.
struct NavigationState
{
    QString path;
    QHash<QString, QString> params;
    std::any extra;

    // The extra when it is exactly a T, else none.
    template<class T> std::optional<T> extraAs() const
    {
        if (const T *value = std::any_cast<T>(&extra))
            return *value;
        return std::nullopt;
    }
};

using PageBuilder = std::function<QWidget *(const NavigationState &)>;

struct Route
{
    QString pattern; // "/tags/:id": a ":name" segment matches one whole segment
    PageBuilder build;
    bool inShell = true; // drawn inside the window shell, or filling the whole window
};

// Whole-path matching: "/admin/system" never captures "/admin/system-administration".
std::optional<QHash<QString, QString>> matchRoute(const QString &pattern, const QString &path);

// The path part of a location (no query, no fragment).
QString locationPath(const QString &location);

// A small page router: a stack of pages built by the route table, a redirect hook evaluated
// before every navigation and on refresh(). Pages are built once per navigation and kept while
// they stay on the stack, so theme and organisation switches never recreate them.
class Router : public QObject
{
    Q_OBJECT

public:
    using Redirect = std::function<std::optional<QString>(const QString &path)>;

    struct Entry
    {
        QString location;
        const Route *route = nullptr; // none: no route matched
        QPointer<QWidget> page;
    };

    Router(QList<Route> routes, Redirect redirect, QObject *parent = nullptr);
    ~Router() override;

    // Replaces the whole stack by the location (the sidebar, hub tiles, back arrows, pins).
    // Going to the location at the bottom of the stack keeps that page.
    void go(const QString &location, std::any extra = {});
    // Puts the location on top of the current page (list → detail).
    void push(const QString &location, std::any extra = {});
    // Closes the top page only when another lies beneath it.
    bool maybePop();
    bool canPop() const { return m_stack.size() > 1; }
    // Evaluates the redirect hook again for the current location.
    void refresh();

    QString location() const { return m_stack.isEmpty() ? QString() : m_stack.last().location; }
    QString path() const { return locationPath(location()); }
    const QList<Entry> &stack() const { return m_stack; }
    QWidget *currentPage() const { return m_stack.isEmpty() ? nullptr : m_stack.last().page; }
    bool currentInShell() const;

    // Builds the page shown for a location that matches no route.
    void setNotFoundBuilder(PageBuilder builder) { m_notFound = std::move(builder); }

Q_SIGNALS:
    // The stack changed: a page was added, removed or replaced.
    void pagesChanged();
    // A page left the stack; the view releases it (the router deletes it later).
    void pageRemoved(QWidget *page);

private:
    QString redirected(const QString &location) const;
    Entry build(const QString &location, std::any extra);
    void release(Entry &entry);

    QList<Route> m_routes;
    Redirect m_redirect;
    PageBuilder m_notFound;
    QList<Entry> m_stack;
};
