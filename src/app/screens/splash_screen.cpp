/*
 * Centres a spinner in a vertical layout and fills the whole widget with the current palette's
 * background on every repaint.
 */
#include "screens/splash_screen.h"

#include <QPainter>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "widgets/spinner.h"

SplashScreen::SplashScreen(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new Spinner, 0, Qt::AlignCenter);
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VisionColors::current().background);
}
