#pragma once

#include "plat/DispatchQueue.h"

namespace plat {

// The queue of the main thread, served by turns of the main run loop. Use it
// through DispatchQueue::main().
class MainDispatchQueue final : public DispatchQueue {
public:
    MainDispatchQueue();

    bool isSerial() const override { return true; }
    bool isCurrent() const override;
    void async(Block block) override;
    void sync(const Block& block) override;
    void asyncAfter(double seconds, Block block) override;
};

}  // namespace plat
