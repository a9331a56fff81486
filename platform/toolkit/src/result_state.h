#pragma once
// What a closing screen or modal hands back, and the coroutine waiting for it.

#include <QCoreApplication>
#include <QCoroTask>

#include <any>
#include <coroutine>
#include <memory>

namespace korvane::toolkit::detail {

struct ResultState {
    bool done = false;
    std::any value;
    std::coroutine_handle<> waiter;

    void resolve(std::any v)
    {
        if (done)
            return;
        done = true;
        value = std::move(v);
        if (waiter) {
            // Resume from the loop, never from inside the closing call.
            auto h = std::exchange(waiter, {});
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }
};

// g++ 12 destroys a braced aggregate co_await operand twice: this awaiter has a
// constructor and holds a plain pointer (the awaiting frame keeps the state).
struct ResultAwaiter {
    explicit ResultAwaiter(ResultState *s) : state(s) {}
    ResultState *state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    std::any await_resume() { return std::move(state->value); }
};

inline QCoro::Task<std::any> awaitState(std::shared_ptr<ResultState> state)
{
    co_return co_await ResultAwaiter(state.get());
}

}  // namespace korvane::toolkit::detail
