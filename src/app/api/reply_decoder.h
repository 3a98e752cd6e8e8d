#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "api/exchange.h"
#include "models/json.h"

// A decoded reply: a JSON value, or none for an empty body (JSON null is a value).
using Reply = std::optional<Json>;

// The reply rules every operation shares, apart from the backup download and the raw request.
// The JSON is parsed before the status is looked at, so a proxy's HTML error page is a
// FormatError rather than an ApiException.

// The body as UTF-8 text, read by the charset of the Content-Type: application/json without
// a charset is UTF-8; UTF-8, ISO-8859-1, US-ASCII and their registered aliases as named;
// anything else ISO-8859-1. Strict: throws FormatError for bytes not valid in the charset.
QByteArray decodeText(const QByteArray &contentType, const QByteArray &body);

// Parses UTF-8 text; empty text gives none. Throws FormatError when it is not JSON.
Reply parseJson(const QByteArray &utf8);

// The server's explanation of a failure status: a text "detail" member unchanged, any other
// non-null "detail" as compact JSON, else "Request failed (<status>)".
QString detailOf(int statusCode, const Reply &reply);

// The standard rule: the value for a 2xx status, else throws ApiException.
Reply decodeReply(const Received &received);

// The backup download's rule: the bytes as they are for a 2xx status, else ApiException
// whose detail never fails to decode (it falls back to "Request failed (<status>)").
QByteArray decodeArchive(const Received &received);
