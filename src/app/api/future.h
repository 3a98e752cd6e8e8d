#pragma once

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/failures.h"

// The outcome of an asynchronous operation: a value, or a failure kept as an exception_ptr.
// Reading the value of a failed result rethrows the failure, so receivers catch it by type.
template<class T> class Result
{
public:
    static Result success(T value) { return Result(std::move(value), nullptr); }
    static Result failure(std::exception_ptr error) { return Result(std::nullopt, error); }
    template<class E> static Result failure(E error)
    {
        return failure(std::make_exception_ptr(std::move(error)));
    }

    bool ok() const { return !m_error; }
    std::exception_ptr error() const { return m_error; }
    const T &value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }
    T &value()
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    Result(std::optional<T> value, std::exception_ptr error)
        : m_value(std::move(value)), m_error(error)
    {
    }
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template<> class Result<void>
{
public:
    static Result success() { return Result(nullptr); }
    static Result failure(std::exception_ptr error) { return Result(error); }
    template<class E> static Result failure(E error)
    {
        return failure(std::make_exception_ptr(std::move(error)));
    }

    bool ok() const { return !m_error; }
    std::exception_ptr error() const { return m_error; }
    void value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    explicit Result(std::exception_ptr error) : m_error(error) {}
    std::exception_ptr m_error;
};

template<class T> class Future;
template<class T> class Promise;

namespace detail {

template<class T> struct SharedState
{
    std::optional<Result<T>> result;
    std::vector<std::function<void(const Result<T> &)>> continuations;
};

// What a continuation of a Future<T> returns: f(const T&), or f() for void.
template<class T, class F> struct StepResult
{
    using type = std::invoke_result_t<F, const T &>;
};
template<class F> struct StepResult<void, F>
{
    using type = std::invoke_result_t<F>;
};

template<class T> struct IsFuture : std::false_type
{
};
template<class T> struct IsFuture<Future<T>> : std::true_type
{
    using Value = T;
};

// Runs a receiver's callback; an exception must never reach the event loop.
template<class F, class... Args> void invokeGuarded(F &f, Args &&...args)
{
    try {
        f(std::forward<Args>(args)...);
    } catch (const std::exception &e) {
        qWarning("Unhandled failure in a result callback: %s", e.what());
    } catch (...) {
        qWarning("Unhandled failure in a result callback");
    }
}

} // namespace detail

// The read side of an asynchronous operation. Results are delivered on the UI thread to a
// context object; when the context is gone the result is dropped (the work still runs to its
// end). Continuations attached before the result arrives run when it is settled; one attached
// later runs in a later turn of the event loop.
template<class T> class Future
{
public:
    using Value = T;

    // Delivers the result to `onResult(const Result<T>&)` while `context` lives.
    template<class F> void then(QObject *context, F &&onResult) const
    {
        Q_ASSERT(context);
        QPointer<QObject> guard(context);
        auto callback = [guard, f = std::forward<F>(onResult)](const Result<T> &r) mutable {
            if (guard)
                detail::invokeGuarded(f, r);
        };
        attach(std::move(callback));
    }

    // A future of f(value): a failure passes through, and an exception thrown by f becomes
    // the failure of the new future.
    template<class F> auto map(F &&f) const
    {
        using U = typename detail::StepResult<T, F>::type;
        Promise<U> promise;
        attach([promise, f = std::forward<F>(f)](const Result<T> &r) mutable {
            if (!r.ok()) {
                promise.fail(r.error());
                return;
            }
            try {
                if constexpr (std::is_void_v<U>) {
                    if constexpr (std::is_void_v<T>)
                        f();
                    else
                        f(r.value());
                    promise.resolve();
                } else {
                    if constexpr (std::is_void_v<T>)
                        promise.resolve(f());
                    else
                        promise.resolve(f(r.value()));
                }
            } catch (...) {
                promise.fail(std::current_exception());
            }
        });
        return promise.future();
    }

    // Chains a further asynchronous step: f(value) returns a Future<U>, whose result becomes
    // the result of the returned future. A failure skips the step.
    template<class F> auto andThen(F &&f) const
    {
        using Next = typename detail::StepResult<T, F>::type;
        static_assert(detail::IsFuture<Next>::value, "andThen expects a step returning a Future");
        using U = typename detail::IsFuture<Next>::Value;
        Promise<U> promise;
        attach([promise, f = std::forward<F>(f)](const Result<T> &r) mutable {
            if (!r.ok()) {
                promise.fail(r.error());
                return;
            }
            try {
                Next next = [&] {
                    if constexpr (std::is_void_v<T>)
                        return f();
                    else
                        return f(r.value());
                }();
                next.attach([promise](const Result<U> &n) mutable { promise.settle(n); });
            } catch (...) {
                promise.fail(std::current_exception());
            }
        });
        return promise.future();
    }

    // A future whose failure can be replaced by a fallback value: f(exception_ptr) -> T.
    template<class F> Future<T> recover(F &&f) const
    {
        Promise<T> promise;
        attach([promise, f = std::forward<F>(f)](const Result<T> &r) mutable {
            if (r.ok()) {
                promise.settle(r);
                return;
            }
            try {
                if constexpr (std::is_void_v<T>) {
                    f(r.error());
                    promise.resolve();
                } else {
                    promise.resolve(f(r.error()));
                }
            } catch (...) {
                promise.fail(std::current_exception());
            }
        });
        return promise.future();
    }

    bool isSettled() const { return m_state->result.has_value(); }

    // Immediate futures, for operations that fail or succeed before anything is sent.
    static Future failed(std::exception_ptr error)
    {
        Promise<T> p;
        p.fail(error);
        return p.future();
    }
    template<class E> static Future failedWith(E error)
    {
        return failed(std::make_exception_ptr(std::move(error)));
    }

private:
    friend class Promise<T>;
    template<class> friend class Future;

    explicit Future(std::shared_ptr<detail::SharedState<T>> state) : m_state(std::move(state)) {}

    void attach(std::function<void(const Result<T> &)> continuation) const
    {
        if (m_state->result) {
            // Already settled: deliver in a later turn, as a live request would.
            auto state = m_state;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, c = std::move(continuation)]() mutable { c(*state->result); },
                Qt::QueuedConnection);
            return;
        }
        m_state->continuations.push_back(std::move(continuation));
    }

    std::shared_ptr<detail::SharedState<T>> m_state;
};

// The write side. Settling more than once keeps the first result. Settling from another
// thread hands the result to the UI thread first.
template<class T> class Promise
{
public:
    Promise() : m_state(std::make_shared<detail::SharedState<T>>()) {}

    Future<T> future() const { return Future<T>(m_state); }

    template<class V = T, std::enable_if_t<!std::is_void_v<V>, int> = 0> void resolve(V value) const
    {
        settle(Result<T>::success(std::move(value)));
    }
    template<class V = T, std::enable_if_t<std::is_void_v<V>, int> = 0> void resolve() const
    {
        settle(Result<T>::success());
    }
    void fail(std::exception_ptr error) const { settle(Result<T>::failure(error)); }
    template<class E> void failWith(E error) const
    {
        fail(std::make_exception_ptr(std::move(error)));
    }

    void settle(Result<T> result) const
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            QMetaObject::invokeMethod(
                app, [p = *this, result = std::move(result)]() mutable { p.settle(result); },
                Qt::QueuedConnection);
            return;
        }
        if (m_state->result)
            return;
        m_state->result.emplace(std::move(result));
        auto continuations = std::move(m_state->continuations);
        m_state->continuations.clear();
        auto keepAlive = m_state;
        for (auto &c : continuations)
            c(*keepAlive->result);
    }

    bool isSettled() const { return m_state->result.has_value(); }

private:
    std::shared_ptr<detail::SharedState<T>> m_state;
};
