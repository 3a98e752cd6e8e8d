/*
 * Writes a ZIP archive holding one uncompressed entry, reads a named uncompressed entry back, and
 * pulls one field's bytes out of a multipart/form-data body. The ZIP half shares a CRC-32 routine
 * and helpers that write and read 16- and 32-bit fields low byte first, as ZIP requires; zipOne
 * lays out local header, data, central directory and end record in that order, and unzipOne walks
 * only the local headers from the start.
 */
#include "archive.h"

#include <QDateTime>
#include <QList>

#include <array>

namespace archive {

namespace {

quint32 crc32(const QByteArray &data)
{
    // The table is built once, on the first call, and reused; this is the standard CRC-32 that ZIP
    // headers carry, so empty data yields 0.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray &out, quint32 v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Callers must keep at + 1 inside the array; unzipOne's 30-byte test does so for the header
// fields.
quint32 get16(const QByteArray &in, qsizetype at)
{
    return quint32(quint8(in[at])) | quint32(quint8(in[at + 1])) << 8;
}

quint32 get32(const QByteArray &in, qsizetype at)
{
    return get16(in, at) | get16(in, at + 2) << 16;
}

} // namespace

QByteArray zipOne(const QByteArray &name, const QByteArray &content, qint64 modifiedMs)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC);
    // DOS time halves the seconds, so 14:37:59 is stored as 14<<11 | 37<<5 | 29, and the date
    // counts years from 1980.
    const quint32 dosTime =
        quint32(t.time().hour() << 11 | t.time().minute() << 5 | t.time().second() / 2);
    const quint32 dosDate =
        quint32((t.date().year() - 1980) << 9 | t.date().month() << 5 | t.date().day());
    const quint32 crc = crc32(content);
    const quint32 size = quint32(content.size());

    QByteArray out;
    put32(out, 0x04034b50);
    // Version 20, no flags and method 0 (stored); with no compression the two sizes written below
    // are equal.
    for (quint32 v : {20u, 0u, 0u, dosTime, dosDate})
        put16(out, v);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, quint32(name.size()));
    put16(out, 0);
    out += name;
    out += content;

    const quint32 directoryAt = quint32(out.size());
    put32(out, 0x02014b50);
    for (quint32 v : {20u, 20u, 0u, 0u, dosTime, dosDate})
        put16(out, v);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    // Name length, then zero for extra field, comment, disk and internal attributes; the two zeros
    // after are the external attributes and the local header offset, 0 because the only entry
    // starts the archive.
    for (quint32 v : {quint32(name.size()), 0u, 0u, 0u, 0u})
        put16(out, v);
    put32(out, 0);
    put32(out, 0);
    out += name;
    const quint32 directorySize = quint32(out.size()) - directoryAt;

    put32(out, 0x06054b50);
    for (quint32 v : {0u, 0u, 1u, 1u})
        put16(out, v);
    put32(out, directorySize);
    put32(out, directoryAt);
    put16(out, 0);
    return out;
}

std::optional<QByteArray> unzipOne(const QByteArray &zip, const QByteArray &name)
{
    qsizetype at = 0;
    while (at + 30 <= zip.size() && get32(zip, at) == 0x04034b50) {
        const quint32 flags = get16(zip, at + 6);
        const quint32 method = get16(zip, at + 8);
        const quint32 size = get32(zip, at + 18);
        const quint32 nameLength = get16(zip, at + 26);
        const quint32 extraLength = get16(zip, at + 28);
        const qsizetype dataAt = at + 30 + nameLength + extraLength;
        // Flag bit 3 puts the real sizes after the data, so the header's size cannot locate it;
        // such entries, and data running past the end, are refused.
        if ((flags & 0x8) || dataAt + qsizetype(size) > zip.size())
            return std::nullopt;
        if (zip.mid(at + 30, nameLength) == name) {
            const QByteArray data = zip.mid(dataAt, size);
            // A compressed entry or one failing its CRC yields none, never wrong bytes.
            if (method != 0 || crc32(data) != get32(zip, at + 14))
                return std::nullopt;
            return data;
        }
        at = dataAt + size;
    }
    return std::nullopt;
}

std::optional<QByteArray> multipartFile(const QByteArray &contentType, const QByteArray &body,
                                        const QByteArray &field)
{
    const qsizetype b = contentType.indexOf("boundary=");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data") || b < 0)
        return std::nullopt;
    QByteArray boundary = contentType.mid(b + 9).split(';').first().trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype headStart = at + delimiter.size() + 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart);
        if (headEnd < 0)
            return std::nullopt;
        // Content ends before the CRLF ahead of the next delimiter: with boundary abc,
        // "--abc\r\n<headers>\r\n\r\nDATA\r\n--abc--" yields DATA.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0)
            return std::nullopt;
        const QByteArray head = body.mid(headStart, headEnd - headStart).toLower();
        if (head.contains("name=\"" + field.toLower() + "\""))
            return body.mid(headEnd + 4, next - headEnd - 4);
        at = next + 2;
    }
    return std::nullopt;
}

} // namespace archive
