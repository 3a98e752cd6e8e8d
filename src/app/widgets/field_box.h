#pragma once

#include <QWidget>

// A box in the field fill inside a 1-point border, painted from the palette at paint time;
// what it holds goes into its layout.
class FieldBox : public QWidget
{
public:
    explicit FieldBox(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal radius_;
};
