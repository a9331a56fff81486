#pragma once
// Running a task to its end on the UI loop inside a benchmark.

#include <QCoreApplication>
#include <QCoroTask>

#include <optional>

namespace korvane::bench {

template <typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> out;
    auto wrap = [&]() -> QCoro::Task<> { out = co_await std::move(task); };
    auto t = wrap();
    while (!out)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return std::move(*out);
}

inline void run(QCoro::Task<> task)
{
    bool done = false;
    auto wrap = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    };
    auto t = wrap();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

}  // namespace korvane::bench
