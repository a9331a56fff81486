#pragma once
// Awaiting channel calls in coroutines on the UI loop.

#include "veyra/messenger.h"

#include <QCoroTask>
#include <coroutine>
#include <exception>
#include <stdexcept>

namespace veyra {

// A failed channel call, thrown into the awaiting coroutine.
class ChannelException : public std::runtime_error {
public:
    explicit ChannelException(ChannelError e) : std::runtime_error(e.what().toStdString()), error_(std::move(e)) {}
    const ChannelError &error() const { return error_; }
    const QString &code() const { return error_.code; }
    QString message() const { return error_.message; }

private:
    ChannelError error_;
};

// Awaits a callback-style operation: start(done) must call done(value) once,
// on the UI thread.
template <typename T>
class CallbackAwaiter {
public:
    using Start = std::function<void(std::function<void(T)>)>;
    explicit CallbackAwaiter(Start start) : start_(std::move(start)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        start_([this, h](T v) {
            value_ = std::move(v);
            h.resume();
        });
    }
    T await_resume() { return std::move(value_); }

private:
    Start start_;
    T value_{};
};

// Calls a method and returns its raw response.
inline CallbackAwaiter<MethodResponse> callRaw(const MethodChannel &channel, const QString &method,
                                               const Value &args = {})
{
    return CallbackAwaiter<MethodResponse>([channel, method, args](std::function<void(MethodResponse)> done) {
        channel.invokeMethod(method, args, [done](const MethodResponse &r) { done(r); });
    });
}

// Calls a method; a failure (error or not implemented) is thrown as ChannelException.
inline QCoro::Task<Value> call(MethodChannel channel, QString method, Value args = {})
{
    MethodResponse r = co_await callRaw(channel, method, args);
    if (!r.ok())
        throw ChannelException(r.error);
    co_return r.result;
}

}  // namespace veyra
