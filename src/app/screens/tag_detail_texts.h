/*
 * Collects every fixed string of the tag detail page (the placeholders and separators, the fact
 * captions, the alert and asset words, the readings card, zoom hints and temperature log) as
 * inline QString constants. Many carry a leading or trailing space or a symbol so they can be
 * joined directly to a number or a value without further spacing. Nothing here is computed; the
 * page and its tests both read these same objects, so a change of wording lands in one place.
 */
#pragma once

#include <QString>

// The texts of the tag detail page, its readings card and its temperature log, in one place so
// that the page and its tests compare the same constants.
namespace TagDetailTexts {
inline const QString noValue = QStringLiteral("\u2014");           // em dash: a missing fact
inline const QString noThreshold = QStringLiteral("\u2013");       // en dash: a missing threshold
inline const QString rangeSeparator = QStringLiteral(" \u2026 ");  // " … "
inline const QString detailSeparator = QStringLiteral(" \u00b7 "); // " · "
// The ellipsis is the single Unicode character, not three dots, so a comparison against
// "Loading..." will not match.
inline const QString loading = QStringLiteral("Loading\u2026");
inline const QString retry = QStringLiteral("Retry");

// Header and facts.
inline const QString editTag = QStringLiteral("Edit tag");
inline const QString type = QStringLiteral("Type");
inline const QString chip = QStringLiteral("Chip");
inline const QString battery = QStringLiteral("Battery");
// Caption in the facts list; the readings card has its own title constant with the same words.
inline const QString readings = QStringLiteral("Readings");
inline const QString thresholds = QStringLiteral("Thresholds");
inline const QString lastReader = QStringLiteral("Last reader");
inline const QString sku = QStringLiteral("SKU");
inline const QString lastSeen = QStringLiteral("Last seen");

// Alerts.
inline const QString alerts = QStringLiteral("Alerts");
inline const QString noAlerts = QStringLiteral("No alerts");
// Used when an alert has no words of its own to show.
inline const QString alertFallback = QStringLiteral("ALERT");
inline const QString acknowledge = QStringLiteral("Acknowledge");
// Upper-case status words, unlike the mixed-case button text above.
inline const QString acknowledged = QStringLiteral("ACKNOWLEDGED");
inline const QString resolved = QStringLiteral("RESOLVED");

// Asset details.
inline const QString assetDetails = QStringLiteral("Asset details");
inline const QString edit = QStringLiteral("Edit");
inline const QString noAssetMetadata = QStringLiteral("No asset metadata recorded.");
inline const QString description = QStringLiteral("Description");
inline const QString category = QStringLiteral("Category");
inline const QString serialNumber = QStringLiteral("Serial number");
inline const QString location = QStringLiteral("Location");
inline const QString assignedTo = QStringLiteral("Assigned to");
inline const QString acquired = QStringLiteral("Acquired");
inline const QString assetValue = QStringLiteral("Asset value");
inline const QString assetStatus = QStringLiteral("Asset status");
inline const QString notes = QStringLiteral("Notes");

// Events.
inline const QString events = QStringLiteral("Events");
inline const QString noEvents = QStringLiteral("No events");

// Readings card.
inline const QString readingsTitle = QStringLiteral("Readings");
// The leading space lets it follow a count directly, giving "42 points".
inline const QString points = QStringLiteral(" points");
inline const QString notEnoughReadings = QStringLiteral("Not enough readings to chart");
inline const QString min = QStringLiteral("Min");
inline const QString max = QStringLiteral("Max");
// Degree sign followed by C, one string, so a value and this unit join as "4.5°C".
inline const QString degrees = QStringLiteral("\u00b0C");
inline const QString inRange = QStringLiteral("In range");
inline const QString aboveHigh = QStringLiteral("Above high");
inline const QString belowLow = QStringLiteral("Below low");
// The trailing space lets a threshold value follow, as "High 8".
inline const QString high = QStringLiteral("High ");
inline const QString low = QStringLiteral("Low ");
// Two leading spaces and an arrow separate this from the value it follows on the same line.
inline const QString aboveWords = QStringLiteral("  \u25b2 above high");
inline const QString belowWords = QStringLiteral("  \u25bc below low");
// Appended to a timestamp, while the plain utc constant below is the toggle's own label.
inline const QString utcSuffix = QStringLiteral(" UTC");
inline const QString samplingInterval = QStringLiteral("Sampling interval");

// Zoom and pan.
inline const QString boxSelect = QStringLiteral("Box select");
// Together with the of constant, a zoom line reads "Viewing 10 of 50".
inline const QString viewing = QStringLiteral("Viewing ");
inline const QString of = QStringLiteral(" of ");
// Three hints, one for each chart condition they name: box select armed, the whole series shown,
// and a zoomed window shown.
inline const QString hintArmed =
    QStringLiteral("Box select armed \u2014 drag anywhere on the chart to zoom");
inline const QString hintWhole =
    QStringLiteral("Enable Box select, then drag anywhere to zoom into a range");
inline const QString hintZoomed =
    QStringLiteral("Enable Box select to re-zoom \u00b7 use the drag box to reset");

// Temperature log.
inline const QString temperatureLog = QStringLiteral("Temperature log");
// Leading space, as with points, so it follows a count.
inline const QString entries = QStringLiteral(" entries");
inline const QString noReadings = QStringLiteral("No readings");
inline const QString time = QStringLiteral("Time");
inline const QString local = QStringLiteral("Local");
inline const QString utc = QStringLiteral("UTC");
inline const QString rows = QStringLiteral("Rows");
inline const QString all = QStringLiteral("All");
// Column headers are upper case while the other log labels are mixed case.
inline const QString columnNumber = QStringLiteral("#");
inline const QString columnTimestamp = QStringLiteral("TIMESTAMP");
inline const QString columnValue = QStringLiteral("VALUE");
inline const QString columnStatus = QStringLiteral("STATUS");
inline const QString showing = QStringLiteral("Showing ");
inline const QString page = QStringLiteral("Page ");
} // namespace TagDetailTexts
