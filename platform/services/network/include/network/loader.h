#pragma once
// Loading the network library (network/library.h) on its first use, and
// awaiting its completions in a coroutine.

#include "network/library.h"

#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace korvane::network {

// The library's table, loaded by the first call from the folder of the
// module holding this code (the application module's data folder), else
// from the program's folder; nullptr when it cannot be loaded, with the
// reason in *error. Later calls answer the same without trying again.
const Table *library(QString *error = nullptr);

// A completion to co_await:
//   Completion<ImageFetch> done;
//   table->fetchImage(manager, request, done.callback());
//   ImageFetch fetched = co_await done;
template <typename T>
class Completion {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    std::function<void(T)> callback() const
    {
        return [state = state_](T value) {
            state->value.emplace(std::move(value));
            if (auto waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        };
    }
    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) { state_->waiter = waiter; }
    T await_resume() { return std::move(*state_->value); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace korvane::network
