/*
 * Turns a received HTTP reply into a JSON value or an error. The Content-Type's charset decides
 * how the body is checked or converted to UTF-8. The text is then parsed into a Reply, and only
 * after that is the status judged: 2xx gives the value, anything else an ApiException with
 * detailOf's text. For 2xx, decodeArchive decodes nothing and parses only to word a failure.
 */
#include "api/reply_decoder.h"

#include <QList>

#include <array>

namespace {

enum class Charset { Utf8, Latin1, Ascii };

// IANA's names and aliases, compared without regard to case. ISO-8859-1 needs no list: its
// names and every unknown charset read the same way.
constexpr std::array kUtf8Names{"utf-8", "csutf8"};
constexpr std::array kAsciiNames{
    "us-ascii",  "iso-ir-6", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso_646.irv:1991",
    "iso646-us", "us",       "ibm367",         "cp367",          "csascii"};

template<std::size_t N>
bool isOneOf(const QByteArray &name, const std::array<const char *, N> &names)
{
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

Charset charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    // Only the first charset parameter counts. For example, 'application/json; Charset="UTF-8"'
    // has one parameter whose value, unquoted and lower-cased, is "utf-8", so it gives Utf8. With
    // no such parameter, "text/html" gives Latin1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray name = param.mid(eq + 1).trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        name = name.toLower();
        if (isOneOf(name, kUtf8Names))
            return Charset::Utf8;
        if (isOneOf(name, kAsciiNames))
            return Charset::Ascii;
        return Charset::Latin1;
    }
    return mediaType == "application/json" ? Charset::Utf8 : Charset::Latin1;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // low and high bound the second byte only. After E0 it must be at least A0 (no overlong
        // form), after ED at most 9F (no surrogates), after F0 at least 90, and after F4 at most
        // 8F (nothing above U+10FFFF).
        unsigned char low = 0x80, high = 0xBF;
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, all reach the
        // final else and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test runs first, so a sequence cut off at the end fails before anything past
        // the buffer is read.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

bool isAscii(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return false;
    }
    return true;
}

} // namespace

QByteArray decodeText(const QByteArray &contentType, const QByteArray &body)
{
    switch (charsetOf(contentType)) {
    case Charset::Utf8:
        if (!isValidUtf8(body))
            throw FormatError(QStringLiteral("The server's reply is not valid UTF-8 text."));
        return body;
    case Charset::Ascii:
        if (!isAscii(body))
            throw FormatError(QStringLiteral("The server's reply is not valid US-ASCII text."));
        return body;
    case Charset::Latin1:
        break;
    }
    // Every byte maps to the code point of the same value, so this branch cannot fail; byte E9
    // becomes the two UTF-8 bytes C3 A9.
    return QString::fromLatin1(body).toUtf8();
}

Reply parseJson(const QByteArray &utf8)
{
    // An empty body gives none instead of a parse error.
    if (utf8.isEmpty())
        return std::nullopt;
    try {
        return Json::parse(utf8.cbegin(), utf8.cend());
    } catch (const Json::exception &) {
        throw FormatError(QStringLiteral("The server's reply is not valid JSON."));
    }
}

QString detailOf(int statusCode, const Reply &reply)
{
    if (reply && reply->is_object()) {
        const auto it = reply->find("detail");
        // For example, {"detail": [1]} gives "[1]", while a null or absent detail on a 404 gives
        // "Request failed (404)".
        if (it != reply->end() && !it->is_null())
            return it->is_string() ? textForm(*it) : toQString(compactJson(*it));
    }
    return QStringLiteral("Request failed (%1)").arg(statusCode);
}

Reply decodeReply(const Received &received)
{
    Reply reply = parseJson(decodeText(received.contentType, received.body));
    if (received.statusCode >= 200 && received.statusCode <= 299)
        return reply;
    throw ApiException(received.statusCode, detailOf(received.statusCode, reply));
}

QByteArray decodeArchive(const Received &received)
{
    // Success bytes skip the charset check, so binary archives pass unchanged.
    if (received.statusCode >= 200 && received.statusCode <= 299)
        return received.body;
    // reply stays none when decoding throws, so detailOf falls back to the status text.
    Reply reply;
    try {
        reply = parseJson(decodeText(received.contentType, received.body));
    } catch (const FormatError &) {
        // A broken error body still reports the status.
    }
    throw ApiException(received.statusCode, detailOf(received.statusCode, reply));
}
