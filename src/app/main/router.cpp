/*
 * Keeps a stack of pages built from an ordered route table, after passing every target location
 * through the redirect hook. go replaces the stack (reusing a live bottom page), push adds to it
 * and maybePop removes its top. Each page leaves the stack through release, and each change ends
 * with one pagesChanged.
 */
#include "main/router.h"

#include <QLabel>
#include <QLoggingCategory>

// Silent unless QT_LOGGING_RULES="velt.router.info=true": a test that runs the real program
// follows its navigation through these lines.
Q_LOGGING_CATEGORY(lcRouter, "velt.router", QtWarningMsg)

std::optional<QHash<QString, QString>> matchRoute(const QString &pattern, const QString &path)
{
    // Splitting on every slash makes a trailing slash an extra empty segment, so "/tags/" never
    // matches "/tags".
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList have = path.split(QLatin1Char('/'));
    if (want.size() != have.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString &w = want[i];
        if (w.startsWith(QLatin1Char(':'))) {
            // A parameter never takes an empty segment: for "/tags/:id", "/tags/42" gives id "42"
            // but "/tags/" gives none.
            if (have[i].isEmpty())
                return std::nullopt;
            params.insert(w.mid(1), have[i]);
        } else if (w != have[i]) {
            return std::nullopt;
        }
    }
    return params;
}

QString locationPath(const QString &location)
{
    qsizetype end = location.size();
    // The path ends at whichever of '?' and '#' comes first: "/tags/7?x=1#top" gives "/tags/7",
    // and "?q" gives "/".
    for (QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = location.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    QString path = location.left(end);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

Router::Router(QList<Route> routes, Redirect redirect, QObject *parent)
    : QObject(parent), m_routes(std::move(routes)), m_redirect(std::move(redirect))
{
    m_notFound = [](const NavigationState &state) -> QWidget * {
        auto *page = new QLabel(QStringLiteral("Page not found: %1").arg(state.path));
        page->setTextFormat(Qt::PlainText);
        page->setAlignment(Qt::AlignCenter);
        return page;
    };
}

Router::~Router()
{
    for (Entry &e : m_stack)
        delete e.page.data();
}

bool Router::currentInShell() const
{
    return !m_stack.isEmpty() && (!m_stack.last().route || m_stack.last().route->inShell);
}

QString Router::redirected(const QString &location) const
{
    if (!m_redirect)
        return location;
    // A redirected location is a fresh one; a second pass settles chains like /x → /login.
    QString current = location;
    // At most four hook calls, each on the path alone; for example /x becomes /login, then the
    // hook lets /login through and the loop ends.
    for (int i = 0; i < 4; ++i) {
        std::optional<QString> next = m_redirect(locationPath(current));
        if (!next || *next == current)
            break;
        current = *next;
    }
    return current;
}

Router::Entry Router::build(const QString &location, std::any extra)
{
    Entry entry;
    entry.location = location;
    qCInfo(lcRouter).noquote() << "page" << location;
    NavigationState state;
    state.path = locationPath(location);
    state.extra = std::move(extra);
    // The first matching route in table order wins, and entry.route points into m_routes.
    for (const Route &r : m_routes) {
        if (auto params = matchRoute(r.pattern, state.path)) {
            entry.route = &r;
            state.params = *params;
            entry.page = r.build(state);
            return entry;
        }
    }
    entry.page = m_notFound(state);
    return entry;
}

void Router::release(Entry &entry)
{
    if (QWidget *page = entry.page.data()) {
        // Emitted before hiding and deletion, so a receiver can still take the page out of its own
        // containers.
        Q_EMIT pageRemoved(page);
        page->hide();
        page->deleteLater();
    }
}

void Router::go(const QString &location, std::any extra)
{
    const QString target = redirected(location);
    // An extra meant for the page first asked for is dropped once the location is redirected.
    if (target != location)
        extra.reset();
    if (!m_stack.isEmpty() && m_stack.first().location == target && m_stack.first().page) {
        // If that bottom entry is alone, nothing changes and no signal is sent.
        if (m_stack.size() == 1)
            return;
        while (m_stack.size() > 1) {
            Entry e = m_stack.takeLast();
            release(e);
        }
        Q_EMIT pagesChanged();
        return;
    }
    // The new page is built before the old ones are released, so each pageRemoved sees a stack
    // holding only the new entry.
    QList<Entry> old = std::exchange(m_stack, {});
    m_stack.append(build(target, std::move(extra)));
    for (Entry &e : old)
        release(e);
    Q_EMIT pagesChanged();
}

void Router::push(const QString &location, std::any extra)
{
    const QString target = redirected(location);
    if (target != location) {
        go(target);
        return;
    }
    m_stack.append(build(target, std::move(extra)));
    Q_EMIT pagesChanged();
}

bool Router::maybePop()
{
    if (!canPop())
        return false;
    Entry e = m_stack.takeLast();
    release(e);
    Q_EMIT pagesChanged();
    return true;
}

void Router::refresh()
{
    const QString current = location();
    // An empty stack counts as "/"; only a location the hook changes leads to go.
    const QString target = redirected(current.isEmpty() ? QStringLiteral("/") : current);
    if (target != current)
        go(target);
}
