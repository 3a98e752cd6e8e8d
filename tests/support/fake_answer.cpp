/*
 * Builds FakeAnswer values and the bytes they put on the wire, and looks up headers of recorded
 * requests. Factories set a status, headers and body; each refining step copies the answer and
 * changes one field; wireBytes() assembles the status line, headers, a Content-Length, and
 * Connection: close when asked.
 */
#include "support/fake_server.h"

namespace {

// The text after the status code; any code not listed gets "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Returns the first match by case-insensitive name; an empty result does not tell an absent header
// from an empty one, which is what hasHeader() is for.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FakeAnswer FakeAnswer::json(int status, const QByteArray &jsonText)
{
    return text(status, "application/json", jsonText);
}

FakeAnswer FakeAnswer::jsonValue(int status, const Json &value)
{
    return json(status, QByteArray::fromStdString(value.dump()));
}

FakeAnswer FakeAnswer::text(int status, const QByteArray &contentType, const QByteArray &body)
{
    FakeAnswer a;
    a.status = status;
    // An empty content type adds no header at all.
    if (!contentType.isEmpty())
        a.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    a.body = body;
    return a;
}

FakeAnswer FakeAnswer::empty(int status)
{
    FakeAnswer a;
    a.status = status;
    return a;
}

FakeAnswer FakeAnswer::silence()
{
    FakeAnswer a;
    a.silent = true;
    return a;
}

FakeAnswer FakeAnswer::dropConnection()
{
    FakeAnswer a;
    // The server truncates the reply to these many bytes and closes, so 0 closes without sending
    // anything.
    a.dropAfter = 0;
    return a;
}

FakeAnswer FakeAnswer::rawBytes(const QByteArray &bytes)
{
    FakeAnswer a;
    a.raw = bytes;
    return a;
}

FakeAnswer FakeAnswer::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeAnswer a = *this;
    a.headers.append(qMakePair(name, value));
    return a;
}

FakeAnswer FakeAnswer::delayedBy(int ms) const
{
    FakeAnswer a = *this;
    a.delayMs = ms;
    return a;
}

FakeAnswer FakeAnswer::drippedBy(int bytes, int intervalMs, qint64 afterBytes) const
{
    FakeAnswer a = *this;
    a.dripBytes = bytes;
    a.dripIntervalMs = intervalMs;
    a.dripAfter = afterBytes;
    return a;
}

FakeAnswer FakeAnswer::bodyDrippedBy(int bytes, int intervalMs) const
{
    // The head is everything before the body, so the burst ends where the body starts: a 120-byte
    // reply with a 20-byte body sends 100 bytes at once, then drips.
    return drippedBy(bytes, intervalMs, wireBytes().size() - body.size());
}

FakeAnswer FakeAnswer::droppedAfter(qint64 bytes) const
{
    FakeAnswer a = *this;
    a.dropAfter = bytes;
    return a;
}

FakeAnswer FakeAnswer::closing() const
{
    FakeAnswer a = *this;
    a.closeAfter = true;
    return a;
}

QByteArray FakeAnswer::wireBytes() const
{
    // A raw answer replaces everything else, including status, headers and Content-Length.
    if (!raw.isEmpty())
        return raw;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Written even for an empty body, as "Content-Length: 0", so the client can find the end of
    // each reply on a connection kept open.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (closeAfter)
        out += "Connection: close\r\n";
    return out + "\r\n" + body;
}
