#include "app/AppSignalWatcher.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <ctime>

namespace {
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
}  // namespace

void AppSignalWatcher::blockStopSignals() {
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

AppSignalWatcher::AppSignalWatcher(std::function<void(int)> onSignal, double graceSeconds,
                                   std::function<void(int)> onOverdue)
    : onSignal_(std::move(onSignal)), onOverdue_(std::move(onOverdue)) {
    const auto grace =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(graceSeconds));
    thread_ = std::thread([this, grace] {
        const sigset_t set = stopSignals();
        // Wakes up now and then to see whether the watcher is being destroyed
        // or the grace period is over.
        const timespec period{0, 50'000'000};
        int pending = 0;
        std::chrono::steady_clock::time_point deadline;
        while (!finished_.load()) {
            const int signal = sigtimedwait(&set, nullptr, &period);
            if (signal > 0) {
                if (pending == 0) {
                    pending = signal;
                    deadline = std::chrono::steady_clock::now() + grace;
                    if (onSignal_) {
                        onSignal_(signal);
                    }
                    continue;
                }
                deadline = std::chrono::steady_clock::now();
            }
            if (pending != 0 && !finished_.load() && std::chrono::steady_clock::now() >= deadline) {
                if (onOverdue_) {
                    onOverdue_(pending);
                }
                pending = 0;
            }
        }
    });
}

AppSignalWatcher::~AppSignalWatcher() {
    finished_.store(true);
    thread_.join();
}
