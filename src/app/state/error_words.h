#pragma once

#include <QString>

#include <exception>

// Texts shared by the screen patterns, in one place so that screens and tests compare the same
// constants.
namespace PatternTexts {
inline const QString permission = QStringLiteral(
    "You don't have permission for this action on this server (demo visitors are read-only).");
inline const QString noOrganisation = QStringLiteral("No organisation selected.");
inline const QString notAvailable = QStringLiteral("Not available on this server.");
inline const QString nameRequired = QStringLiteral("Name is required");
inline const QString invalidNumber = QStringLiteral("Invalid number");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString select = QStringLiteral("Select");
inline const QString deleteAction = QStringLiteral("Delete");
inline const QString edit = QStringLiteral("Edit");
inline const QString saveChanges = QStringLiteral("Save changes");

// Nouns are given with their plural mark as the screens spell them: "SKU(s)", "category(ies)".
// "Failed to delete 2 SKU(s)."
QString bulkDeleteFailed(int failures, const QString &noun);
// "Delete 3 SKU(s)"
QString bulkDeleteTitle(int count, const QString &noun);
// "Delete the 3 selected DPP record(s)? This cannot be undone."
QString bulkDeleteQuestion(int count, const QString &longNoun);
// "Delete "ACME-1"? This cannot be undone."
QString singleDeleteQuestion(const QString &label);
// "3 selected"
QString selectedCount(int count);
// "New SKU", "Edit SKU", "Create SKU"
QString newTitle(const QString &noun);
QString editTitle(const QString &noun);
QString createButton(const QString &noun);
} // namespace PatternTexts

// Which words a failed server call is reported in.
enum class ErrorWords {
    action,  // user actions and system-tool loads: a 403 as the permission text
    load,    // list, detail and reference loads: every ApiException by its detail
    toolLoad // first loads of tools some servers lack: action words, and a 404 as not available
};

// The one line a screen shows for a failure: an ApiException by the rule of `kind`, any other
// failure by its own text.
QString errorWords(ErrorWords kind, const std::exception_ptr &failure);
// Whether the failure is an ApiException with this status.
bool hasStatus(const std::exception_ptr &failure, int statusCode);
