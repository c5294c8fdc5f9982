#pragma once
// A dispatch queue whose blocks run as operations of an operation queue, so a
// URL session (which delivers on a dispatch queue) can deliver its events on
// an operation queue. With a queue of width 1 it is serial.
//
// Thread safety: every member may be called from any thread.

#include <memory>

#include "plat/DispatchQueue.h"
#include "plat/OperationQueue.h"

class MUPOperationDispatchQueue final : public plat::DispatchQueue {
public:
    static std::shared_ptr<MUPOperationDispatchQueue> make(std::shared_ptr<plat::OperationQueue> queue);

    const std::shared_ptr<plat::OperationQueue>& operationQueue() const { return queue_; }

    bool isSerial() const override { return queue_->maxConcurrentOperationCount() == 1; }
    void async(Block block) override;
    /// Aborts the process when called from a block of this queue (it would
    /// wait for itself).
    void sync(const Block& block) override;

private:
    struct Tag {};

public:
    MUPOperationDispatchQueue(Tag, std::shared_ptr<plat::OperationQueue> queue);

private:
    const std::shared_ptr<plat::OperationQueue> queue_;
};
