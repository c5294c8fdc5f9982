#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "MUPFoundationProfiler/MUPLogFileManager.h"

namespace plat {
class Timer;
}

// A log-file manager that gzips every archived log file into
// "<file name>.gz" beside it, one file at a time.
//
// A pass over the folder (compressNextLogFile) runs 5 seconds after creation
// on the creating thread's run loop, after each successful compression, and
// 15 minutes after a failed one (on the main queue). Rolled files are started
// at once when the folder is known to be up to date and nothing else is
// being compressed; otherwise the next pass picks them up.
//
// Compression streams the file through zlib (gzip wrapper, default level) on
// the background global queue; its completion comes back on the logging
// queue. What it reports goes to the system console, never to the log files.
//
// Thread safety: every member may be called from any thread; the two flags
// are guarded by one mutex.
class MUPCompressingLogFileManager : public MUPLogFileManager {
public:
    static constexpr double kInitialPassDelay = 5;
    static constexpr double kRetryDelay = 60 * 15;

    // Over the default folder.
    static std::shared_ptr<MUPCompressingLogFileManager> init();
    static std::shared_ptr<MUPCompressingLogFileManager> initWithLogsDirectory(std::string logsDirectory);
    ~MUPCompressingLogFileManager() override;

    void compressLogFile(const MUPLogFileInfo& logFile);
    void compressNextLogFile();
    void compressionDidSucceed(const MUPLogFileInfo& logFile);
    void compressionDidFail(const MUPLogFileInfo& logFile);
    void didArchiveLogFile(const std::string& logFilePath) override;
    void didRollAndArchiveLogFile(const std::string& logFilePath) override;
    // The compression itself; runs on the calling thread.
    void backgroundThread_CompressLogFile(const MUPLogFileInfo& logFile);

    bool isCompressing() const;
    void setIsCompressing(bool compressing);

protected:
    explicit MUPCompressingLogFileManager(std::string logsDirectory);

    // The first pass, 5 seconds from now on the calling thread's run loop.
    // Factories call it once the object is owned by a shared_ptr.
    void scheduleInitialPass();

private:
    void startWithArchivedFile(const std::string& logFilePath, const char* hookName);
    // Sets isCompressing when it was clear; false when a compression runs.
    bool beginCompressing();

    mutable std::mutex mutex_;
    bool upToDate_ = false;
    bool isCompressing_ = false;
    std::shared_ptr<plat::Timer> initialPass_;
};
