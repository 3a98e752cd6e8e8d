#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

class QPushButton;
class Spinner;

// A small spinner that stands in a push button's icon place while the button's work runs; a
// clear icon of the same size keeps the label where it was.
class ButtonSpinner : public QObject
{
    Q_OBJECT

public:
    ButtonSpinner(QPushButton *button, int diameter, QColor color, qreal stroke = 2);

    // The icon the button shows while idle.
    void setIcon(const QIcon &icon);
    void setSpinning(bool spinning);
    bool spinning() const { return spinning_; }
    const Spinner *spinner() const { return spinner_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPushButton *button_;
    Spinner *spinner_;
    QIcon icon_;
    bool spinning_ = false;
};
