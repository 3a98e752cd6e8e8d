#pragma once

#include <QAbstractButton>
#include <QString>

class QLabel;

// `rangeChip`: a pill chip that shows whether it is the chosen one; a click emits clicked()
// whether chosen or not, and the owner decides what a click on the chosen chip does.
class RangeChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RangeChip(const QString &label, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

// `sectionTitle`: a card's first line, the title at the left and `trailing` (may be none) at the
// far right.
QWidget *sectionTitle(const QString &title, QWidget *trailing, QWidget *parent = nullptr);

// The muted 12 px text beside a section title ("Loading…", a count).
QLabel *trailingText(const QString &text, QWidget *parent = nullptr);
