#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include "state/screen_steps.h"

class AppState;
class GradientButton;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class Spinner;
class TintedBox;

namespace LoginTexts {
inline const QString signInSubtitle = QStringLiteral("Sign in to your dashboard");
inline const QString demoSubtitle = QStringLiteral("Explore a live VELT demo");
inline const QString codeSubtitle = QStringLiteral("Two-step verification");
inline const QString justExploring = QStringLiteral("Just exploring?");
inline const QString demoResetsPrefix = QStringLiteral("No signup required. Data resets every ");
inline const QString openDemo = QStringLiteral("Open the demo");
inline const QString adminInstead = QStringLiteral("Sign in as administrator instead");
inline const QString backToDemo = QStringLiteral("← Back to demo access");
inline const QString email = QStringLiteral("Email");
inline const QString emailHint = QStringLiteral("you@example.com");
inline const QString password = QStringLiteral("Password");
inline const QString passwordHint = QStringLiteral("••••••••");
inline const QString showPassword = QStringLiteral("Show password");
inline const QString hidePassword = QStringLiteral("Hide password");
inline const QString signIn = QStringLiteral("Sign In");
inline const QString codeIntro =
    QStringLiteral("Enter the 6-digit code from your authenticator app, or a recovery code.");
inline const QString code = QStringLiteral("Verification code");
inline const QString codeHint = QStringLiteral("123456");
inline const QString verify = QStringLiteral("Verify");
inline const QString back = QStringLiteral("Back");
inline const QString changeServer = QStringLiteral("Change server");
inline const QString hideServer = QStringLiteral("Hide server");
inline const QString serverCaption = QStringLiteral("API base URL");
inline const QString toLight = QStringLiteral("Switch to light mode");
inline const QString toDark = QStringLiteral("Switch to dark mode");

inline const QString wrongPassword = QStringLiteral("Incorrect email or password");
inline const QString enterCode = QStringLiteral("Enter your verification code.");
inline const QString wrongCode = QStringLiteral("Invalid verification code");
inline const QString demoFull =
    QStringLiteral("The demo is at capacity. Please try again in a few minutes.");
inline const QString notDemo = QStringLiteral("This server is not running in demo mode.");
inline const QString couldNotReach = QStringLiteral("Could not reach ");
} // namespace LoginTexts

// What the sign-in page holds: the four fields, the attempt flags, the error box, the pending
// second step and the last demo-mode answer. It opens sessions only through the session and
// never navigates: a completed sign-in notifies the session and the sign-in guard moves on.
// Each result is applied only while the state lives.
class LoginScreenState : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDebounceMs = 600;
    static constexpr qint64 kDefaultPurgeHours = 4;

    // What the auth section shows.
    enum class Section { checking, demoAccess, adminSignIn, codeStep };
    Q_ENUM(Section)

    // Takes the session's address once, without following it, and asks it about demo mode.
    explicit LoginScreenState(AppState &session, QObject *parent = nullptr);

    const QString &emailField() const { return m_email; }
    const QString &passwordField() const { return m_password; }
    const QString &codeField() const { return m_code; }
    const QString &baseUrl() const { return m_baseUrl; }
    bool busy() const { return m_busy; }
    bool demoBusy() const { return m_demoBusy; }
    bool passwordHidden() const { return m_passwordHidden; }
    bool serverFieldShown() const { return m_serverFieldShown; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &mfaToken() const { return m_mfaToken; }
    bool demoChecked() const { return m_demoChecked; }
    bool demoEnabled() const { return m_demoEnabled; }
    const std::optional<qint64> &purgeHours() const { return m_purgeHours; }
    bool adminMode() const { return m_adminMode; }
    bool debouncePending() const;
    // The server field without surrounding white space: every use of the address goes
    // through it.
    QString baseUrlText() const;

    Section section() const;
    QString subtitle() const;
    QString demoText() const;
    bool showsDemoBox() const;
    bool showsAdminLink() const;
    bool showsAdminForm() const;
    bool showsBackToDemo() const { return showsAdminForm() && m_demoEnabled; }
    bool attemptRunning() const { return m_busy || m_demoBusy; }
    // The latest lookup asked for has not answered yet.
    bool demoLookupPending() const { return m_lookupPending; }

    void setEmailField(const QString &text);
    void setPasswordField(const QString &text);
    void setCodeField(const QString &text);
    void togglePasswordHidden();
    void toggleServerField();
    void setAdminMode(bool on);

    // The server field's text changed: the lookup follows once typing pauses.
    void onBaseUrlChanged(const QString &text);
    void refreshDemo();
    void submit();
    void verify();
    void openDemo();
    void cancelChallenge();

Q_SIGNALS:
    void changed();

private:
    QString failureWords(const std::exception_ptr &error,
                         const std::function<std::optional<QString>(int)> &byStatus) const;

    AppState &m_session;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_baseUrl;
    bool m_busy = false;
    bool m_demoBusy = false;
    bool m_passwordHidden = true;
    bool m_serverFieldShown = false;
    std::optional<QString> m_error;
    std::optional<QString> m_mfaToken;
    bool m_demoChecked = false;
    bool m_demoEnabled = false;
    std::optional<qint64> m_purgeHours;
    bool m_adminMode = false;
    QTimer *m_debounce;
    LatestLoad m_lookups;
    bool m_lookupPending = false;
};

// The sign-in page at /login: a card centred over the page's glows, with the server choice,
// the demo access box, the administrator form and the second step, and its own theme toggle.
// It is a function of its state and is restyled, never rebuilt, on a theme switch.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    // `session` must outlive the page.
    explicit LoginScreen(AppState &session, QWidget *parent = nullptr);

    LoginScreenState &state() const { return *m_state; }

    // The parts, for layouts and checks.
    QLabel *subtitleView() const { return m_subtitle; }
    Spinner *checkingSpinner() const { return m_checking; }
    QWidget *demoBox() const;
    QLabel *demoTextView() const { return m_demoText; }
    GradientButton *openDemoButton() const { return m_openDemo; }
    QPushButton *adminLink() const { return m_adminLink; }
    QWidget *adminForm() const { return m_adminForm; }
    QPushButton *backToDemoLink() const { return m_backToDemo; }
    QLineEdit *emailEdit() const { return m_emailEdit; }
    QLineEdit *passwordEdit() const { return m_passwordEdit; }
    QAction *passwordToggle() const { return m_passwordToggle; }
    GradientButton *signInButton() const { return m_signIn; }
    QWidget *codeStep() const { return m_codeStep; }
    QLineEdit *codeEdit() const { return m_codeEdit; }
    GradientButton *verifyButton() const { return m_verify; }
    QPushButton *backButton() const { return m_back; }
    QWidget *errorBox() const;
    QLabel *errorTextView() const { return m_errorText; }
    QPushButton *serverLink() const { return m_serverLink; }
    QWidget *serverSection() const { return m_serverSection; }
    QLineEdit *serverEdit() const { return m_serverEdit; }
    QToolButton *themeToggle() const { return m_themeToggle; }
    QWidget *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildCard();
    QWidget *buildAuthSection();
    QWidget *buildDemoBox();
    QWidget *buildAdminForm();
    QWidget *buildChallengeSection();
    QWidget *buildServerSection();
    void refresh();
    void refreshThemeToggle();
    static void syncText(QLineEdit *edit, const QString &text);

    AppState &m_session;
    LoginScreenState *m_state;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_subtitle = nullptr;
    Spinner *m_checking = nullptr;
    TintedBox *m_demoBox = nullptr;
    QLabel *m_demoText = nullptr;
    GradientButton *m_openDemo = nullptr;
    QPushButton *m_adminLink = nullptr;
    QWidget *m_adminForm = nullptr;
    QPushButton *m_backToDemo = nullptr;
    QLineEdit *m_emailEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QAction *m_passwordToggle = nullptr;
    GradientButton *m_signIn = nullptr;
    QWidget *m_codeStep = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    GradientButton *m_verify = nullptr;
    QPushButton *m_back = nullptr;
    TintedBox *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_serverLink = nullptr;
    QWidget *m_serverSection = nullptr;
    QLineEdit *m_serverEdit = nullptr;
    QToolButton *m_themeToggle = nullptr;

    // What was on screen at the last refresh, for the focus rules.
    bool m_adminFormShown = false;
    bool m_codeStepShown = false;
};
