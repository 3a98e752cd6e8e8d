/*
 * Builds the texts that screens show: fixed patterns filled with counts and nouns, and the single
 * line for a failed server call. A failure is classified by rethrowing its exception_ptr and
 * catching ApiException first; any other exception falls back to failureText.
 */
#include "state/error_words.h"

#include "api/failures.h"

namespace PatternTexts {

QString bulkDeleteFailed(int failures, const QString &noun)
{
    return QStringLiteral("Failed to delete %1 %2.").arg(failures).arg(noun);
}

QString bulkDeleteTitle(int count, const QString &noun)
{
    return QStringLiteral("Delete %1 %2").arg(count).arg(noun);
}

QString bulkDeleteQuestion(int count, const QString &longNoun)
{
    return QStringLiteral("Delete the %1 selected %2? This cannot be undone.")
        .arg(count)
        .arg(longNoun);
}

QString singleDeleteQuestion(const QString &label)
{
    return QStringLiteral("Delete \"") + label + QStringLiteral("\"? This cannot be undone.");
}

QString selectedCount(int count)
{
    return QString::number(count) + QStringLiteral(" selected");
}

QString newTitle(const QString &noun)
{
    return QStringLiteral("New ") + noun;
}

QString editTitle(const QString &noun)
{
    return QStringLiteral("Edit ") + noun;
}

QString createButton(const QString &noun)
{
    return QStringLiteral("Create ") + noun;
}

} // namespace PatternTexts

QString errorWords(ErrorWords kind, const std::exception_ptr &failure)
{
    // A null pointer gives an empty line, because rethrowing a null exception_ptr is undefined
    // behaviour.
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        // A 403 gives the permission text for action and toolLoad but the server's detail for
        // load. A 404 gives notAvailable only for toolLoad. Every other status gives the detail.
        if (e.statusCode == 403 && kind != ErrorWords::load)
            return PatternTexts::permission;
        if (e.statusCode == 404 && kind == ErrorWords::toolLoad)
            return PatternTexts::notAvailable;
        return e.detail;
    } catch (...) {
        return failureText(failure);
    }
}

bool hasStatus(const std::exception_ptr &failure, int statusCode)
{
    // The same null guard: a null pointer carries no status.
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.statusCode == statusCode;
    } catch (...) {
        return false;
    }
}
