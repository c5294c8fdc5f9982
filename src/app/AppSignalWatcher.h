#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Turns SIGINT and SIGTERM into a call on a thread of its own, so the
// process can stop its run loop cleanly. The signals must be blocked in
// every thread: call blockStopSignals() first thing in main, before any
// thread starts (threads inherit the mask).
//
// `onSignal` runs on the watcher's thread with the signal number; it must
// only do thread-safe things (stopping a run loop is).
class AppSignalWatcher {
public:
    static void blockStopSignals();

    explicit AppSignalWatcher(std::function<void(int)> onSignal);
    ~AppSignalWatcher();
    AppSignalWatcher(const AppSignalWatcher&) = delete;
    AppSignalWatcher& operator=(const AppSignalWatcher&) = delete;

private:
    std::function<void(int)> onSignal_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
