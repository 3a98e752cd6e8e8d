#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

#include "theme/app_theme.h"

class QCheckBox;
class QLabel;
class QToolButton;
class Router;

// Small builders shared by every screen, one look and behaviour each.

// The caption above a form field: upper case, 11 px semi-bold, spaced, muted.
QLabel *label(const QString &text, QWidget *parent = nullptr);
// Space between a caption and its field.
inline constexpr int kCaptionGap = 6;

// Hit areas of icon buttons: list rows, and the reader rows and cards and template cards.
enum class IconActionSize { row = 28, large = 32 };

// The icon button of list rows and cards: a 17 px symbol (muted unless a tone is given), its
// tooltip also its accessible name, running `action` when pressed.
QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        std::optional<Tone> tone = std::nullopt,
                        IconActionSize size = IconActionSize::row, QWidget *parent = nullptr);

// One entry of a dropdown: the value and the text shown for it.
template<class T> struct DropdownItem
{
    T value;
    QString text;
};

// A dropdown field in a rounded, outlined box that fills its width. It shows `value` (nothing
// when none or not among the items) and runs `onChanged` with the chosen value; choosing
// nothing is not possible, so a form's change action only ever sees a value.
template<class T>
QComboBox *dropdown(const std::optional<T> &value, const QList<DropdownItem<T>> &items,
                    std::function<void(const T &)> onChanged, QWidget *parent = nullptr);
// Replaces the entries and the shown value without running the change action.
template<class T>
void setDropdownItems(QComboBox *box, const QList<DropdownItem<T>> &items,
                      const std::optional<T> &value);
template<class T> void setDropdownValue(QComboBox *box, const std::optional<T> &value);
template<class T> std::optional<T> dropdownValue(const QComboBox *box);

// A labelled switch row of a form: the label fills the row, the switch (accent track when on)
// sits at its end. `changed` and the callback run only for the user's toggles.
class SwitchRow : public QWidget
{
    Q_OBJECT

public:
    SwitchRow(const QString &label, bool value, std::function<void(bool)> onChanged = {},
              QWidget *parent = nullptr);

    bool value() const;
    void setValue(bool value);
    QCheckBox *switchBox() const { return box_; }
    QLabel *labelView() const { return label_; }

Q_SIGNALS:
    void changed(bool value);

private:
    QLabel *label_;
    QCheckBox *box_;
};

SwitchRow *switchRow(const QString &label, bool value, std::function<void(bool)> onChanged,
                     QWidget *parent = nullptr);

// Whether a form dialog was opened on an existing record rather than to create one.
template<class Record> bool isEdit(const std::optional<Record> &record)
{
    return record.has_value();
}

// A hub tile's tap: its route replaces the current location (nothing to go back to).
void openHubEntry(Router &router, const QString &route);

// ---- dropdown templates ----

namespace detail {
QComboBox *makeDropdownBox(QWidget *parent);
} // namespace detail

template<class T> void setDropdownValue(QComboBox *box, const std::optional<T> &value)
{
    int index = -1;
    if (value) {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemData(i).template value<T>() == *value) {
                index = i;
                break;
            }
        }
    }
    const bool blocked = box->blockSignals(true);
    box->setCurrentIndex(index);
    box->blockSignals(blocked);
}

template<class T>
void setDropdownItems(QComboBox *box, const QList<DropdownItem<T>> &items,
                      const std::optional<T> &value)
{
    const bool blocked = box->blockSignals(true);
    box->clear();
    for (const DropdownItem<T> &item : items)
        box->addItem(item.text, QVariant::fromValue(item.value));
    box->blockSignals(blocked);
    setDropdownValue(box, value);
}

template<class T> std::optional<T> dropdownValue(const QComboBox *box)
{
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().template value<T>();
}

template<class T>
QComboBox *dropdown(const std::optional<T> &value, const QList<DropdownItem<T>> &items,
                    std::function<void(const T &)> onChanged, QWidget *parent)
{
    QComboBox *box = detail::makeDropdownBox(parent);
    setDropdownItems(box, items, value);
    // activated, not currentIndexChanged: choosing the shown entry again counts as a choice.
    QObject::connect(box, &QComboBox::activated, box, [box, onChanged](int index) {
        if (index >= 0 && onChanged)
            onChanged(box->itemData(index).template value<T>());
    });
    return box;
}
