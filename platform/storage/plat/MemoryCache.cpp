#include "plat/MemoryCache.h"

#include <list>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"

namespace plat {

struct MemoryCache::State {
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    using Evicted = std::vector<std::pair<std::string, Value>>;

    mutable std::mutex mutex;
    std::string name;
    std::size_t countLimit = 0;
    std::size_t totalCostLimit = 0;
    std::size_t totalCost = 0;
    // Most recently used at the front.
    mutable std::list<Entry> order;
    std::map<std::string, std::list<Entry>::iterator, std::less<>> index;
    std::shared_ptr<const EvictionHandler> evictionHandler;

    void eraseLocked(std::list<Entry>::iterator it) {
        totalCost -= it->cost;
        index.erase(it->key);
        order.erase(it);
    }

    Evicted trimLocked() {
        Evicted evicted;
        while (!order.empty() &&
               ((countLimit && order.size() > countLimit) || (totalCostLimit && totalCost > totalCostLimit))) {
            auto last = std::prev(order.end());
            evicted.emplace_back(last->key, std::move(last->value));
            eraseLocked(last);
        }
        return evicted;
    }

    Evicted clearLocked() {
        Evicted evicted;
        for (auto& entry : order) evicted.emplace_back(entry.key, std::move(entry.value));
        order.clear();
        index.clear();
        totalCost = 0;
        return evicted;
    }

    /// Tells the handler about evicted entries; the caller has released the lock.
    void report(const std::shared_ptr<const EvictionHandler>& handler, const Evicted& evicted) const {
        if (!handler || !*handler) return;
        for (const auto& [key, value] : evicted) (*handler)(key, value);
    }

    /// Runs `change` under the lock, then reports what it evicted.
    template <class F>
    void mutate(F&& change) {
        Evicted evicted;
        std::shared_ptr<const EvictionHandler> handler;
        {
            std::lock_guard lock(mutex);
            evicted = change();
            handler = evictionHandler;
        }
        report(handler, evicted);
    }

    void empty() {
        mutate([this] { return clearLocked(); });
    }
};

MemoryCache::MemoryCache(std::string name, std::size_t countLimit, std::size_t totalCostLimit)
    : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    state_->countLimit = countLimit;
    state_->totalCostLimit = totalCostLimit;
    auto empty = [weak = std::weak_ptr<State>(state_)](const Notification&) {
        if (auto state = weak.lock()) state->empty();
    };
    auto& center = NotificationCenter::defaultCenter();
    memoryWarning_ = center.observe(kApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, empty);
    enteredBackground_ = center.observe(kApplicationDidEnterBackgroundNotification, nullptr, nullptr, empty);
}

MemoryCache::~MemoryCache() = default;

std::string MemoryCache::name() const {
    std::lock_guard lock(state_->mutex);
    return state_->name;
}

void MemoryCache::setName(std::string name) {
    std::lock_guard lock(state_->mutex);
    state_->name = std::move(name);
}

std::size_t MemoryCache::countLimit() const {
    std::lock_guard lock(state_->mutex);
    return state_->countLimit;
}

void MemoryCache::setCountLimit(std::size_t limit) {
    state_->mutate([&] {
        state_->countLimit = limit;
        return state_->trimLocked();
    });
}

std::size_t MemoryCache::totalCostLimit() const {
    std::lock_guard lock(state_->mutex);
    return state_->totalCostLimit;
}

void MemoryCache::setTotalCostLimit(std::size_t limit) {
    state_->mutate([&] {
        state_->totalCostLimit = limit;
        return state_->trimLocked();
    });
}

Value MemoryCache::objectForKey(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->index.find(key);
    if (it == state_->index.end()) return Value();
    state_->order.splice(state_->order.begin(), state_->order, it->second);
    return it->second->value;
}

void MemoryCache::setObject(Value value, std::string_view key, std::size_t cost) {
    if (value.isNil()) {
        removeObjectForKey(key);
        return;
    }
    Value replaced;  // released after the lock (its destructor may call back)
    state_->mutate([&] {
        auto& s = *state_;
        if (auto it = s.index.find(key); it != s.index.end()) {
            replaced = std::move(it->second->value);
            s.eraseLocked(it->second);
        }
        s.order.push_front(State::Entry{std::string(key), std::move(value), cost});
        s.index.emplace(std::string(key), s.order.begin());
        s.totalCost += cost;
        return s.trimLocked();
    });
}

void MemoryCache::removeObjectForKey(std::string_view key) {
    Value dropped;  // released after the lock (its destructor may call back)
    std::lock_guard lock(state_->mutex);
    if (auto it = state_->index.find(key); it != state_->index.end()) {
        dropped = std::move(it->second->value);
        state_->eraseLocked(it->second);
    }
}

void MemoryCache::removeAllObjects() {
    State::Evicted dropped;
    {
        std::lock_guard lock(state_->mutex);
        dropped = state_->clearLocked();
    }
    // Values are released here, outside the lock (their destructors may call back).
}

std::size_t MemoryCache::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->order.size();
}

std::size_t MemoryCache::totalCost() const {
    std::lock_guard lock(state_->mutex);
    return state_->totalCost;
}

void MemoryCache::setEvictionHandler(EvictionHandler handler) {
    std::lock_guard lock(state_->mutex);
    state_->evictionHandler = std::make_shared<const EvictionHandler>(std::move(handler));
}

}  // namespace plat
