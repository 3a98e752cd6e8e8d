/*
 * Holds the sign-in page's state, and every edit or action ends by emitting changed() so the page
 * can redraw from the getters. The server field drives a delayed demo-mode lookup whose latest
 * answer decides which auth section shows. Sign-in, code and demo attempts go through the session:
 * each sets a busy flag before the request and clears it in a continuation that is given this
 * object as context. At most one attempt runs at a time. Any failure becomes one error text
 * through failureWords, which maps HTTP statuses per kind of attempt and otherwise uses the
 * server's detail or a could-not-reach message.
 */
#include <QTimer>

#include "api/failures.h"
#include "screens/login_screen.h"
#include "state/app_state.h"

namespace {

// Sign-in treats 400 and 401 as wrong credentials; any other status gives nullopt, so failureWords
// falls back to the server's detail.
std::optional<QString> signInWords(int status)
{
    if (status == 400 || status == 401)
        return LoginTexts::wrongPassword;
    return std::nullopt;
}

std::optional<QString> verifyWords(int status)
{
    if (status == 400 || status == 401)
        return LoginTexts::wrongCode;
    return std::nullopt;
}

// For the demo, 503 gives the capacity text and 404 the not-in-demo text; for example, a 500 gives
// nullopt and so the exception's detail.
std::optional<QString> demoWords(int status)
{
    if (status == 503)
        return LoginTexts::demoFull;
    if (status == 404)
        return LoginTexts::notDemo;
    return std::nullopt;
}

} // namespace

// The field starts from the session's current address, and the first lookup is asked for at once;
// with a blank address no lookup starts, and the section stays at checking until an address is
// typed.
LoginScreenState::LoginScreenState(AppState &session, QObject *parent)
    : QObject(parent), m_session(session), m_baseUrl(session.baseUrl()),
      m_debounce(new QTimer(this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    // A coarse timer may fire up to 5% early; the pause is at least the full 600 ms.
    m_debounce->setTimerType(Qt::PreciseTimer);
    // The timer is single-shot, so a lookup starts once per pause in typing, not once per
    // keystroke.
    connect(m_debounce, &QTimer::timeout, this, &LoginScreenState::refreshDemo);
    refreshDemo();
}

bool LoginScreenState::debouncePending() const
{
    return m_debounce->isActive();
}

QString LoginScreenState::baseUrlText() const
{
    return m_baseUrl.trimmed();
}

LoginScreenState::Section LoginScreenState::section() const
{
    // Checking outranks everything, even a pending second step, until a lookup has answered.
    if (!m_demoChecked)
        return Section::checking;
    // A pending token outranks the demo choice, so the code step shows even while demo mode is on.
    if (m_mfaToken)
        return Section::codeStep;
    if (m_demoEnabled && !m_adminMode)
        return Section::demoAccess;
    return Section::adminSignIn;
}

QString LoginScreenState::subtitle() const
{
    if (m_mfaToken)
        return LoginTexts::codeSubtitle;
    // Admin mode is not consulted: with demo on, the administrator form still carries the demo
    // subtitle.
    if (m_demoEnabled)
        return LoginTexts::demoSubtitle;
    return LoginTexts::signInSubtitle;
}

QString LoginScreenState::demoText() const
{
    // With no interval from the server the text ends in "4h."; with 12 it ends in "12h.".
    return LoginTexts::demoResetsPrefix +
           QString::number(m_purgeHours.value_or(kDefaultPurgeHours)) + QStringLiteral("h.");
}

bool LoginScreenState::showsDemoBox() const
{
    const Section s = section();
    // The demo box stays above the administrator form while demo is on, but is hidden during
    // checking and the code step.
    return m_demoEnabled && (s == Section::demoAccess || s == Section::adminSignIn);
}

bool LoginScreenState::showsAdminLink() const
{
    return section() == Section::demoAccess;
}

bool LoginScreenState::showsAdminForm() const
{
    return section() == Section::adminSignIn;
}

void LoginScreenState::setEmailField(const QString &text)
{
    m_email = text;
    Q_EMIT changed();
}

void LoginScreenState::setPasswordField(const QString &text)
{
    m_password = text;
    Q_EMIT changed();
}

void LoginScreenState::setCodeField(const QString &text)
{
    m_code = text;
    Q_EMIT changed();
}

void LoginScreenState::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT changed();
}

void LoginScreenState::toggleServerField()
{
    m_serverFieldShown = !m_serverFieldShown;
    Q_EMIT changed();
}

void LoginScreenState::setAdminMode(bool on)
{
    m_adminMode = on;
    Q_EMIT changed();
}

void LoginScreenState::onBaseUrlChanged(const QString &text)
{
    m_baseUrl = text;
    // Restarting means keystrokes 100 ms apart give one lookup, 600 ms after the last one.
    m_debounce->start(); // restarts a pending pause
    Q_EMIT changed();
}

void LoginScreenState::refreshDemo()
{
    const QString address = baseUrlText();
    // A blank address leaves the pending flag and the last answer as they were.
    if (address.isEmpty())
        return;
    // Lookups may overlap; only the one asked for last may shape the page, so an old server's
    // late answer never stands for the address now in the field.
    const quint64 ticket = m_lookups.start();
    m_lookupPending = true;
    m_session.demoBanner(address).then(this, [this, ticket](const Result<DemoBanner> &r) {
        if (!m_lookups.isLatest(ticket))
            return;
        m_lookupPending = false;
        // A failed lookup counts as an answer with demo off, so the page moves on to the
        // administrator form instead of staying at checking.
        const DemoBanner banner = r.ok() ? r.value() : DemoBanner::disabled();
        m_demoChecked = true;
        m_demoEnabled = banner.enabled;
        m_purgeHours = banner.purgeIntervalHours;
        // Clearing admin mode means a later demo-on answer opens at demo access rather than at the
        // form.
        if (!banner.enabled)
            m_adminMode = false;
        Q_EMIT changed();
    });
}

void LoginScreenState::submit()
{
    // A sign-in, code check or demo login already running makes this call do nothing.
    if (attemptRunning())
        return;
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    // The email is trimmed but the password is sent exactly as typed.
    m_session.login(m_email.trimmed(), m_password, baseUrlText())
        .then(this, [this](const Result<std::optional<LoginMfaRequired>> &r) {
            if (!r.ok()) {
                m_error = failureWords(r.error(), signInWords);
            } else if (r.value()) {
                m_mfaToken = r.value()->mfaToken;
                // The field is emptied so that a code from an earlier challenge never carries into
                // the new one.
                m_code.clear();
            }
            m_busy = false;
            Q_EMIT changed();
        });
}

void LoginScreenState::verify()
{
    if (!m_mfaToken || attemptRunning())
        return;
    const QString code = m_code.trimmed();
    // A blank or whitespace-only code is refused here, without a request.
    if (code.isEmpty()) {
        m_error = LoginTexts::enterCode;
        Q_EMIT changed();
        return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();
    // A rejected code keeps the token and the field, so the next try uses the same token.
    m_session.verifyTwoSv(*m_mfaToken, code).then(this, [this](const Result<void> &r) {
        if (!r.ok())
            m_error = failureWords(r.error(), verifyWords);
        m_busy = false;
        Q_EMIT changed();
    });
}

void LoginScreenState::openDemo()
{
    if (attemptRunning())
        return;
    m_demoBusy = true;
    m_error.reset();
    Q_EMIT changed();
    m_session.loginAsVisitor(baseUrlText()).then(this, [this](const Result<void> &r) {
        if (!r.ok())
            m_error = failureWords(r.error(), demoWords);
        m_demoBusy = false;
        Q_EMIT changed();
    });
}

// Token, code and error are cleared together, so the section falls back to demo access or the
// form.
void LoginScreenState::cancelChallenge()
{
    m_mfaToken.reset();
    m_code.clear();
    m_error.reset();
    Q_EMIT changed();
}

QString
LoginScreenState::failureWords(const std::exception_ptr &error,
                               const std::function<std::optional<QString>(int)> &byStatus) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        // A status the map knows gives its fixed text, such as 401 on sign-in; any other status,
        // such as 500, shows the server's detail.
        return byStatus(e.statusCode).value_or(e.detail);
    } catch (...) {
        // Named by the field as it is now, which may differ from the address the attempt used.
        return LoginTexts::couldNotReach + baseUrlText() + QStringLiteral(".\n") +
               failureText(error);
    }
}
