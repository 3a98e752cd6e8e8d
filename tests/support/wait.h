#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTest>

#include <optional>

#include "api/future.h"

// Spins the event loop until the future settles (or `ms` pass) and returns its result.
template<class T> std::optional<Result<T>> waitFor(const Future<T> &future, int ms = 10000)
{
    std::optional<Result<T>> out;
    QObject context;
    future.then(&context, [&out](const Result<T> &r) { out.emplace(r); });
    QDeadlineTimer deadline(ms);
    while (!out && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return out;
}

// The failure of a result rethrown and caught as E; nullptr when it is not an E.
template<class E, class T> std::optional<E> failureAs(const Result<T> &r)
{
    if (r.ok())
        return std::nullopt;
    try {
        std::rethrow_exception(r.error());
    } catch (const E &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}
