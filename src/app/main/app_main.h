#pragma once

class QWidget;

// The application library's entry point: creates the session, starts restoring it without
// waiting, and returns the root view that the host puts into its window.
QWidget *appMain(QWidget *window);
