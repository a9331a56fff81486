/*
 * Runs a task beside a timer and resumes the caller when the first of them is done. withTimeLimit
 * starts runToState, which puts the outcome into a shared LimitState, then waits on a
 * LimitAwaiter, which arms the timer. Both sides end in wake(), which resumes the caller once. The
 * state has no lock, so task and timer have to run on the same thread.
 */
#pragma once
// Waiting for a task at most a given time. The task is not cancelled at the
// limit: it runs on, and its result is dropped.

#include <QCoreApplication>
#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace korvane {

// The limit passed first; what() is the message given.
class TimeLimitError : public std::runtime_error {
public:
    explicit TimeLimitError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

namespace detail {

struct LimitState {
    bool finished = false;
    bool timedOut = false;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    // exchange empties waiter, so whichever of task and timer comes second finds nothing to
    // resume; resuming the same wait twice would be undefined behaviour. The resume is queued, so
    // it runs from the event loop and not inside the task's or the timer's own call.
    void wake()
    {
        if (auto h = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

class LimitAwaiter {
public:
    LimitAwaiter(std::shared_ptr<LimitState> state, std::chrono::milliseconds limit)
        : state_(std::move(state)),
          limit_(limit)
    {}
    bool await_ready() const noexcept { return state_->finished; }
    void await_suspend(std::coroutine_handle<> h)
    {
        state_->waiter = h;
        auto state = state_;
        // The timer is not called off when the task ends first; its copy of state keeps the struct
        // alive until it fires and finds finished set.
        QTimer::singleShot(limit_, QCoreApplication::instance(), [state] {
            if (state->finished || !state->waiter)
                return;
            state->timedOut = true;
            state->wake();
        });
    }
    void await_resume() const {}

private:
    std::shared_ptr<LimitState> state_;
    std::chrono::milliseconds limit_;
};

template <typename T>
QCoro::Task<> runToState(QCoro::Task<T> task, std::shared_ptr<LimitState> state, std::shared_ptr<std::optional<T>> out)
{
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->finished = true;
    state->wake();
}

inline QCoro::Task<bool> completion(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

}  // namespace detail

// The task's value, or TimeLimitError(message) when the limit passes first.
template <typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, QString message)
{
    auto state = std::make_shared<detail::LimitState>();
    auto out = std::make_shared<std::optional<T>>();
    auto runner = detail::runToState(std::move(task), state, out);
    Q_UNUSED(runner);  // runs on by itself
    detail::LimitAwaiter awaiter(state, limit);
    co_await awaiter;
    // A task that ends between the timer firing and the queued resume still counts: finished is
    // true by then and its value is returned.
    if (!state->finished)
        throw TimeLimitError(message);
    // Has to come before the last line: after an exception out is still empty.
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(**out);
}

// There is no std::optional<void> to hold a result, so completion() gives the task a bool, which
// is dropped here.
inline QCoro::Task<> withTimeLimit(QCoro::Task<> task, std::chrono::milliseconds limit, QString message)
{
    co_await withTimeLimit(detail::completion(std::move(task)), limit, std::move(message));
}

}  // namespace korvane
