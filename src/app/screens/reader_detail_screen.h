#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "api/api_client.h"
#include "models/models_tags.h"
#include "state/screen_steps.h"
#include "theme/app_theme.h"

class AppState;
class ButtonSpinner;
class FactsGrid;
class OnlineBadge;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QTextEdit;
class QToolButton;
class Router;
class Spinner;
class StateView;
class VisionCard;

namespace readerDetailTexts {
inline const QString inventory = QStringLiteral("inventory");
inline const QString status = QStringLiteral("status");
inline const QString config = QStringLiteral("config");
inline const QString reboot = QStringLiteral("reboot");
inline const QString editReader = QStringLiteral("Edit reader");
inline const QString controlPanel = QStringLiteral("Control panel");
inline const QString inventoryDetails =
    QStringLiteral("Inventory details (read each tag’s temperature, state, battery)");
inline const QString result = QStringLiteral("Result");
inline const QString dismiss = QStringLiteral("Dismiss");
inline const QString rebootTitle = QStringLiteral("Reboot reader");
inline const QString rebootAction = QStringLiteral("Reboot");
inline const QString rebootSent = QStringLiteral("Reboot command sent.");
inline const QString back = QStringLiteral("Back");
// "Send a reboot command to "Dock 1"? It will disconnect briefly."
QString rebootQuestion(const QString &name);
} // namespace readerDetailTexts

// One reader and its remote commands. The page reads the current organisation whenever it
// loads or sends a command and does not follow organisation switches. One command runs at a
// time; the result card holds the text of the last inventory, status or configuration reply.
class ReaderDetailScreenState : public QObject
{
    Q_OBJECT

public:
    // `session` must outlive the state. A handed reader is shown at once and not fetched.
    ReaderDetailScreenState(AppState &session, QString id, std::optional<Reader> reader,
                            QObject *parent = nullptr);

    const QString &id() const { return id_; }
    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const std::optional<Reader> &reader() const { return reader_; }
    bool inventoryDetails() const { return inventoryDetails_; }
    bool busy() const { return busy_; }
    const std::optional<QString> &runningCommand() const { return running_; }
    const std::optional<QString> &output() const { return output_; }
    // Commands need a current organisation and a reader.
    bool canRun() const;
    // The seven facts of the grid, caption and value, in order.
    static QList<QPair<QString, QString>> facts(const Reader &reader);

    // Fetches the reader by the path's identifier (also "Retry" and after an edit saved).
    void load();
    void setInventoryDetails(bool on);
    void runInventory();
    void runStatus();
    void runConfig();
    // The confirmed reboot; the result card stays as it is.
    void runReboot();
    void dismissOutput();

Q_SIGNALS:
    void changed();
    // A transient message for the window's bar.
    void message(const QString &text);

private:
    using Request =
        std::function<Future<Reply>(const ApiClient &, const QString &org, const QString &id)>;
    using Render = std::function<QString(const Reply &)>;
    void run(const QString &key, Request request, Render render,
             std::optional<QString> successMessage);

    AppState &session_;
    QString id_;
    LatestLoad loads_;
    bool loading_;
    std::optional<QString> error_;
    std::optional<Reader> reader_;
    bool inventoryDetails_ = true;
    bool busy_ = false;
    std::optional<QString> running_;
    std::optional<QString> output_;
};

// The reader detail page: header, facts, control panel and result card.
class ReaderDetailScreen : public QWidget
{
    Q_OBJECT

public:
    ReaderDetailScreen(AppState &session, Router *router, const QString &id,
                       std::optional<Reader> reader, QWidget *parent = nullptr);

    ReaderDetailScreenState *state() const { return state_; }
    StateView *stateView() const { return stateView_; }
    QLabel *nameView() const { return name_; }
    OnlineBadge *badge() const { return badge_; }
    FactsGrid *facts() const { return facts_; }
    QCheckBox *detailsSwitch() const { return details_; }
    // By command key.
    QPushButton *commandButton(const QString &key) const;
    const Spinner *commandSpinner(const QString &key) const;
    VisionCard *outputCard() const { return outputCard_; }
    QTextEdit *outputText() const { return outputText_; }
    QToolButton *dismissButton() const { return dismiss_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *backButton() const { return back_; }

    // Asks before the reboot; sends it only on "Reboot".
    void confirmReboot();
    // The reader form; fetches the reader again when it saved.
    void edit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Command
    {
        QString key;
        QPushButton *button;
        ButtonSpinner *spinner;
    };

    QWidget *buildHeader();
    QWidget *buildControlPanel();
    QWidget *buildOutputCard();
    QPushButton *commandButtonFor(const QString &key, const QString &label, const QString &icon,
                                  Tone tone, std::function<void()> action);
    void sync();

    AppState &session_;
    Router *router_;
    ReaderDetailScreenState *state_;
    bool firstLoadAsked_ = false;
    QStackedLayout *body_;
    StateView *stateView_;
    QWidget *page_;
    QToolButton *back_;
    QLabel *name_;
    QLabel *model_;
    OnlineBadge *badge_;
    QToolButton *edit_;
    FactsGrid *facts_;
    QCheckBox *details_;
    QList<Command> commands_;
    VisionCard *outputCard_;
    QTextEdit *outputText_;
    QToolButton *dismiss_;
};
