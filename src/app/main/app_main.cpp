#include "main/app_main.h"

#include <QLabel>

QWidget *appMain(QWidget *window)
{
    auto *page = new QLabel(QStringLiteral("VELT Dashboard"), window);
    page->setAlignment(Qt::AlignCenter);
    window->setWindowTitle(QStringLiteral("VELT Dashboard"));
    return page;
}
