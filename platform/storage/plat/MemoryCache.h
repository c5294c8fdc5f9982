#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Subscription.h"
#include "plat/Value.h"

namespace plat {

/// An in-memory key-value cache with a name, a count limit and a total-cost
/// limit (0 means no limit). When a limit is passed the least recently used
/// entries (by set or read) are evicted first. The cache empties itself when
/// the application receives a memory warning or enters the background
/// (kApplicationDidReceiveMemoryWarningNotification and
/// kApplicationDidEnterBackgroundNotification of the default notification
/// centre, on the posting thread).
///
/// Entries are Values; objects are kept as object references.
///
/// Thread safe. The eviction handler runs on the thread that caused the
/// eviction, after the cache's lock is released.
class MemoryCache {
public:
    explicit MemoryCache(std::string name = {}, std::size_t countLimit = 0, std::size_t totalCostLimit = 0);
    ~MemoryCache();
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    std::string name() const;
    void setName(std::string name);
    std::size_t countLimit() const;
    void setCountLimit(std::size_t limit);
    std::size_t totalCostLimit() const;
    void setTotalCostLimit(std::size_t limit);

    /// The entry under `key` (Nil when none); counts as a use.
    Value objectForKey(std::string_view key) const;
    /// Stores an entry (Nil removes it), then evicts down to the limits.
    void setObject(Value value, std::string_view key, std::size_t cost = 0);
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();

    std::size_t count() const;
    std::size_t totalCost() const;

    /// Called for each entry that the cache drops by itself (limits, memory
    /// warning, entering the background), not for explicit removals.
    using EvictionHandler = std::function<void(const std::string& key, const Value& value)>;
    void setEvictionHandler(EvictionHandler handler);

private:
    struct State;

    std::shared_ptr<State> state_;
    Subscription memoryWarning_;
    Subscription enteredBackground_;
};

}  // namespace plat
