#pragma once

#include <QString>

#include <optional>

#include "models/json.h"

// Pieces that several endpoint families share.

// "/organizations/<org>": the prefix of the organisation-scoped resources (spelt with a z,
// unlike the "/organisations/" of the administration endpoints).
QString organizationPath(const QString &org);

// A copy of the caller's map with "organisation_id" set to the organisation's identifier:
// added after the caller's members, or replaced where the caller already put one.
Json withOrganisation(const Json &body, const QString &org);

// A JSON text, or null when there is none.
Json textOrNull(const std::optional<QString> &text);
