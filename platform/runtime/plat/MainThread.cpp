#include "plat/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace plat {
namespace {

// The id of the main thread; a default-constructed id means "none yet".
std::atomic<std::thread::id>& mainId() {
    static std::atomic<std::thread::id> id{};
    return id;
}

}  // namespace

bool MainThread::adoptCurrentThread() {
    std::thread::id none{};
    const auto self = std::this_thread::get_id();
    if (mainId().compare_exchange_strong(none, self)) return true;
    return none == self;
}

bool MainThread::isAdopted() { return mainId().load() != std::thread::id{}; }

bool MainThread::isCurrent() { return mainId().load() == std::this_thread::get_id(); }

void MainThread::assertCurrent(const char* what) {
#ifndef NDEBUG
    if (!isCurrent()) {
        std::fprintf(stderr, "plat: %s must be called on the main thread\n", what ? what : "this");
        std::abort();
    }
#else
    (void)what;
#endif
}

}  // namespace plat
