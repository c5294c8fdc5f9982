#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "plat/Subscription.h"

namespace plat {

// A value whose changes can be observed (key-value observing of one
// property).
//
// set() stores the value, then calls every observer with (old, new) on the
// calling thread, in registration order, outside the lock (an observer may
// read, set, observe or unsubscribe). An observer removed during a
// notification is not called afterwards. When several threads set at once,
// each observer sees every change, but notifications of different sets may
// interleave. Observers should capture their targets weakly or be ended by
// the Subscription before the target goes away.
//
// Thread safety: all members from any thread.
template <class T>
class Observable {
public:
    using Observer = std::function<void(const T& oldValue, const T& newValue)>;

    explicit Observable(T initial = T{}) : state_(std::make_shared<State>(std::move(initial))) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    T get() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    void set(T value) {
        const T old = exchangeValue(value);
        notify(old, value);
    }

    // set() only when the value differs; answers whether it did.
    bool setIfChanged(T value) {
        std::optional<T> old;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->value == value) return false;
            old.emplace(std::exchange(state_->value, value));
        }
        notify(*old, value);
        return true;
    }

    // Registers an observer; with `initial`, it is first called at once with
    // (current, current). The registration lasts as long as the answer.
    [[nodiscard]] Subscription observe(Observer observer, bool initial = false) {
        auto entry = std::make_shared<Entry>(std::move(observer));
        std::optional<T> current;
        {
            std::lock_guard lock(state_->mutex);
            entry->id = state_->nextId++;
            state_->entries.push_back(entry);
            if (initial) current.emplace(state_->value);
        }
        if (current) entry->call(*current, *current);
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id = entry->id] {
            if (auto state = weak.lock()) state->remove(id);
        });
    }

    std::size_t observerCount() const {
        std::lock_guard lock(state_->mutex);
        return state_->entries.size();
    }

private:
    struct Entry {
        explicit Entry(Observer o) : observer(std::move(o)) {}
        void call(const T& oldValue, const T& newValue) const {
            if (!removed.load()) observer(oldValue, newValue);
        }
        const Observer observer;
        std::uint64_t id = 0;
        std::atomic<bool> removed{false};
    };

    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        void remove(std::uint64_t id) {
            std::shared_ptr<Entry> removedEntry;
            {
                std::lock_guard lock(mutex);
                auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
                if (it == entries.end()) return;
                removedEntry = *it;
                entries.erase(it);
            }
            removedEntry->removed.store(true);
        }
        mutable std::mutex mutex;  // guards the fields below
        T value;
        std::uint64_t nextId = 1;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    T exchangeValue(const T& value) {
        std::lock_guard lock(state_->mutex);
        return std::exchange(state_->value, value);
    }

    void notify(const T& oldValue, const T& newValue) const {
        std::vector<std::shared_ptr<Entry>> entries;
        {
            std::lock_guard lock(state_->mutex);
            entries = state_->entries;
        }
        for (const auto& entry : entries) entry->call(oldValue, newValue);
    }

    const std::shared_ptr<State> state_;
};

}  // namespace plat
