#include "plat/MainDispatchQueue.h"

#include <utility>

#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "plat/ScopeExit.h"
#include "plat/Timer.h"

namespace plat {

MainDispatchQueue::MainDispatchQueue() : DispatchQueue(kMainLabel) {}

bool MainDispatchQueue::isCurrent() const { return MainThread::isCurrent(); }

void MainDispatchQueue::async(Block block) {
    RunLoop::main().perform([this, block = std::move(block)] { runAsCurrent(block); });
}

void MainDispatchQueue::sync(const Block& block) {
    if (MainThread::isCurrent()) {
        runAsCurrent(block);
        return;
    }
    Handoff done;
    RunLoop::main().perform([this, &block, &done] {
        ScopeExit signal([&] { done.grant(); });
        runAsCurrent(block);
    });
    done.wait();
}

void MainDispatchQueue::asyncAfter(double seconds, Block block) {
    RunLoop::main().addTimer(
        Timer::make(seconds, false, [this, block = std::move(block)](Timer&) { runAsCurrent(block); }));
}

}  // namespace plat
