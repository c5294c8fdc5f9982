#include "MUPFoundationNetworking/MUPOperationDispatchQueue.h"

std::shared_ptr<MUPOperationDispatchQueue> MUPOperationDispatchQueue::make(
    std::shared_ptr<plat::OperationQueue> queue) {
    return std::make_shared<MUPOperationDispatchQueue>(Tag{}, std::move(queue));
}

MUPOperationDispatchQueue::MUPOperationDispatchQueue(Tag, std::shared_ptr<plat::OperationQueue> queue)
    : plat::DispatchQueue(queue->name()), queue_(std::move(queue)) {}

void MUPOperationDispatchQueue::async(Block block) {
    // The operation keeps the queue alive until its block ran.
    auto self = std::static_pointer_cast<MUPOperationDispatchQueue>(shared_from_this());
    queue_->addOperation([self, block = std::move(block)] { self->runAsCurrent(block); });
}

void MUPOperationDispatchQueue::sync(const Block& block) {
    if (isCurrent()) abortDeadlock("sync");
    auto self = std::static_pointer_cast<MUPOperationDispatchQueue>(shared_from_this());
    auto operation = queue_->addOperation([self, &block] { self->runAsCurrent(block); });
    operation->waitUntilFinished();
}
