#pragma once
// When the exception log is sent: a pass 5 seconds after start(), a pass
// every 1800 seconds, and a pass for each posting of the notification
// "UploadExceptionLog". Each zip upload stops the periodic pass and a pass
// that stored a fresh zip starts it again, so while the service refuses the
// log the timer stays off (the record count and the notification still ask).
// Each trigger only queues the pass (CSExceptionLogUploader::uploadExceptionLog).
// The shared recorder starts the schedule when it is made (CSException); the
// environment object takes the recorder first thing at its own creation, so
// the notification is answered from then on.
//
// Thread safety: start() and stop() are called on the main thread (the
// timer lives on the main run loop); resetTimer() may be called from any
// thread. State is guarded by a mutex.

#include <cstdint>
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
    /// Starts the periodic pass anew: the next one a full period from now
    /// (also after invalidateTimer()). Does nothing before start().
    void resetTimer();
    /// Stops the periodic pass (a zip upload is being tried); the first pass,
    /// the notification and resetTimer() keep working.
    void invalidateTimer();
    /// Between start() and stop().
    bool isRunning() const;
    /// Whether a periodic pass is due (false after invalidateTimer() until
    /// the next resetTimer()).
    bool isTimerRunning() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<plat::Timer> timer_;
    plat::NotificationCenter::Token observer_;
    std::shared_ptr<bool> alive_;
    bool started_ = false;
    std::uint64_t generation_ = 0;  ///< of the last resetTimer() or invalidateTimer()
};
