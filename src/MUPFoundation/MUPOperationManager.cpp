#include "MUPFoundation/MUPOperationManager.h"

#include <string>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/MainThread.h"

namespace {

double seconds(std::uint64_t milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

}  // namespace

const std::shared_ptr<plat::DispatchQueue>& mup_global_serial_queue() {
    static const auto queue = plat::DispatchQueue::makeSerial(MUPOperationManager::kGlobalSerialQueueLabel);
    return queue;
}

void mup_dispatch_async_counted(const std::shared_ptr<plat::DispatchQueue>& queue, std::function<void()> block) {
    if (!queue || !block) return;
    queue->async(std::move(block));
}

MUPOperationManager::MUPOperationManager(int serialQueueCount) : backgroundQueque_(plat::OperationQueue::make()) {
    for (int i = 0; i < serialQueueCount; ++i) {
        queueSerial_.push_back(plat::DispatchQueue::makeSerial(kSerialQueueLabelPrefix + std::to_string(i)));
    }
}

const std::shared_ptr<MUPOperationManager>& MUPOperationManager::sharedInstance() {
    static const std::shared_ptr<MUPOperationManager> instance = init();
    return instance;
}

void MUPOperationManager::load() { mup_global_serial_queue(); }

std::shared_ptr<MUPOperationManager> MUPOperationManager::init() {
    return std::shared_ptr<MUPOperationManager>(new MUPOperationManager(1));
}

void MUPOperationManager::dispatchSyncMainQueue(const Task& task) {
    if (plat::MainThread::isCurrent()) {
        task();
        return;
    }
    plat::DispatchQueue::main()->sync(task);
}

void MUPOperationManager::dispatchAsyncMainQueue(Task task) { plat::DispatchQueue::main()->async(std::move(task)); }

void MUPOperationManager::dispatchAsyncGlobalQueue(Task task) {
    plat::DispatchQueue::global(plat::QueuePriority::Default)->async(std::move(task));
}

void MUPOperationManager::dispatchSyncGlobalQueue(const Task& task) {
    plat::DispatchQueue::global(plat::QueuePriority::Default)->sync(task);
}

void MUPOperationManager::dispatchMainQueueAfterDelay(std::uint64_t delayMilliseconds, Task task) {
    plat::DispatchQueue::main()->asyncAfter(seconds(delayMilliseconds), std::move(task));
}

void MUPOperationManager::dispatchGlobalQueueAfterDelay(std::uint64_t delayMilliseconds, Task task) {
    plat::DispatchQueue::global(plat::QueuePriority::Default)->asyncAfter(seconds(delayMilliseconds), std::move(task));
}

void MUPOperationManager::addOperation(const std::shared_ptr<plat::Operation>& operation) {
    backgroundQueque_->addOperation(operation);
}

void MUPOperationManager::addOperations(const std::vector<std::shared_ptr<plat::Operation>>& operations) {
    backgroundQueque_->addOperations(operations, false);
}

void MUPOperationManager::cancelAllOperation() { backgroundQueque_->cancelAllOperations(); }

std::shared_ptr<plat::DispatchQueue> MUPOperationManager::serialQueue(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= queueSerial_.size()) {
        MUPLogError("%@ has no serial queue %d (it has %d)", className(), index, queueSerial_.size());
        return nullptr;
    }
    return queueSerial_[static_cast<std::size_t>(index)];
}

bool MUPOperationManager::dispatchAsyncBackgroudQueue(std::int32_t index, Task task) {
    auto queue = serialQueue(index);
    if (!queue) return false;
    queue->async(std::move(task));
    return true;
}

bool MUPOperationManager::dispatchBackGroudQueueAfterDelay(std::int32_t index, std::uint64_t delayMilliseconds,
                                                           Task task) {
    auto queue = serialQueue(index);
    if (!queue) return false;
    queue->asyncAfter(seconds(delayMilliseconds), std::move(task));
    return true;
}

MUPOperation::MUPOperation() : MUPOperationManager(3) {}

std::shared_ptr<MUPOperation> MUPOperation::init() { return std::shared_ptr<MUPOperation>(new MUPOperation()); }
