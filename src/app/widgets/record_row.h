#pragma once

#include <QWidget>

#include "widgets/tap.h"

class ElidedLabel;
class GlyphLabel;
class QCheckBox;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class StatusBadge;

// One row of a record list: a whole tappable line that tracks the pointer. Outside select mode
// it shows the record's symbol and its "Edit" and "Delete" actions; in select mode a check box
// takes the symbol's place and the actions hide. What a tap means is the list's business: the
// row only reports it.
class RecordRow : public QWidget
{
    Q_OBJECT

public:
    explicit RecordRow(const QString &icon, QWidget *parent = nullptr);

    // The record's texts: a strong first line and a muted second one (none when empty), both
    // plain text cut with an ellipsis.
    void setTexts(const QString &title, const QString &subtitle = {});
    // Room for further texts beside the title lines.
    QVBoxLayout *textLayout() const { return texts_; }
    // Widgets placed between the texts and the actions (badges, facts).
    QHBoxLayout *trailingLayout() const { return trailing_; }
    void setDefault(bool isDefault);
    void setSelectMode(bool selectMode, bool selected);
    // Further actions shown before "Edit" outside select mode.
    void addAction(QToolButton *action);

    bool hovering() const { return hovering_; }
    bool selectMode() const { return selectMode_; }
    QCheckBox *checkBox() const { return check_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *deleteButton() const { return delete_; }
    const ElidedLabel *titleView() const { return title_; }
    const ElidedLabel *subtitleView() const { return subtitle_; }

Q_SIGNALS:
    void tapped();
    void toggled();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    GlyphLabel *icon_;
    QCheckBox *check_;
    QVBoxLayout *texts_;
    ElidedLabel *title_;
    ElidedLabel *subtitle_;
    QHBoxLayout *trailing_;
    StatusBadge *default_;
    QHBoxLayout *actions_;
    QToolButton *edit_;
    QToolButton *delete_;
    QList<QToolButton *> extraActions_;
    bool hovering_ = false;
    Tap tap_;
    bool selectMode_ = false;
};
