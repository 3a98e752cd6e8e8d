#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <variant>

#include "api/future.h"

// Header name and value pairs, sent in this order.
using HeaderSet = QList<QPair<QByteArray, QByteArray>>;

// A request body streamed from a local file as a one-part multipart form.
struct FileUpload
{
    QString path;
    QByteArray fieldName;
    QString fileName;
};

// No body at all: no content, no content length of our own.
struct NoBody
{
};

using RequestBody = std::variant<NoBody, QByteArray, FileUpload>;

// When the deadline stops running.
enum class DeadlineScope {
    WholeExchange, // from connecting to the last byte of the reply
    UntilHead,     // until the reply's status and headers; the body then has no limit
};

// One request as it goes on the wire.
struct Outgoing
{
    QByteArray method;
    QUrl url;
    HeaderSet headers;
    RequestBody body;
    std::chrono::milliseconds deadline{30000};
    DeadlineScope deadlineScope = DeadlineScope::WholeExchange;
};

// A complete reply with a status, before any reading of its body.
struct Received
{
    int statusCode = 0;
    QByteArray contentType;
    QByteArray body;
};

// Runs one HTTP exchange on a connection of its own, closed once the reply is read: a fresh
// network manager per exchange, no cookies, no cache, redirects only within the origin, TLS
// errors never ignored. The future completes on the UI thread with the reply, or fails with
// TimeoutError, ConnectionError or FileError; a reply that arrives after the deadline is
// ignored. The URL must already be checked.
Future<Received> exchange(Outgoing request);
