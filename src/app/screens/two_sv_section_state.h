#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "api/future.h"
#include "models/json.h"

class AppState;

// The system's texts of the account's two-step verification.
namespace TwoSvTexts {
inline const QString heading = QStringLiteral("Two-step verification");
inline const QString isOn = QStringLiteral("Two-step verification is on");
inline const QString remainingSuffix = QStringLiteral(" recovery codes remaining");
inline const QString turnOffHint =
    QStringLiteral("To turn it off, enter a current code (or a recovery code).");
inline const QString codeHint = QStringLiteral("123456");
inline const QString disable = QStringLiteral("Disable");
inline const QString invitation =
    QStringLiteral("Add an extra layer of security by requiring a one-time code from an "
                   "authenticator app when you sign in.");
inline const QString setUp = QStringLiteral("Set up two-step verification");
inline const QString scanHint =
    QStringLiteral("Scan this QR code with your authenticator app, or enter the secret manually. "
                   "Then confirm with the 6-digit code it shows.");
inline const QString secret = QStringLiteral("Secret");
inline const QString copySecret = QStringLiteral("Copy secret");
inline const QString verificationCode = QStringLiteral("Verification code");
inline const QString enable = QStringLiteral("Enable");
inline const QString saveCodes = QStringLiteral("Save these — they won't be shown again.");
inline const QString copyAll = QStringLiteral("Copy all");
inline const QString recoveryCodes = QStringLiteral("Recovery codes");
inline const QString copiedSuffix = QStringLiteral(" copied to clipboard.");
inline const QString enterCode =
    QStringLiteral("Enter the 6-digit code from your authenticator app.");
inline const QString invalidCode = QStringLiteral("Invalid verification code");
inline const QString disabled = QStringLiteral("Two-step verification disabled.");
inline const QString disableTitle = QStringLiteral("Disable two-step verification");
inline const QString disableQuestion =
    QStringLiteral("Turn off two-step verification for your account? Your authenticator and "
                   "recovery codes will stop working.");
} // namespace TwoSvTexts

// The recovery codes of an enable reply, each written as text; none or null is no codes. A
// member that is not an array throws TypeError.
QStringList recoveryCodesOf(const Json &reply);

// The state of the account's two-step verification: the status last loaded, the enrolment in
// progress (its secret and otpauth URI, held in memory only) and the recovery codes of the
// enabling just done, which are shown once and live no longer than this object.
class TwoStepVerificationSectionState : public QObject
{
    Q_OBJECT

public:
    enum class Action { setup, enable, disable };
    // What the section shows, the first that holds in this order. Codes come before Failed:
    // once received they are never hidden behind a failed status reload.
    enum class View { loading, codes, failed, on, enrolling, off };

    // Asks the user a question and runs the callback only on a yes. The section shows the
    // confirmation dialog; tests answer directly.
    using Confirm = std::function<void(const QString &title, const QString &question,
                                       std::function<void()> onConfirmed)>;

    explicit TwoStepVerificationSectionState(AppState &session, QObject *parent = nullptr);

    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const Json &status() const { return status_; }
    const std::optional<QString> &secret() const { return secret_; }
    const std::optional<QString> &otpauthUri() const { return otpauthUri_; }
    const QString &enableCode() const { return enableCode_; }
    const QString &disableCode() const { return disableCode_; }
    const std::optional<QStringList> &recoveryCodes() const { return recoveryCodes_; }
    const std::optional<Action> &busy() const { return busy_; }

    View view() const;
    // `enabled` exactly true.
    bool isEnabled() const;
    // "3 recovery codes remaining": the count as the server wrote it, 0 when it gave none.
    QString remainingText() const;

    // The field texts as typed; they change nothing else, so they do not notify.
    void setEnableCode(const QString &code) { enableCode_ = code; }
    void setDisableCode(const QString &code) { disableCode_ = code; }

    void load();
    void setup();
    void enable();
    void disable();
    // Puts `text` on the clipboard and says so by `name`.
    void copy(const QString &text, const QString &name);

Q_SIGNALS:
    void changed();
    // A transient message for the window's bar.
    void message(const QString &text);

private:
    void sendDisable(const std::optional<QString> &code);
    void actionFailed(const std::exception_ptr &failure, bool codeCheck);

    AppState &session_;
    Confirm confirm_;
    quint64 loadTicket_ = 0;

    bool loading_ = true;
    std::optional<QString> error_;
    Json status_ = Json::object();
    std::optional<QString> secret_;
    std::optional<QString> otpauthUri_;
    QString enableCode_;
    QString disableCode_;
    std::optional<QStringList> recoveryCodes_;
    std::optional<Action> busy_;
};
