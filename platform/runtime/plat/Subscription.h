#pragma once

#include <functional>
#include <utility>

namespace plat {

// Owns one registration (an observer, a listener) and ends it when destroyed
// or reset. Move-only; an empty Subscription owns nothing.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Ends the registration now.
    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    // Gives up ownership: the registration then lasts until ended otherwise.
    void release() { cancel_ = nullptr; }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

}  // namespace plat
