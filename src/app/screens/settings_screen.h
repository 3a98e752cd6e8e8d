#pragma once

#include <QWidget>

class AppState;
class QLabel;
class QPushButton;
class TwoStepVerificationSection;
struct PageContext;

namespace SettingsTexts {
inline const QString account = QStringLiteral("Account");
inline const QString name = QStringLiteral("Name");
inline const QString email = QStringLiteral("Email");
inline const QString role = QStringLiteral("Role");
inline const QString status = QStringLiteral("Status");
inline const QString superuser = QStringLiteral("Superuser");
inline const QString member = QStringLiteral("Member");
inline const QString active = QStringLiteral("Active");
inline const QString inactive = QStringLiteral("Inactive");
inline const QString connection = QStringLiteral("Connection");
inline const QString apiServer = QStringLiteral("API server");
inline const QString organisation = QStringLiteral("Organisation");
inline const QString organisations = QStringLiteral("Organisations");
inline const QString none = QStringLiteral("—");
inline const QString signOut = QStringLiteral("Sign out");
inline const QString signOutHint = QStringLiteral("End your session on this device");
} // namespace SettingsTexts

// The account settings: who is signed in and to which server, the account's two-step
// verification, and sign-out. It keeps nothing of its own: every notification of the session
// rewrites the rows, while the two-step card stays the same object for as long as the page
// is open.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 140;

    explicit SettingsScreen(const PageContext &context, QWidget *parent = nullptr);

    // One line of a card: the label in a 140-point column, the value wrapping beside it.
    static QWidget *row(const QString &label, QLabel *value);

    // The values shown, for checks.
    QLabel *nameView() const { return name_; }
    QLabel *emailView() const { return email_; }
    QLabel *roleView() const { return role_; }
    QLabel *statusView() const { return status_; }
    QLabel *serverView() const { return server_; }
    QLabel *organisationView() const { return organisation_; }
    QLabel *organisationsView() const { return organisations_; }
    TwoStepVerificationSection *twoStepSection() const { return twoStep_; }
    QPushButton *signOutButton() const { return signOut_; }

private:
    void sync();

    AppState &session_;
    QLabel *name_;
    QLabel *email_;
    QLabel *role_;
    QLabel *status_;
    QLabel *server_;
    QLabel *organisation_;
    QLabel *organisations_;
    TwoStepVerificationSection *twoStep_;
    QPushButton *signOut_;
};
