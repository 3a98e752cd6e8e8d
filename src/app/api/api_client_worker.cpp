/*
 * Sends a plain GET and yields status, content type and raw bytes undecoded.
 */
#include "api/api_client.h"

Future<Received> ApiClient::getReceived(const QString &path, const Query &query) const
{
    return send("GET", path, query, headers(), NoBody{});
}
