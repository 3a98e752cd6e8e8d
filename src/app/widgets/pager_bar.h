#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

// The pager line of the paged lists, aligned to the right: the screen's text, then the
// previous and next chevrons. It only reports the clicks; the screen takes the page steps.
class PagerBar : public QWidget
{
    Q_OBJECT

public:
    explicit PagerBar(QWidget *parent = nullptr);

    void setPosition(const QString &text, bool hasPrevious, bool hasNext);

    QLabel *textView() const { return text_; }
    QToolButton *previousButton() const { return previous_; }
    QToolButton *nextButton() const { return next_; }

Q_SIGNALS:
    void previousClicked();
    void nextClicked();

private:
    QLabel *text_;
    QToolButton *previous_;
    QToolButton *next_;
};
