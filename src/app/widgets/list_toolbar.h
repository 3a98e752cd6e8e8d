#pragma once

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class Spinner;

// The toolbar over a record list: the count at its left; at its right "Select" and "New …"
// outside select mode, and "<k> selected", "Delete" and "Cancel" in it.
class ListToolbar : public QWidget
{
    Q_OBJECT

public:
    struct Model
    {
        int count = 0;
        bool selectMode = false;
        int selected = 0;
        bool deleting = false;
    };

    // `noun` with its plural mark ("SKU(s)"); an empty noun shows no count. Without
    // `newButton` no "New" button is offered.
    ListToolbar(const QString &noun, const std::optional<QString> &newButton,
                QWidget *parent = nullptr);

    void setModel(const Model &model);
    const Model &model() const { return model_; }
    // A widget of the screen's own, shown before the buttons outside select mode.
    void addExtra(QWidget *widget);

    QLabel *countView() const { return count_; }
    QLabel *selectedView() const { return selected_; }
    QPushButton *selectButton() const { return select_; }
    QPushButton *newButton() const { return new_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *cancelButton() const { return cancel_; }
    const Spinner *deleteSpinner() const { return spinner_; }

Q_SIGNALS:
    void selectClicked();
    void newClicked();
    void deleteClicked();
    void cancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeSpinner();

    QString noun_;
    Model model_;
    QLabel *count_;
    QLabel *selected_;
    QHBoxLayout *extras_;
    QList<QWidget *> extraWidgets_;
    QPushButton *select_;
    QPushButton *new_;
    QPushButton *delete_;
    Spinner *spinner_;
    QPushButton *cancel_;
};
