#pragma once
// The result of a backend operation: a value, or an error carrying the
// service's code ("wrong-password", "object-not-found", ...).

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace cloud::backend {

struct ServiceError {
    QString code;  // the service's code: "wrong-password", "object-not-found", ...
    QString message;
};

template <typename T>
struct Outcome {
    std::optional<ServiceError> error;
    T value{};
    bool ok() const { return !error; }
    static Outcome failure(QString code, QString message)
    {
        return Outcome{ServiceError{std::move(code), std::move(message)}, {}};
    }
};

// Called on any thread, exactly once.
template <typename T>
using Callback = std::function<void(Outcome<T>)>;

// Success without a value.
using Done = std::monostate;

// Runs f queued on the UI thread, from any thread. Work posted from one
// thread runs in the order it was posted.
inline void onUiThread(std::function<void()> f)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// The same completion, run on the UI thread whichever thread completes it.
template <typename T>
Callback<T> completeOnUiThread(Callback<T> done)
{
    return [done = std::move(done)](Outcome<T> outcome) {
        onUiThread([done, outcome = std::move(outcome)] { done(outcome); });
    };
}

}  // namespace cloud::backend
