#pragma once

#include <mutex>
#include <utility>

namespace plat {

// Runs a callable exactly once per Once object, however many threads call it
// at the same time; callers that lose the race wait until the winner's call
// has returned. When the call throws, the next caller runs it again.
//
//     static plat::Once once;
//     once([] { ... });
class Once {
public:
    Once() = default;
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    template <class F>
    void operator()(F&& f) {
        std::call_once(flag_, std::forward<F>(f));
    }

private:
    std::once_flag flag_;
};

}  // namespace plat
