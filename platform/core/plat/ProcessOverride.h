#pragma once

#include <mutex>
#include <optional>

namespace plat {

/// A process-wide setting that follows the environment until something (a
/// test, the application) overrides it: the default time zone, the current
/// locale. Thread safe.
template <class T>
class ProcessOverride {
public:
    /// The override, or `fallback()` when there is none.
    template <class Fallback>
    T get(Fallback&& fallback) const {
        {
            std::lock_guard lock(mutex_);
            if (value_) return *value_;
        }
        return fallback();
    }
    void set(const T& value) {
        std::lock_guard lock(mutex_);
        value_ = value;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        value_.reset();
    }

private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};

}  // namespace plat
