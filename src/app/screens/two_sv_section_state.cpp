/*
 * Holds the two-step verification card's state and drives its server calls. load fetches the
 * status, setup starts an enrolment, enable confirms it with a code and receives recovery codes,
 * and disable sends an optional code after a confirmation. view() derives the screen to show from
 * these fields. Each change is announced through changed so the card can resync, and results meant
 * for the user go out through message. busy_ records the one action in flight and turns the other
 * actions away until its reply has arrived.
 */
#include "screens/two_sv_section_state.h"

#include <QClipboard>
#include <QGuiApplication>

#include "api/failures.h"
#include "state/app_state.h"
#include "state/error_words.h"

namespace {

// A member as text; absent or null as empty text.
QString textOrEmpty(const Json &object, const char *key)
{
    // A missing key or a JSON null gives empty text; any other value is converted with textForm.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return textForm(*it);
}

} // namespace

// A missing or null "recovery_codes" gives an empty list, and anything other than an array throws
// TypeError. Each element is turned into text; for example, ["a", 7] gives "a" and "7".
QStringList recoveryCodesOf(const Json &reply)
{
    const auto it = reply.find("recovery_codes");
    if (it == reply.end() || it->is_null())
        return {};
    if (!it->is_array())
        throw TypeError(QStringLiteral("The server's reply has an unexpected shape: "
                                       "\"recovery_codes\" must be a JSON array."));
    QStringList codes;
    for (const Json &code : *it)
        codes << textForm(code);
    return codes;
}

TwoStepVerificationSectionState::TwoStepVerificationSectionState(AppState &session, QObject *parent)
    : QObject(parent), session_(session)
{
}

// Checks run in priority order. Loading comes first, and held recovery codes come before an error,
// so the codes stay on screen during the reload after enabling.
TwoStepVerificationSectionState::View TwoStepVerificationSectionState::view() const
{
    if (loading_)
        return View::loading;
    if (recoveryCodes_)
        return View::codes;
    if (error_)
        return View::failed;
    if (isEnabled())
        return View::on;
    return otpauthUri_ ? View::enrolling : View::off;
}

bool TwoStepVerificationSectionState::isEnabled() const
{
    const auto it = status_.find("enabled");
    // Only a JSON true counts as enabled; a string "true" or the number 1 does not.
    return it != status_.end() && it->is_boolean() && it->get<bool>();
}

QString TwoStepVerificationSectionState::remainingText() const
{
    const auto it = status_.find("recovery_codes_remaining");
    // A missing or null count shows as "0".
    const QString count =
        it == status_.end() || it->is_null() ? QStringLiteral("0") : textForm(*it);
    return count + TwoSvTexts::remainingSuffix;
}

void TwoStepVerificationSectionState::load()
{
    // Each load takes a new ticket, and a reply is dropped if its ticket is no longer the latest.
    // For example, after load 1 then load 2, reply 1 sees 1 ≠ 2 and returns without touching the
    // state.
    const quint64 ticket = ++loadTicket_;
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    session_.api().twoSvStatus().then(this, [this, ticket](const Result<Json> &r) {
        if (ticket != loadTicket_)
            return;
        loading_ = false;
        if (r.ok())
            status_ = r.value().is_object() ? r.value() : Json::object();
        else
            error_ = errorWords(ErrorWords::action, r.error());
        Q_EMIT changed();
    });
}

void TwoStepVerificationSectionState::setup()
{
    // Any action in flight turns setup away.
    if (busy_)
        return;
    busy_ = Action::setup;
    Q_EMIT changed();

    session_.api().twoSvSetup().then(this, [this](const Result<Json> &r) {
        if (!r.ok()) {
            // Setup sends no code, so a 400 or 401 is reported as a general error rather than as
            // an invalid code.
            actionFailed(r.error(), false);
            return;
        }
        // Both fields are set even when the reply lacks them. An empty otpauthUri_ is still
        // engaged, so the view becomes enrolling.
        secret_ = textOrEmpty(r.value(), "secret");
        otpauthUri_ = textOrEmpty(r.value(), "otpauth_uri");
        enableCode_.clear();
        busy_.reset();
        Q_EMIT changed();
    });
}

void TwoStepVerificationSectionState::enable()
{
    if (busy_)
        return;
    // A code that is empty after trimming gives the enter-code message and sends no request.
    const QString code = enableCode_.trimmed();
    if (code.isEmpty()) {
        Q_EMIT message(TwoSvTexts::enterCode);
        return;
    }
    busy_ = Action::enable;
    Q_EMIT changed();

    session_.api().twoSvEnable(code).then(this, [this](const Result<Json> &r) {
        if (!r.ok()) {
            actionFailed(r.error(), true);
            return;
        }
        // From here on the server has switched two-step verification on, so the enrolment
        // ends and the status is reloaded even when the codes cannot be read.
        std::optional<QStringList> codes;
        QString unreadable;
        try {
            // A reply without "recovery_codes" gives an empty list rather than nullopt, so the
            // codes view still opens, showing no code lines.
            codes = recoveryCodesOf(r.value());
        } catch (const Failure &e) {
            unreadable = e.text();
        }
        // When the codes cannot be read, recoveryCodes_ becomes nullopt, the codes view is
        // skipped, and the failure text is sent as a message.
        recoveryCodes_ = codes;
        secret_.reset();
        otpauthUri_.reset();
        enableCode_.clear();
        busy_.reset();
        Q_EMIT changed();
        if (!codes)
            Q_EMIT message(unreadable);
        // The reload shows the loading view first, then the codes view once the status arrives,
        // because codes outrank every other view but loading.
        load();
    });
}

void TwoStepVerificationSectionState::disable()
{
    if (busy_)
        return;
    const QString code = disableCode_.trimmed();
    // An empty code is sent as nullopt. Nothing is sent unless a confirm hook is set and calls
    // send.
    auto send = [this, code] { sendDisable(code.isEmpty() ? std::nullopt : std::optional(code)); };
    if (confirm_)
        confirm_(TwoSvTexts::disableTitle, TwoSvTexts::disableQuestion, send);
}

void TwoStepVerificationSectionState::sendDisable(const std::optional<QString> &code)
{
    // Checked again because the confirmation can arrive after another action has started.
    if (busy_)
        return;
    busy_ = Action::disable;
    Q_EMIT changed();

    session_.api().twoSvDisable(code).then(this, [this](const Result<void> &r) {
        if (!r.ok()) {
            actionFailed(r.error(), true);
            return;
        }
        disableCode_.clear();
        busy_.reset();
        Q_EMIT changed();
        Q_EMIT message(TwoSvTexts::disabled);
        load();
    });
}

// codeCheck is true for enable and disable. For those, an HTTP 400 or 401 is reported as an
// invalid code and any other failure in general words. busy_ is cleared first so a new attempt can
// start.
void TwoStepVerificationSectionState::actionFailed(const std::exception_ptr &failure,
                                                   bool codeCheck)
{
    busy_.reset();
    Q_EMIT changed();
    if (codeCheck && (hasStatus(failure, 400) || hasStatus(failure, 401)))
        Q_EMIT message(TwoSvTexts::invalidCode);
    else
        Q_EMIT message(errorWords(ErrorWords::action, failure));
}

void TwoStepVerificationSectionState::copy(const QString &text, const QString &name)
{
    // Puts the text on the system clipboard and announces it as the name followed by the copied
    // suffix.
    QGuiApplication::clipboard()->setText(text);
    Q_EMIT message(name + TwoSvTexts::copiedSuffix);
}
