/*
 * Turns a captured failure into one fixed line, so a test can compare failures with QCOMPARE and
 * print them readably. Rethrowing is how the stored exception's type is inspected.
 */
#pragma once

#include <QString>

#include <exception>

#include "api/failures.h"

// The failure in a result as one comparable line: "ApiException 422 <detail>", "FormatError",
// "TimeoutError", ... ; "no failure" for none.
inline QString failureName(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("no failure");
    // The first matching handler wins, so a listed type that derives from another listed one has
    // to stay above it.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return QStringLiteral("ApiException %1 %2").arg(e.statusCode).arg(e.detail);
    } catch (const FormatError &) {
        return QStringLiteral("FormatError");
    } catch (const TypeError &) {
        return QStringLiteral("TypeError");
    } catch (const TimeoutError &) {
        return QStringLiteral("TimeoutError");
    } catch (const ConnectionError &) {
        return QStringLiteral("ConnectionError");
    } catch (const AddressError &) {
        return QStringLiteral("AddressError");
    } catch (const FileError &) {
        return QStringLiteral("FileError");
    } catch (const std::exception &e) {
        return QStringLiteral("other: %1").arg(QString::fromUtf8(e.what()));
    }
}
