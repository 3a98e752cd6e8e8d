// Sign-in, session and server facts.
#include "api/api_client.h"
#include "models/models.h"

Future<QString> ApiClient::verify2sv(const QString &mfaToken, const QString &code) const
{
    Json body = Json::object();
    body["mfa_token"] = toStd(mfaToken);
    body["code"] = toStd(code);
    // Posts the mfa_token from the first login reply together with the user's code; the future
    // yields the access token that accessTokenOf reads from the reply object.
    return post(QStringLiteral("/login/2sv-verify"), body).map([](const Reply &reply) {
        return accessTokenOf(replyShape::object(reply));
    });
}

Future<DemoBanner> ApiClient::demoBanner() const
{
    // Any failure, whether network, status or shape, is replaced by DemoBanner::disabled(), so
    // callers get a disabled banner instead of an error.
    return get(QStringLiteral("/demo/banner"))
        .map(replyShape::record<DemoBanner>)
        .recover([](std::exception_ptr) { return DemoBanner::disabled(); });
}

Future<UserPublic> ApiClient::me() const
{
    return get(QStringLiteral("/users/me")).map(replyShape::record<UserPublic>);
}

Future<std::optional<QString>> ApiClient::serverVersion() const
{
    return get(QStringLiteral("/utils/version"))
        .map([](const Reply &reply) -> std::optional<QString> {
            // A null reply, a non-object reply, or a missing or non-string "version" each yield
            // nullopt; a failed request is also turned into nullopt by recover.
            if (!reply || !reply->is_object())
                return std::nullopt;
            auto it = reply->find("version");
            if (it == reply->end() || !it->is_string())
                return std::nullopt;
            return toQString(it->get_ref<const std::string &>());
        })
        .recover([](std::exception_ptr) { return std::optional<QString>(); });
}

Future<bool> ApiClient::healthCheck() const
{
    // Any successful reply counts as healthy, whatever its body; every failure becomes false.
    return get(QStringLiteral("/utils/health-check/"))
        .map([](const Reply &) { return true; })
        .recover([](std::exception_ptr) { return false; });
}

Future<QList<Organisation>> ApiClient::organisations() const
{
    return get(QStringLiteral("/organisations/")).map(replyShape::list<Organisation>);
}
