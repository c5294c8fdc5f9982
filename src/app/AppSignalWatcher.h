#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Turns SIGINT, SIGTERM and SIGHUP into calls on a thread of its own, so the
// process can stop its run loop cleanly, and ends the process itself when
// the clean stop does not come in time (a main thread busy in a long call
// never gets back to its loop). The signals must be blocked in every thread:
// call blockStopSignals() first thing in main, before any thread starts
// (threads inherit the mask).
//
// On the first signal `onSignal` runs; when the watcher is still alive
// `graceSeconds` later, or a second signal comes, `onOverdue` runs (it is
// expected to end the process). Both run on the watcher's thread with the
// signal number and must only do thread-safe things (stopping a run loop
// is).
class AppSignalWatcher {
public:
    static void blockStopSignals();

    AppSignalWatcher(std::function<void(int)> onSignal, double graceSeconds, std::function<void(int)> onOverdue);
    ~AppSignalWatcher();
    AppSignalWatcher(const AppSignalWatcher&) = delete;
    AppSignalWatcher& operator=(const AppSignalWatcher&) = delete;

private:
    std::function<void(int)> onSignal_;
    std::function<void(int)> onOverdue_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
