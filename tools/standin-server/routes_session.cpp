// Sign-in, the second step, demo visitors, the signed-in user and the user's own 2SV.

#include "kit.h"
#include "router.h"
#include "store.h"
#include "totp.h"

#include <QList>

namespace {

// Splits an URL-encoded form on "&". A pair without "=" maps to an empty text, and a repeated key
// keeps its last value, so "a=1&b&a=2" gives {a: "2", b: ""}.
std::map<std::string, std::string> formFields(const QByteArray &body)
{
    std::map<std::string, std::string> out;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray s) {
            // "+" becomes a space before percent-decoding, so "%2B" still decodes to a literal
            // plus.
            return QByteArray::fromPercentEncoding(s.replace('+', ' ')).toStdString();
        };
        out[decode(pair.left(eq < 0 ? pair.size() : eq))] =
            eq < 0 ? std::string() : decode(pair.mid(eq + 1));
    }
    return out;
}

// The texts of a JSON body that must all be present as texts.
std::vector<std::string> requiredTexts(const Json &body, const std::vector<std::string> &keys)
{
    // Returns the texts in the order of `keys`. Every missing or non-text key is collected, and
    // all of them are thrown together as one 422.
    Problems p;
    std::vector<std::string> out;
    for (const std::string &key : keys) {
        auto it = body.find(key);
        if (it == body.end())
            p.add(Json::array({"body", key}), "Field required", "missing");
        else if (!it->is_string())
            p.add(Json::array({"body", key}), "Input should be a valid string", "string_type");
        else
            out.push_back(it->get<std::string>());
    }
    p.throwIfAny();
    return out;
}

Json tokenReply(const std::string &token)
{
    return {{"access_token", token}, {"token_type", "bearer"}};
}

Reply login(Call &c)
{
    Auth &auth = c.store.auth;
    // The remote address is checked against the guard before the form is read, so a refused
    // address never reaches the credentials.
    auth.guard.checkAllowed(c.req.remoteIp, c.now);
    auto form = formFields(c.req.body);
    Problems p;
    for (const char *key : {"username", "password"}) {
        if (!form.count(key))
            p.add(Json::array({"body", key}), "Field required", "missing");
    }
    p.throwIfAny();
    const std::string agent = c.req.userAgent.toStdString();
    Account *a = auth.byEmail(form["username"]);
    // An unknown email and a wrong password get the same 400. The failure is logged with the
    // account id when one exists and is counted against the remote address.
    if (!a || !auth.passwordMatches(*a, QString::fromStdString(form["password"]))) {
        auth.guard.record("login_failed", form["username"], a ? Json(a->id()) : Json(nullptr),
                          c.req.remoteIp, agent, false, c.now);
        auth.guard.noteFailure(c.req.remoteIp, c.now);
        fail(400, "Incorrect email or password");
    }
    // Inactive accounts are refused only after the password has matched.
    if (!a->user["is_active"].get<bool>())
        fail(400, "Inactive user");
    // Accounts with a TOTP secret get a short-lived mfa_token instead of an access token; no
    // session opens until the second step succeeds.
    if (!a->totpSecret.isEmpty()) {
        auth.guard.record("login_2sv_required", a->email(), a->id(), c.req.remoteIp, agent, true,
                          c.now);
        return Reply::json({{"mfa_required", true},
                            {"mfa_token", auth.beginSecondStep(a->id(), c.now)},
                            {"token_type", "bearer"}});
    }
    auth.guard.record("login_success", a->email(), a->id(), c.req.remoteIp, agent, true, c.now);
    return Reply::json(tokenReply(auth.openSession(a->id(), nullptr, "password", c.req, c.now)));
}

Reply verifySecondStep(Call &c)
{
    Auth &auth = c.store.auth;
    auth.guard.checkAllowed(c.req.remoteIp, c.now);
    const auto values = requiredTexts(c.req.objectBody(), {"mfa_token", "code"});
    // values[0] is the mfa_token and values[1] is the code, in the order given to requiredTexts.
    Account *a = auth.pendingAccount(values[0], c.now);
    if (!a)
        fail(401, "The sign-in has expired. Sign in again.");
    const std::string agent = c.req.userAgent.toStdString();
    if (!auth.acceptSecondFactor(*a, QString::fromStdString(values[1]), c.now)) {
        auth.guard.record("2sv_failed", a->email(), a->id(), c.req.remoteIp, agent, false, c.now);
        auth.guard.noteFailure(c.req.remoteIp, c.now);
        // Each wrong code is logged and counted. Once countSecondStepFailure returns false the
        // answer is 401, telling the client to sign in again; before that it is 400.
        if (!auth.countSecondStepFailure(values[0]))
            fail(401, "Too many wrong codes. Sign in again.");
        fail(400, "Invalid verification code");
    }
    // The pending step is finished before the session opens. The session's method is recorded as
    // "password", as on a one-step sign-in.
    auth.finishSecondStep(values[0]);
    auth.guard.record("2sv_success", a->email(), a->id(), c.req.remoteIp, agent, true, c.now);
    return Reply::json(tokenReply(auth.openSession(a->id(), nullptr, "password", c.req, c.now)));
}

Reply visitorSession(Call &c)
{
    Store &s = c.store;
    s.auth.guard.checkAllowed(c.req.remoteIp, c.now);
    if (!s.demo["enabled"].get<bool>())
        fail(404, "Demo mode is not enabled on this server");
    // Refused with 503 when the number of active visitors has reached visitor_cap, for example 10
    // active visitors against a cap of 10.
    if (s.auth.activeVisitors(c.now) >= s.demo["visitor_cap"].get<int>())
        fail(503, "The demo is at capacity. Try again later.");
    // The visitor gets a random id and a user record built here. No Account is added; the record
    // goes straight to openSession.
    const std::string id = "visitor-" + urlToken(6);
    const Json visitor = {{"id", id},
                          {"email", id + "@demo.velt.local"},
                          {"is_active", true},
                          {"is_superuser", false},
                          {"full_name", "Demo visitor"}};
    s.auth.guard.record("visitor_session", textOf(visitor, "email"), id, c.req.remoteIp,
                        c.req.userAgent.toStdString(), true, c.now);
    return Reply::json(tokenReply(s.auth.openSession(id, visitor, "visitor", c.req, c.now)));
}

Reply twoSvStatus(Call &c)
{
    const Account *a = c.who.account;
    // The account may be null here, which gives enabled false and 0 recovery codes.
    return Reply::json({{"enabled", a && !a->totpSecret.isEmpty()},
                        {"recovery_codes_remaining", a ? a->recoveryHashes.size() : 0},
                        {"policy", c.store.auth.twoSvPolicy}});
}

Reply twoSvSetup(Call &c)
{
    // This is a POST route, so dispatch has already refused visitor sessions before this
    // dereference.
    Account &a = *c.who.account;
    if (!c.store.auth.twoSvPolicy["enabled"].get<bool>())
        fail(400, "Two-step verification is turned off on this server");
    if (!a.totpSecret.isEmpty())
        fail(400, "Two-step verification is already on for this account");
    // 20 random bytes are kept as the pending secret until /2sv/enable confirms them. Calling
    // setup again replaces the pending secret.
    a.pendingSecret = secureRandom(20);
    return Reply::json(
        {{"secret", totp::base32Encode(a.pendingSecret).toStdString()},
         {"otpauth_uri", totp::otpauthUri(QStringLiteral("VELT"), QString::fromStdString(a.email()),
                                          a.pendingSecret)
                             .toStdString()}});
}

Reply twoSvEnable(Call &c)
{
    Account &a = *c.who.account;
    const auto values = requiredTexts(c.req.objectBody(), {"code"});
    if (a.pendingSecret.isEmpty())
        fail(400, "Start the set-up of two-step verification first");
    // The code is checked against the pending secret at the current time in seconds. The matched
    // step is stored on the account once TOTP is on.
    const auto step =
        totp::matchingStep(a.pendingSecret, QString::fromStdString(values[0]), c.now / 1000);
    if (!step)
        fail(400, "Invalid verification code");
    // The recovery codes come back as text only in this reply.
    const auto codes = c.store.auth.enableTotp(a, a.pendingSecret);
    a.lastTotpStep = *step;
    Json list = Json::array();
    for (const QString &code : codes)
        list.push_back(code.toStdString());
    c.store.auth.guard.record("2sv_enabled", a.email(), a.id(), c.req.remoteIp,
                              c.req.userAgent.toStdString(), true, c.now);
    return Reply::json({{"enabled", true}, {"recovery_codes", list}});
}

Reply twoSvDisable(Call &c)
{
    Account &a = *c.who.account;
    const Json body = c.req.objectBody();
    if (a.totpSecret.isEmpty())
        fail(400, "Two-step verification is not on for this account");
    const Json code = body.value("code", Json(nullptr));
    // A missing or non-text code fails the same way as a wrong one. On success, both the secret
    // and the recovery hashes are cleared.
    if (!code.is_string() ||
        !c.store.auth.acceptSecondFactor(a, QString::fromStdString(code.get<std::string>()), c.now))
        fail(400, "Invalid verification code");
    a.totpSecret.clear();
    a.recoveryHashes.clear();
    c.store.auth.guard.record("2sv_disabled", a.email(), a.id(), c.req.remoteIp,
                              c.req.userAgent.toStdString(), true, c.now);
    return Reply::json({{"enabled", false}});
}

} // namespace

void addSessionRoutes(Router &r)
{
    r.add("POST", "/login/access-token", Access::Public, login);
    r.add("POST", "/login/2sv-verify", Access::Public, verifySecondStep);
    r.add("POST", "/demo/visitor-session", Access::Public, visitorSession);
    // Public, so clients can show the demo banner before anyone signs in.
    r.add("GET", "/demo/banner", Access::Public, [](Call &c) {
        return Reply::json({{"enabled", c.store.demo["enabled"]},
                            {"purge_interval_hours", c.store.demo["purge_interval_hours"]},
                            {"next_purge_at", c.store.demo["next_purge_at"]}});
    });
    r.add("GET", "/utils/version", Access::Public, [](Call &) {
        return Reply::json({{"version", "2.4.0-standin"}});
    });
    r.add("GET", "/utils/health-check", Access::Public, [](Call &) { return Reply::json(true); });
    r.add("GET", "/users/me", Access::SignedIn, [](Call &c) { return Reply::json(c.who.user); });
    r.add("GET", "/2sv/status", Access::SignedIn, twoSvStatus);
    r.add("POST", "/2sv/setup", Access::SignedIn, twoSvSetup);
    r.add("POST", "/2sv/enable", Access::SignedIn, twoSvEnable);
    r.add("POST", "/2sv/disable", Access::SignedIn, twoSvDisable);
}
