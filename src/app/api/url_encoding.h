#pragma once

#include <QByteArray>
#include <QString>

// The two encoders of request addresses. Qt's own do not fit: QUrlQuery writes a space as
// "%20" and keeps "+", and QUrl::setPath encodes an encoded segment a second time.

// Form encoding of a query or form name or value: UTF-8, letters, digits and "-._~" kept, a
// space as "+", every other byte as "%XX" with upper-case hex digits.
QByteArray formEncode(const QString &text);

// The text as exactly one path segment: every byte but letters, digits and "-._~"
// percent-encoded, so "/", "?", "#" and "%" cannot change which endpoint is addressed. "."
// and ".." come out as "%2E" and "%2E%2E"; see isDotSegment for why they still need care.
QString encodeSegment(const QString &text);

// True for a segment that URL resolution treats as "this" or "parent" folder: ".", "..",
// and their percent-encoded spellings. QUrl decodes "%2E" back to ".", so such a segment can
// never travel as an identifier.
bool isDotSegment(QStringView segment);
