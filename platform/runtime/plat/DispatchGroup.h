#pragma once

#include <memory>

#include "plat/DispatchQueue.h"

namespace plat {

// Tracks a set of pieces of work to wait for or be told about when all have
// finished. A copy refers to the same group.
//
// Every enter() is paired with one leave(); async() does both around a
// block. wait() blocks until the count is zero; notify() submits a block to
// a queue once it is (at once when it already is). Timed waits count on
// `plat::Clock`. Thread safety: all members from any thread.
class DispatchGroup {
public:
    DispatchGroup();

    void enter();
    void leave();
    void async(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Block block);

    void wait() const;
    // Answers false when `seconds` of clock time passed before the count
    // reached zero.
    bool wait(double seconds) const;
    void notify(const std::shared_ptr<DispatchQueue>& queue, DispatchQueue::Block block);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace plat
