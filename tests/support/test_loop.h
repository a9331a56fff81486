#pragma once
// Helpers for running the UI loop inside tests.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QCoroTask>

#include <functional>
#include <optional>

namespace korvane::test {

// Spins the loop until pred() holds or the time runs out; returns pred().
inline bool waitFor(const std::function<bool()> &pred, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Spins the loop for a while.
inline void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs a task to completion on the loop and returns its value (rethrows).
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> out;
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            out = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto t = wrapper();
    if (!waitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task timed out");
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

inline void runTask(QCoro::Task<> task, int timeoutMs = 10000)
{
    std::exception_ptr error;
    bool done = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto t = wrapper();
    if (!waitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("task timed out");
    if (error)
        std::rethrow_exception(error);
}

}  // namespace korvane::test
