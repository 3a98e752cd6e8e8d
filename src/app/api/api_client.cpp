/*
 * Builds requests for a JSON API under "/api/v1", checks them, and hands them to exchange. get,
 * post, put and deleteRequest all go through the path overload of send, which rejects "." and ".."
 * segments and builds the URL. That overload passes to the URL overload, which rejects bad schemes
 * or hosts before calling exchange. Each reply future is then mapped through decode. A single
 * Deadlines value, held in a function-local static, is shared by every ApiClient and supplies the
 * default request deadline.
 */
#include "api/api_client.h"

#include "api/url_encoding.h"
#include "models/models_tags.h"

namespace {

// The one Deadlines for the process: setDeadlines replaces it for every client, and any send
// without a deadline of its own reads it.
ApiClient::Deadlines &deadlineStore()
{
    static ApiClient::Deadlines deadlines;
    return deadlines;
}

QByteArray jsonText(const Reply &value)
{
    // An empty Reply is sent as the JSON text of null.
    return QByteArray::fromStdString(compactJson(value ? *value : Json(nullptr)));
}

std::optional<QString> addressFault(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return QStringLiteral("The server address is not a valid http or https address.");
    return std::nullopt;
}

std::optional<QString> pathFault(const QString &path)
{
    // Each slash-separated segment is checked, so "/tags/../users" is rejected before any URL is
    // built.
    for (const QStringView segment : QStringView(path).split(u'/')) {
        if (isDotSegment(segment))
            return QStringLiteral("The request address has an identifier \".\" or \"..\", "
                                  "which would lead to another address.");
    }
    return std::nullopt;
}

} // namespace

void ApiClient::setDeadlines(Deadlines deadlines)
{
    deadlineStore() = deadlines;
}

ApiClient::Deadlines ApiClient::deadlines()
{
    return deadlineStore();
}

ApiClient::ApiClient(QString baseUrl, std::optional<QString> token)
    : m_baseUrl(std::move(baseUrl)), m_token(std::move(token))
{
}

QString ApiClient::segment(const QString &identifier)
{
    return encodeSegment(identifier);
}

QString ApiClient::accessTokenOf(const Json &reply)
{
    const auto it = reply.find("access_token");
    // A missing key and a non-string value fail alike, with a TypeError.
    if (it == reply.end() || !it->is_string())
        throw TypeError(QStringLiteral("The server's reply has no access token."));
    return textForm(*it);
}

QString ApiClient::trimmedBase() const
{
    QString base = m_baseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QUrl ApiClient::uri(const QString &path, const Query &query) const
{
    QString text = trimmedBase() + QStringLiteral("/api/v1") + path;
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto &[name, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += formEncode(name) + '=' + formEncode(value.text());
        }
        text += u'?' + QString::fromLatin1(encoded);
    }
    // Tolerant parsing encodes what may not stand in a URL (a space) and keeps every
    // "%XX" of the encoded segments and query as it is.
    return QUrl(text, QUrl::TolerantMode);
}

HeaderSet ApiClient::headers() const
{
    HeaderSet set{{"Accept", "application/json"}};
    // The Authorization header is added only when a token was given.
    if (m_token)
        set.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_token->toUtf8()));
    return set;
}

HeaderSet ApiClient::jsonHeaders() const
{
    HeaderSet set = headers();
    set.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return set;
}

Future<Received> ApiClient::send(QByteArray method, const QUrl &url, HeaderSet headers,
                                 RequestBody body, std::chrono::milliseconds deadline,
                                 DeadlineScope scope) const
{
    // A bad address comes back as an already failed future, and exchange is never called.
    if (const auto fault = addressFault(url))
        return Future<Received>::failedWith(AddressError(*fault));
    return exchange({std::move(method), url, std::move(headers), std::move(body), deadline, scope});
}

Future<Received> ApiClient::send(QByteArray method, const QString &path, const Query &query,
                                 HeaderSet headers, RequestBody body,
                                 std::optional<std::chrono::milliseconds> deadline) const
{
    if (const auto fault = pathFault(path))
        return Future<Received>::failedWith(AddressError(*fault));
    // Without a deadline of its own, the request takes the shared store's request deadline as it
    // stands at the moment of sending.
    return send(std::move(method), uri(path, query), std::move(headers), std::move(body),
                deadline.value_or(deadlines().request));
}

Future<Reply> ApiClient::get(const QString &path, const Query &query) const
{
    return send("GET", path, query, headers(), NoBody{}).map(&ApiClient::decode);
}

Future<Reply> ApiClient::post(const QString &path, const Reply &body, const Query &query,
                              std::optional<std::chrono::milliseconds> deadline) const
{
    return send("POST", path, query, jsonHeaders(), jsonText(body), deadline)
        .map(&ApiClient::decode);
}

Future<Reply> ApiClient::put(const QString &path, const Json &body) const
{
    return send("PUT", path, {}, jsonHeaders(), jsonText(body)).map(&ApiClient::decode);
}

Future<Reply> ApiClient::deleteRequest(const QString &path) const
{
    // DELETE sends the JSON headers but no body.
    return send("DELETE", path, {}, jsonHeaders(), NoBody{}).map(&ApiClient::decode);
}

Reply ApiClient::decode(const Received &received)
{
    return decodeReply(received);
}

Paginated<Reader> ApiClient::paginatedReaders(const Reply &reply)
{
    return replyShape::page<Reader>(reply);
}
