#pragma once

#include <QString>
#include <QStringList>

#include "models/json.h"
#include "support/session_fixture.h"

// A signed-in session (organisations One o1, Two o2, Twin o2; One current) whose server
// answers the tag pages of o1 and o2 from `pages`, and records every tag request.
struct TagsFixture
{
    SessionFixture session;

    TagsFixture();

    // A tag record as the server sends it; `state` none leaves the member out.
    static Json tag(const QString &id, const QString &name, const QString &epc = {},
                    const std::optional<QString> &state = std::nullopt);
    // The page reply of `tags` with the total `count`.
    static QByteArray page(const QList<Json> &tags, qint64 count);

    // Answers GET of the organisation's tag page (any skip) with `reply`.
    void servePage(const QString &org, const QByteArray &reply, int delayMs = 0);
    void selectOrganisation(const QString &name);
    // "GET o1 skip=0&limit=50", "POST o1/bulk-delete ["a","b"]", "DELETE o1/a": the tag
    // requests received so far.
    QStringList tagRequests() const;
};
