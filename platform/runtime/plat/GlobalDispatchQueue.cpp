#include "plat/GlobalDispatchQueue.h"

#include <utility>

namespace plat {
namespace {

const char* labelFor(QueuePriority priority) {
    switch (priority) {
        case QueuePriority::High: return "plat.global.high";
        case QueuePriority::Default: return "plat.global.default";
        case QueuePriority::Low: return "plat.global.low";
        case QueuePriority::Background: return "plat.global.background";
    }
    return "plat.global";
}

}  // namespace

GlobalDispatchQueue::GlobalDispatchQueue(QueuePriority priority)
    : DispatchQueue(labelFor(priority)), priority_(priority) {}

void GlobalDispatchQueue::async(Block block) {
    // Global queues live for the whole process, so `this` outlives the job.
    WorkerPool::shared().submit(priority_, [this, block = std::move(block)] { runAsCurrent(block); });
}

void GlobalDispatchQueue::sync(const Block& block) { runAsCurrent(block); }

}  // namespace plat
