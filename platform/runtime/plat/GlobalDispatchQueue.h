#pragma once

#include "plat/DispatchQueue.h"

namespace plat {

// A concurrent queue straight over the worker pool at one priority. Use it
// through DispatchQueue::global(). Its labels are "plat.global.high",
// "plat.global.default", "plat.global.low" and "plat.global.background".
class GlobalDispatchQueue final : public DispatchQueue {
public:
    explicit GlobalDispatchQueue(QueuePriority priority);

    bool isSerial() const override { return false; }
    void async(Block block) override;
    // Runs the block on the calling thread.
    void sync(const Block& block) override;

private:
    const QueuePriority priority_;
};

}  // namespace plat
