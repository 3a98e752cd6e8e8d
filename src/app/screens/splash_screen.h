#pragma once

#include <QWidget>

// The page shown while the session is being restored: the palette's background with the
// accent spinner in the middle. No controls and no time-out; the sign-in guard moves away from
// it once the session is known.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SplashScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
