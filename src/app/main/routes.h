#pragma once

#include <QList>

#include "main/router.h"

class AppState;

// What every page is built with: the one session and the one router.
struct PageContext
{
    AppState *state = nullptr;
    Router *router = nullptr;
};

// The route table: /splash and /login fill the window; the 36 signed-in pages follow, in the
// order the router tries them, and are drawn inside the window shell. The builders read
// `context` when they run, so it must outlive the routes (the router may be set after).
QList<Route> appRoutes(const PageContext &context);
