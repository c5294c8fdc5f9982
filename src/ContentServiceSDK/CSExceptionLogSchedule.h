#pragma once
// When the exception log is sent: a pass 5 seconds after start(), a pass
// every 1800 seconds (the period restarts after a pass that stored a fresh
// zip), and a pass for each posting of the notification "UploadExceptionLog".
// Each trigger only queues the pass (CSExceptionLogUploader::uploadExceptionLog).
// The shared recorder starts the schedule when it is made (CSException); the
// environment object takes the recorder first thing at its own creation, so
// the notification is answered from then on.
//
// Thread safety: start() and stop() are called on the main thread (the
// timer lives on the main run loop); resetTimer() may be called from any
// thread. State is guarded by a mutex.

#include <memory>
#include <mutex>

#include "plat/NotificationCenter.h"
#include "plat/Timer.h"

class CSExceptionLogSchedule {
public:
    static constexpr const char* kNotificationName = "UploadExceptionLog";
    static constexpr double kFirstPassDelay = 5;
    static constexpr double kPeriod = 1800;

    static CSExceptionLogSchedule& shared();

    void start();
    void stop();
    /// Moves the next periodic pass a full period from now.
    void resetTimer();
    bool isRunning() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<plat::Timer> timer_;
    plat::NotificationCenter::Token observer_;
    std::shared_ptr<bool> alive_;
};
