#pragma once

#include <QMouseEvent>
#include <QRect>

// A tap: a left-button press and its release inside the widget. Other buttons are not taken,
// so the widget passes them on.
class Tap
{
public:
    bool press(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        pressed_ = true;
        event->accept();
        return true;
    }
    // Whether the release was taken; `completed` says whether it completed a tap.
    bool release(QMouseEvent *event, const QRect &area, bool &completed)
    {
        completed = false;
        if (event->button() != Qt::LeftButton)
            return false;
        completed = pressed_ && area.contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        return true;
    }
    void cancel() { pressed_ = false; }

private:
    bool pressed_ = false;
};
