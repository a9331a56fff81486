#pragma once
// A listener's registration with a client's stream. Cancelled by cancel() or
// when destroyed; after that its callback is never called again.

#include <functional>
#include <utility>

namespace cloud {

class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    StreamSubscription(StreamSubscription &&o) noexcept : cancel_(std::exchange(o.cancel_, {})) {}
    StreamSubscription &operator=(StreamSubscription &&o) noexcept
    {
        if (this != &o) {
            cancel();
            cancel_ = std::exchange(o.cancel_, {});
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription &) = delete;
    StreamSubscription &operator=(const StreamSubscription &) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        if (auto c = std::exchange(cancel_, {}))
            c();
    }
    bool active() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace cloud
