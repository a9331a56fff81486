#pragma once
// Running a piece of work on the thread pool and awaiting its result on the UI loop.

#include <QCoreApplication>
#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace korvane {

namespace detail {
template <typename T>
struct WorkerState {
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T, typename F>
class WorkerAwaiter {
public:
    explicit WorkerAwaiter(F f) : f_(std::move(f)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        auto state = state_;
        QThreadPool::globalInstance()->start([f = std::move(f_), state, h]() mutable {
            try {
                state->value.emplace(f());
            } catch (...) {
                state->error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        });
    }
    T await_resume()
    {
        if (state_->error)
            std::rethrow_exception(state_->error);
        return std::move(*state_->value);
    }

private:
    F f_;
    std::shared_ptr<WorkerState<T>> state_ = std::make_shared<WorkerState<T>>();
};
}  // namespace detail

// co_await onWorker([] { return heavy(); }) runs the function on the global
// thread pool and resumes on the UI loop with its result (or its exception).
template <typename F, typename T = std::invoke_result_t<F>>
requires(!std::is_void_v<T>) QCoro::Task<T> onWorker(F f)
{
    detail::WorkerAwaiter<T, F> awaiter(std::move(f));
    T value = co_await awaiter;
    co_return value;
}

}  // namespace korvane
