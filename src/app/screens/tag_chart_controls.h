#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// The small controls of the readings card: the Box select toggle, the Viewing pill, the
// what-if threshold inputs, the sampling-interval pill and the legend's items.

// A rounded button with a selection symbol and "Box select"; accent while on.
class BoxSelectToggle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BoxSelectToggle(QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

// "Viewing N of M" with a close symbol, in an accent pill; a click anywhere on it resets the
// zoom.
class ZoomPill : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ZoomPill(QWidget *parent = nullptr);
    void setCounts(int visible, int total);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A dense outlined what-if input, 116 wide: a caption on its outline, the tag's own threshold
// as the hint, and "°C" after the text.
class ThresholdInput : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 116;

    ThresholdInput(const QString &caption, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    void setHint(const QString &hint);
    QSize sizeHint() const override;

Q_SIGNALS:
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_caption;
    QLineEdit *m_field;
};

// A fully rounded pill in the field fill holding a text (the sampling interval).
class ValuePill : public QWidget
{
    Q_OBJECT

public:
    explicit ValuePill(QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A filled circle and a label: one entry of the chart's legend.
class LegendEntry : public QWidget
{
    Q_OBJECT

public:
    LegendEntry(const QColor &color, const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_text;
};
