#include "plat/DispatchQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "plat/ConcurrentDispatchQueue.h"
#include "plat/GlobalDispatchQueue.h"
#include "plat/MainDispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "plat/ScopeExit.h"
#include "plat/SerialDispatchQueue.h"
#include "plat/Timer.h"

namespace plat {
namespace {

// The queues whose blocks run on this thread, innermost last.
thread_local std::vector<const DispatchQueue*> tlsRunning;

}  // namespace

DispatchQueue::DispatchQueue(std::string label) : label_(std::move(label)) {}

DispatchQueue::~DispatchQueue() = default;

const std::shared_ptr<DispatchQueue>& DispatchQueue::main() {
    static auto* queue = new std::shared_ptr<DispatchQueue>(std::make_shared<MainDispatchQueue>());
    return *queue;
}

const std::shared_ptr<DispatchQueue>& DispatchQueue::global(QueuePriority priority) {
    static auto* queues = new std::shared_ptr<DispatchQueue>[4] {
        std::make_shared<GlobalDispatchQueue>(QueuePriority::High),
            std::make_shared<GlobalDispatchQueue>(QueuePriority::Default),
            std::make_shared<GlobalDispatchQueue>(QueuePriority::Low),
            std::make_shared<GlobalDispatchQueue>(QueuePriority::Background),
    };
    return queues[static_cast<int>(priority)];
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label, QueuePriority priority) {
    return std::make_shared<SerialDispatchQueue>(std::move(label), priority);
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeConcurrent(std::string label, QueuePriority priority) {
    return std::make_shared<ConcurrentDispatchQueue>(std::move(label), priority);
}

std::string DispatchQueue::currentLabel() {
    if (!tlsRunning.empty()) return tlsRunning.back()->label();
    if (MainThread::isCurrent()) return kMainLabel;
    return {};
}

RunLoop& DispatchQueue::afterLoop() {
    static auto* loop = new std::shared_ptr<RunLoop>(RunLoop::spawnThread("plat.after"));
    return **loop;
}

bool DispatchQueue::isCurrent() const {
    return std::find(tlsRunning.begin(), tlsRunning.end(), this) != tlsRunning.end();
}

void DispatchQueue::runAsCurrent(const Block& block) const {
    tlsRunning.push_back(this);
    ScopeExit pop([] { tlsRunning.pop_back(); });
    block();
}

void DispatchQueue::abortDeadlock(const char* operation) const {
    std::fprintf(stderr, "plat: %s on queue \"%s\" from a block of that queue would deadlock\n", operation,
                 label_.c_str());
    std::abort();
}

void DispatchQueue::asyncAfter(double seconds, Block block) {
    auto self = shared_from_this();
    auto timer =
        Timer::make(seconds, false, [self = std::move(self), block = std::move(block)](Timer&) { self->async(block); });
    afterLoop().addTimer(timer);
}

}  // namespace plat
