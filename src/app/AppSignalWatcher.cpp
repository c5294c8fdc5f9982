#include "app/AppSignalWatcher.h"

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace {
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}
}  // namespace

void AppSignalWatcher::blockStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

AppSignalWatcher::AppSignalWatcher(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    thread_ = std::thread([this] {
        const sigset_t set = stopSignals();
        // Wakes up now and then to see whether the watcher is being destroyed.
        const timespec period{0, 200'000'000};
        while (!finished_.load()) {
            const int signal = sigtimedwait(&set, nullptr, &period);
            if (signal > 0 && onSignal_) {
                onSignal_(signal);
            }
        }
    });
}

AppSignalWatcher::~AppSignalWatcher() {
    finished_.store(true);
    thread_.join();
}
