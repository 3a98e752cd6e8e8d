#pragma once

#include <QWidget>

#include "models/models_tags.h"
#include "widgets/tap.h"
#include "widgets/vision_widgets.h"

class ElidedLabel;
class QCheckBox;
class QHBoxLayout;
class QSpacerItem;
class QToolButton;
class QVariantAnimation;

// "ONLINE" in the success colour while the reader's last MQTT contact is under five minutes
// old, else "OFFLINE" in the faint text colour, which follows theme switches.
class OnlineBadge : public StatusBadge
{
    Q_OBJECT

public:
    explicit OnlineBadge(bool online, QWidget *parent = nullptr);
    bool online() const { return online_; }
    void setOnline(bool online);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    bool online_;
};

// One reader as a card of the grid: the symbol (a check box while the grid selects), name and
// model, the online badge, and the MAC address, role and last contact; Edit and Delete only
// while the grid does not select. What a tap means is the page's business.
class ReaderCard : public VisionCard
{
    Q_OBJECT

public:
    ReaderCard(const Reader &reader, bool selecting, bool selected, QWidget *parent = nullptr);

    void setSelection(bool selecting, bool selected);
    const Reader &reader() const { return reader_; }
    QCheckBox *checkBox() const { return check_; }
    IconBox *iconBox() const { return icon_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *deleteButton() const { return delete_; }
    OnlineBadge *badge() const { return badge_; }
    // The three fact lines: MAC, role, last contact.
    QStringList facts() const;

Q_SIGNALS:
    void toggled();
    void editRequested();
    void deleteRequested();

private:
    Reader reader_;
    QCheckBox *check_;
    IconBox *icon_;
    QSpacerItem *gap_ = nullptr;
    OnlineBadge *badge_;
    QList<ElidedLabel *> facts_;
    QToolButton *edit_;
    QToolButton *delete_;
};

// The column widths of the list view: a 44-point check box, the five texts in the
// proportions 3, 2, 2, 3, 3, and 80 points of actions.
namespace readerColumns {
inline constexpr int kCheck = 44;
inline constexpr int kActions = 80;
inline constexpr int kStretch[5] = {3, 2, 2, 3, 3};
} // namespace readerColumns

// The caption row of the list view, with the select-all check box.
class ReaderListHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ReaderListHeader(QWidget *parent = nullptr);
    QCheckBox *checkBox() const { return check_; }
    void setAllSelected(bool all);

Q_SIGNALS:
    void toggleAll();

private:
    QCheckBox *check_;
};

// One reader as a line of the list view. Its check box is always there; a tap elsewhere opens
// the reader. The background shows the selection, else the pointer, and fades between them.
class ReaderRow : public QWidget
{
    Q_OBJECT

public:
    ReaderRow(const Reader &reader, bool selected, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool hovered() const { return hovered_; }
    const Reader &reader() const { return reader_; }
    QCheckBox *checkBox() const { return check_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *deleteButton() const { return delete_; }
    QStringList cells() const;

Q_SIGNALS:
    void toggled();
    void opened();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Wash { none, hover, selected };
    Wash wash() const;
    QColor washColor(Wash wash) const;
    void fadeTo(Wash wash);

    Reader reader_;
    bool selected_;
    bool hovered_ = false;
    Tap tap_;
    QCheckBox *check_;
    QList<ElidedLabel *> cells_;
    QToolButton *edit_;
    QToolButton *delete_;
    Wash from_ = Wash::none;
    Wash to_ = Wash::none;
    QVariantAnimation *fade_;
};
