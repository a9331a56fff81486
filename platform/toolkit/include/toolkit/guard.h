#pragma once
// Ending coroutine continuations whose screen has gone, and fire-and-forget
// tasks that never let an exception escape into the UI loop.

#include "toolkit/error.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace korvane::toolkit {

class Screen;

// True while the object lives and, when it sits in a screen, that screen is
// still open. Take one before the first await and test it after every await.
class Guard {
public:
    explicit Guard(QObject *object);
    explicit operator bool() const { return alive(); }
    bool alive() const;

private:
    QPointer<QObject> object_;
    QPointer<Screen> screen_;
    bool hadScreen_ = false;
};

namespace detail {
void logEscaped(const QString &what, std::exception_ptr error);

template <typename F>
QCoro::Task<> runGuarded(std::shared_ptr<F> body, Guard guard, QString what)
{
    if (!guard)
        co_return;
    try {
        co_await (*body)();
    } catch (...) {
        logEscaped(what, std::current_exception());
    }
}
}  // namespace detail

// Starts body() (a callable returning QCoro::Task<>) unless the owner is gone or
// its screen closed. The callable is kept alive until its task ends, so
// coroutine lambdas may use their captures after an await. Exceptions are logged
// with `what` and swallowed.
template <typename F>
void launch(QObject *owner, F &&body, const QString &what = QStringLiteral("task"))
{
    using Body = std::decay_t<F>;
    auto task = detail::runGuarded(std::make_shared<Body>(std::forward<F>(body)), Guard(owner), what);
    Q_UNUSED(task);  // runs on by itself once dropped
}

}  // namespace korvane::toolkit

// Ends the running coroutine when the guard's object has gone or its screen closed.
#define KORVANE_RETURN_IF_GONE(guard)                                                                                  \
    do {                                                                                                               \
        if (!(guard))                                                                                                  \
            co_return;                                                                                                 \
    } while (false)
