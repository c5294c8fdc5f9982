#pragma once

#include <atomic>

namespace plat::test {

// Counts how many pieces of work run at once and remembers the most.
struct ConcurrencyMeter {
    std::atomic<int> now{0};
    std::atomic<int> most{0};

    void enter() {
        const int n = ++now;
        int seen = most.load();
        while (n > seen && !most.compare_exchange_weak(seen, n)) {}
    }
    void leave() { --now; }
};

}  // namespace plat::test
