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
    QString code;
    QString message;
};

// Success without a value.
using Done = std::monostate;

template <typename T>
class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(ServiceError error) : error_(std::move(error)) {}
    static Outcome failure(const QString &code, const QString &message) { return Outcome(ServiceError{code, message}); }

    bool ok() const { return value_.has_value(); }
    const T &value() const { return *value_; }
    const ServiceError &error() const { return error_; }

private:
    std::optional<T> value_;
    ServiceError error_;
};

// Completion of an asynchronous operation; may be called on any thread, once.
template <typename T>
using Completion = std::function<void(Outcome<T>)>;

// Runs f queued on the UI thread, from any thread. Work posted from one
// thread runs in the order it was posted.
inline void onUiThread(std::function<void()> f)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}

// The same completion, run on the UI thread whichever thread completes it.
template <typename T>
Completion<T> completeOnUiThread(Completion<T> done)
{
    return [done = std::move(done)](Outcome<T> outcome) {
        onUiThread([done, outcome = std::move(outcome)] { done(outcome); });
    };
}

}  // namespace cloud::backend
