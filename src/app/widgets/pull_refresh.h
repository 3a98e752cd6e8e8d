#pragma once

#include <QObject>

class QAbstractScrollArea;
class QTimer;
class QWidget;
class QWheelEvent;

// Pull-to-refresh for a desktop scroll area: scrolling on upward past the top (a trackpad's
// two-finger pull, or the wheel) by a full pull asks for a refresh, once per gesture. While
// the user pulls, a round indicator on the surface colour drops in from the top edge with an
// accent spinner (stroke 2.5). The area's owner reloads on refreshRequested().
class PullToRefresh : public QObject
{
    Q_OBJECT

public:
    // Wheel units of a full pull: two notches of a wheel, or about 240 pixels of a trackpad.
    static constexpr int kPull = 240;

    explicit PullToRefresh(QAbstractScrollArea *area);

    // How far the current pull has come, 0 to 1.
    double progress() const;
    const QWidget *indicator() const { return indicator_; }

Q_SIGNALS:
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pull(const QWheelEvent *event);
    void settle();
    void place();

    QAbstractScrollArea *area_;
    QWidget *indicator_;
    QTimer *idle_;
    int pulled_ = 0;
    bool fired_ = false;
};
