// RFID readers and their remote commands.
#include "api/api_client.h"
#include "api/endpoint_support.h"
#include "models/models_tags.h"

using namespace std::chrono_literals;

namespace {

// The inventory asks the server to spend this long; the reply needs a margin on top.
constexpr std::chrono::seconds kInventoryWait = 30s;
// kInventoryWait (30 s) plus the 15 s margin gives a 45 s deadline, which readerInventory passes
// to post().
constexpr std::chrono::seconds kInventoryDeadline = kInventoryWait + 15s;

// Builds the organisation-scoped reader path from organizationPath(org), then "/readers/", then
// the escaped id.
QString readerPath(const QString &org, const QString &id)
{
    return organizationPath(org) + QStringLiteral("/readers/") + ApiClient::segment(id);
}

// The reader path without an organisation prefix; updateReader and deleteReader address a reader
// this way.
QString bareReaderPath(const QString &id)
{
    return QStringLiteral("/readers/") + ApiClient::segment(id);
}

} // namespace

// Skip is fixed at 0, so only the first page comes back, holding at most `limit` readers.
Future<Paginated<Reader>> ApiClient::readers(const QString &org, int limit) const
{
    return get(organizationPath(org) + QStringLiteral("/readers/paginated"),
               {{"skip", 0}, {"limit", limit}})
        .map(&ApiClient::paginatedReaders);
}

// Lists readers without an organisation prefix; with skip 0 and limit 200, only the first 200 come
// back.
Future<Paginated<Reader>> ApiClient::allReaders() const
{
    return get(QStringLiteral("/readers/paginated"), {{"skip", 0}, {"limit", 200}})
        .map(&ApiClient::paginatedReaders);
}

Future<Reader> ApiClient::getReader(const QString &org, const QString &id) const
{
    return get(readerPath(org, id)).map(replyShape::record<Reader>);
}

// The organisation is sent as organisation_id in the body, not in the path; it overrides any
// organisation_id already in body.
Future<Reader> ApiClient::createReader(const QString &org, const JsonMap &body) const
{
    return post(QStringLiteral("/readers/"), withOrganisation(body, org))
        .map(replyShape::record<Reader>);
}

Future<Reader> ApiClient::updateReader(const QString &id, const JsonMap &body) const
{
    return put(bareReaderPath(id), body).map(replyShape::record<Reader>);
}

Future<void> ApiClient::deleteReader(const QString &id) const
{
    return deleteRequest(bareReaderPath(id)).map(replyShape::nothing);
}

// Posts to "/reboot" with no body, and the reply is mapped through replyShape::raw rather than
// read as a record.
Future<Reply> ApiClient::readerRestart(const QString &org, const QString &id) const
{
    return post(readerPath(org, id) + QStringLiteral("/reboot")).map(replyShape::raw);
}

Future<Reply> ApiClient::readerConfig(const QString &org, const QString &id) const
{
    return get(readerPath(org, id) + QStringLiteral("/config")).map(replyShape::raw);
}

Future<Reply> ApiClient::readerStatus(const QString &org, const QString &id) const
{
    return get(readerPath(org, id) + QStringLiteral("/status")).map(replyShape::raw);
}

Future<Reply> ApiClient::readerInventory(const QString &org, const QString &id, bool details) const
{
    // The server is asked to wait int(kInventoryWait.count()) seconds, that is 30, while the
    // client waits the longer kInventoryDeadline.
    const Query query{{"details", details}, {"timeout", int(kInventoryWait.count())}};
    return post(readerPath(org, id) + QStringLiteral("/inventory"), std::nullopt, query,
                kInventoryDeadline)
        .map(replyShape::raw);
}
