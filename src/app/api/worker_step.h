#pragma once

#include <QThreadPool>

#include <exception>
#include <type_traits>
#include <utility>

#include "api/future.h"

// Runs `work(value)` on a pool thread once `future` succeeds, for steps too long for the UI
// thread (reading a bulk reply). The result, or the failure `work` throws, still arrives on the
// UI thread like any other; a failure of `future` skips the step.
template<class T, class F> auto inWorker(const Future<T> &future, F work)
{
    using U = std::invoke_result_t<F, const T &>;
    return future.andThen([work = std::move(work)](const T &value) {
        Promise<U> promise;
        QThreadPool::globalInstance()->start([promise, work, value]() mutable {
            try {
                if constexpr (std::is_void_v<U>) {
                    work(value);
                    promise.resolve();
                } else {
                    promise.resolve(work(value));
                }
            } catch (...) {
                promise.fail(std::current_exception());
            }
        });
        return promise.future();
    });
}

// Drops the last reference to `value` on a pool thread, so freeing a large set of records
// does not stall the UI thread.
template<class T> void releaseInWorker(T value)
{
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { value = T(); });
}
