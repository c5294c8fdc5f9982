#pragma once

#include <memory>
#include <mutex>

#include "MUPFoundationProfiler/MUPFileLogger.h"

// Owns the file output of the performance records: the caches folder's
// "MUPPerformanceLogs", at most 10 files, a new file on every process start,
// lines "<tag>|<milliseconds>". Enabled, the output is registered with the
// logging framework for the error flag (performance records carry it).
//
// Thread safety: every member may be called from any thread.
class MUPPerformanceLog {
public:
    static constexpr std::uint64_t kMaximumNumberOfLogFiles = 10;

    // Once per process (later calls do nothing): the shared instance, enabled.
    static void load();
    static const std::shared_ptr<MUPPerformanceLog>& sharePerformanceLog();
    static std::shared_ptr<MUPPerformanceLog> init();

    // Registers (YES) or removes (NO) the file output; nothing when unchanged.
    void setEnableLog(bool enable);
    bool enableLog() const;

    std::shared_ptr<MUPFileLogger> fileLogger() const;
    void setFileLogger(std::shared_ptr<MUPFileLogger> fileLogger);

    // Tests: disables and forgets the shared instance, so load() runs again.
    static void resetForTesting();

private:
    MUPPerformanceLog();

    mutable std::mutex mutex_;
    bool enableLog_ = false;
    std::shared_ptr<MUPFileLogger> fileLogger_;
};
