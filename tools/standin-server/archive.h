#pragma once

#include <QByteArray>

#include <optional>

// A single-entry ZIP archive (stored, not compressed) and the file part of a multipart form:
// just enough to write the backup archive and read it back.
namespace archive {

QByteArray zipOne(const QByteArray &name, const QByteArray &content, qint64 modifiedMs);
// The content of the named entry; none when the bytes are not such an archive.
std::optional<QByteArray> unzipOne(const QByteArray &zip, const QByteArray &name);
// The bytes of the form field `field` of a multipart/form-data body.
std::optional<QByteArray> multipartFile(const QByteArray &contentType, const QByteArray &body,
                                        const QByteArray &field);

} // namespace archive
