#pragma once

#include <utility>

namespace plat {

// Runs a callable when the scope ends, however it ends.
//
//     ScopeExit done([&] { queue.resume(); });
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { f_(); }

private:
    F f_;
};

}  // namespace plat
