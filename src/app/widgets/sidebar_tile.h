#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

class QVariantAnimation;

// One navigation entry of the window shell.
struct NavItem
{
    QString icon;
    QString label;
    QString path;
};

// A navigation entry of the sidebar: the symbol on its square and the label, on a rounded box
// whose look follows the active flag and the pointer with a 150 ms change. Painted from the
// palette in force, so it follows theme switches.
class SidebarTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static constexpr int kAnimationMs = 150;

    explicit SidebarTile(const NavItem &item, QWidget *parent = nullptr);

    const NavItem &item() const { return item_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    bool hovering() const { return hovering_; }
    // The box's fill as painted now (transparent when there is none).
    QColor boxColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor boxColorFor(bool active, bool hovering) const;
    void changeLook(bool active, bool hovering);

    NavItem item_;
    bool active_ = false;
    bool hovering_ = false;
    // The fill the box changes from, while the animation runs.
    QColor fromColor_;
    qreal progress_ = 1;
    QVariantAnimation *animation_;
};
