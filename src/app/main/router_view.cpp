/*
 * Mirrors the router's stack in widgets: full-window pages live in m_fullPages, and shell pages
 * live in m_content, which the lazily made shell embeds. sync files each page into its stack and
 * shows the top page, and pageRemoved takes a page out of both stacks.
 */
#include "main/router_view.h"

#include "main/router.h"

RouterView::RouterView(Router *router, QWidget *parent)
    : QStackedWidget(parent), m_router(router), m_content(new QStackedWidget),
      m_fullPages(new QStackedWidget)
{
    addWidget(m_fullPages);
    connect(router, &Router::pagesChanged, this, &RouterView::sync);
    connect(router, &Router::pageRemoved, this, [this](QWidget *page) {
        m_content->removeWidget(page);
        m_fullPages->removeWidget(page);
    });
    sync();
}

void RouterView::sync()
{
    for (const Router::Entry &e : m_router->stack()) {
        QWidget *page = e.page;
        if (!page)
            continue;
        const bool inShell = !e.route || e.route->inShell;
        QStackedWidget *home = inShell ? m_content : m_fullPages;
        if (home->indexOf(page) < 0)
            home->addWidget(page);
    }
    QWidget *top = m_router->currentPage();
    if (!top)
        return;
    if (m_router->currentInShell()) {
        if (!m_shell) {
            // Made once, on the first in-shell top page; without a factory the content stack
            // itself is shown.
            m_shell = m_makeShell ? m_makeShell(m_content) : m_content;
            addWidget(m_shell);
        }
        m_content->setCurrentWidget(top);
        setCurrentWidget(m_shell);
    } else {
        m_fullPages->setCurrentWidget(top);
        setCurrentWidget(m_fullPages);
    }
}
