// The operations whose wire form differs from the plain verbs.
#include "api/api_client.h"

#include "api/url_encoding.h"

namespace {

// Joins form-encoded name=value pairs with '&' in their given order, so {("a","1"),("b","2")}
// gives "a=1&b=2"; an empty list gives an empty body.
QByteArray formBody(const QList<QPair<QString, QString>> &pairs)
{
    QByteArray body;
    for (const auto &[name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += formEncode(name) + '=' + formEncode(value);
    }
    return body;
}

// MFA is reported only when mfa_required is the boolean true and mfa_token is present and not
// null. Any other object is read as a success, so accessTokenOf must find a token in it.
LoginResult readLogin(const Reply &reply)
{
    const Json &object = replyShape::object(reply);
    const auto mfa = object.find("mfa_required");
    const auto mfaToken = object.find("mfa_token");
    if (mfa != object.end() && mfa->is_boolean() && mfa->get<bool>() && mfaToken != object.end() &&
        !mfaToken->is_null())
        return LoginMfaRequired{textForm(*mfaToken)};
    return LoginSuccess{ApiClient::accessTokenOf(object)};
}

// The status is always copied. A body that decodes to empty text leaves out.body at its default,
// and text that parseJson rejects is kept as a plain string.
RawResponse readRaw(const Received &received)
{
    RawResponse out;
    out.statusCode = received.statusCode;
    const QByteArray text = decodeText(received.contentType, received.body);
    if (text.isEmpty())
        return out;
    try {
        out.body = *parseJson(text);
    } catch (const FormatError &) {
        out.body = QString::fromUtf8(text);
    }
    return out;
}

} // namespace

Future<LoginResult> ApiClient::login(const QString &email, const QString &password) const
{
    const QByteArray body =
        formBody({{"username", email}, {"password", password}, {"grant_type", "password"}});
    // The form carries the credentials; no Accept and no bearer token go with it.
    const HeaderSet formHeaders{{"Content-Type", "application/x-www-form-urlencoded"}};
    // The reply is decoded to JSON first, then readLogin picks the MFA or success branch.
    return send("POST", QStringLiteral("/login/access-token"), {}, formHeaders, body)
        .map(&ApiClient::decode)
        .map(readLogin);
}

Future<QString> ApiClient::visitorSession() const
{
    return send("POST", QStringLiteral("/demo/visitor-session"), {}, headers(), NoBody{})
        .map(&ApiClient::decode)
        .map([](const Reply &reply) { return accessTokenOf(replyShape::object(reply)); });
}

Future<QByteArray> ApiClient::exportBackup(bool includeReadings) const
{
    const QUrl url =
        uri(QStringLiteral("/admin/backup/export"), {{"include_readings", includeReadings}});
    // Uses the backup deadline rather than the request one; decodeArchive turns the Received reply
    // into the archive bytes.
    return send("GET", url, headers(), NoBody{}, deadlines().backup).map(decodeArchive);
}

Future<Reply> ApiClient::restoreBackup(const QString &filePath) const
{
    // Keeps the part after the last '/'. With no '/', lastIndexOf gives -1, so the whole path
    // becomes the name.
    const QString fileName = filePath.mid(filePath.lastIndexOf(u'/') + 1);
    // UntilHead stops the backup deadline once the reply's status and headers arrive. The upload
    // is timed, but the body of the reply is not.
    return send("POST", uri(QStringLiteral("/admin/backup/restore")), headers(),
                FileUpload{filePath, "file", fileName}, deadlines().backup,
                DeadlineScope::UntilHead)
        .map(&ApiClient::decode);
}

Future<RawResponse> ApiClient::rawRequest(const QString &method, const QString &path,
                                          const Reply &body) const
{
    // "tags" becomes "/tags" and then "/api/v1/tags"; "/api/v1/tags" is left unchanged.
    QString fullPath = path.startsWith(u'/') ? path : u'/' + path;
    if (!fullPath.startsWith(QStringLiteral("/api/v1")))
        fullPath.prepend(QStringLiteral("/api/v1"));
    const QUrl url(trimmedBase() + fullPath, QUrl::TolerantMode);

    const QByteArray verb = method.toUpper().toUtf8();
    // Any verb other than these four is sent as GET; for example, "head" goes out as a GET.
    const bool withBody = verb == "POST" || verb == "PUT" || verb == "PATCH" || verb == "DELETE";
    if (!withBody)
        return send("GET", url, headers(), NoBody{}, deadlines().request).map(readRaw);
    RequestBody payload = NoBody{};
    // A null body is sent as NoBody; otherwise the JSON goes out as compact bytes with JSON
    // headers.
    if (body)
        payload = QByteArray::fromStdString(compactJson(*body));
    return send(verb, url, jsonHeaders(), std::move(payload), deadlines().request).map(readRaw);
}
