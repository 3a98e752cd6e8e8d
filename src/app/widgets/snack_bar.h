#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

// The transient message bar at the bottom of a window: one message at a time on the palette's
// field fill; each closes by itself after the display time, and a message shown while another
// is visible waits for it.
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDisplayMs = 4000;

    // The bar of the window that holds `widget`, made on first use.
    static SnackBar *of(QWidget *widget);
    // Tests shorten the display time of bars made afterwards.
    static void setDisplayTime(int ms);

    void enqueue(const QString &message);
    // The message on screen; empty when the bar is hidden.
    QString currentMessage() const;
    const QStringList &waiting() const { return queue_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SnackBar(QWidget *window);
    void showNext();
    void place();

    QLabel *text_;
    QTimer *timer_;
    QStringList queue_;
};

// Shows `message` as plain text in the transient bar of `widget`'s window.
void snack(QWidget *widget, const QString &message);
