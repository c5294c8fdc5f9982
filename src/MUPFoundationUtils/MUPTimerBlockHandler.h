#pragma once

#include <functional>
#include <memory>

namespace plat {
class Timer;
}

// Carries the callback of a timer made by mup_timerWithTimeInterval /
// mup_scheduledTimerWithTimeInterval: the timer keeps the handler, the
// handler keeps the callback.
class MUPTimerBlockHandler {
public:
    using Block = std::function<void()>;

    explicit MUPTimerBlockHandler(Block block) : block_(std::move(block)) {}

    const Block& block() const { return block_; }
    void setBlock(Block block) { block_ = std::move(block); }

    // The timer's action: calls the callback.
    void mup_handleBlockWithTimer(plat::Timer& timer) const;

private:
    Block block_;
};
