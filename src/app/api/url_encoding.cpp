/*
 * Encodes text for request addresses. formEncode builds query and form bytes by hand,
 * encodeSegment relies on QUrl for one path segment, and isDotSegment spots segments that URL
 * resolution would collapse.
 */
#include "api/url_encoding.h"

#include <QUrl>

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

QByteArray formEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Each byte becomes at most three characters, as in "%E9".
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isUnreserved(c)) {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

QString encodeSegment(const QString &text)
{
    // toPercentEncoding leaves "." alone as unreserved, so the two dot segments are spelled out by
    // hand.
    if (text == u"." || text == u"..")
        return QString(text).replace(u'.', QStringLiteral("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool isDotSegment(QStringView segment)
{
    QString s = segment.toString();
    s.replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive);
    return s == u"." || s == u"..";
}
