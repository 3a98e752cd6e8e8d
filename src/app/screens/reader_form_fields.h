#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "models/json.h"

struct Reader;

namespace readerChoices {
inline const QStringList deviceModels = {QStringLiteral("FX7500"), QStringLiteral("FX9600"),
                                         QStringLiteral("AR")};
inline const QStringList roles = {QStringLiteral("INITIALIZER"), QStringLiteral("INVENTORY"),
                                  QStringLiteral("COLLECTOR"), QStringLiteral("MONITOR")};
inline const QStringList desiredStates = {
    QStringLiteral("INVENTORY"), QStringLiteral("CONFIGURATION"), QStringLiteral("DATADUMP"),
    QStringLiteral("STANDBY"),   QStringLiteral("ERROR"),         QStringLiteral("MAINTENANCE")};
inline const QString defaultModel = QStringLiteral("FX7500");
inline const QString defaultRole = QStringLiteral("INITIALIZER");
inline const QString defaultState = QStringLiteral("STANDBY");
} // namespace readerChoices

// What the reader form holds: four texts as typed and three choices, each always one of its
// list. The whole body goes to the server on create and on edit alike.
struct ReaderFormFields
{
    QString name;
    QString mac;
    QString lat = QStringLiteral("0");
    QString lon = QStringLiteral("0");
    QString model = readerChoices::defaultModel;
    QString role = readerChoices::defaultRole;
    QString state = readerChoices::defaultState;

    // The reader's values; a stored choice outside its list becomes the list's default, which
    // a save then sends.
    static ReaderFormFields of(const std::optional<Reader> &reader);

    // name, device_model, role, desired_state, mac_address (null when blank), lat, lon.
    Json body() const;
};

// The check of the latitude and longitude: "Required" when blank, "Invalid number" when the
// trimmed text is not a decimal number; no range is checked.
std::optional<QString> numberValidator(const QString &text);
