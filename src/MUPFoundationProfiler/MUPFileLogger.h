#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationProfiler/MUPLogFileInfo.h"
#include "MUPFoundationProfiler/MUPLogFileManager.h"
#include "MUPFoundationProfiler/MUPLogger.h"

// The file output: appends each formatted record as one UTF-8 line to the
// current log file of its log-file manager and rolls that file when it
// reaches maximumFileSize, when it is rollingFrequency seconds old, or when it
// was deleted or moved away. A rolled file is marked archived and handed to
// the manager's didRollAndArchiveLogFile().
//
// On its first record the output continues the newest log file unless that
// file is archived, due to roll, or reuse is switched off; a file due to roll
// is marked archived and handed to didArchiveLogFile().
//
// Lines are collected in a small buffer that is written when the logging
// queue runs empty, when it is full, before a roll and on flush(), so a
// burst costs one write per buffer rather than one per line.
//
// When no log file can be made or opened (the log folder cannot be
// written), the output says so once on the system console and drops every
// later record: the process keeps running without the file. A failed write
// is reported once as well.
//
// Thread safety: the settings may be changed from any thread; the file state
// is touched on the logging queue only.
class MUPFileLogger : public MUPLogger {
public:
    static constexpr std::uint64_t kDefaultMaximumFileSize = 1024 * 1024;
    static constexpr double kDefaultRollingFrequency = 60 * 60 * 24;

    static std::shared_ptr<MUPFileLogger> initWithLogFileManager(std::shared_ptr<MUPLogFileManager> manager);
    ~MUPFileLogger() override;

    const std::shared_ptr<MUPLogFileManager>& logFileManager() const { return logFileManager_; }

    std::uint64_t maximumFileSize() const { return maximumFileSize_.load(); }
    void setMaximumFileSize(std::uint64_t bytes) { maximumFileSize_.store(bytes); }
    double rollingFrequency() const { return rollingFrequency_.load(); }
    void setRollingFrequency(double seconds) { rollingFrequency_.store(seconds); }
    bool doNotReuseLogFiles() const { return doNotReuseLogFiles_.load(); }
    void setDoNotReuseLogFiles(bool value) { doNotReuseLogFiles_.store(value); }

    // Rolls the current file on the logging queue, after the records made so far.
    void rollLogFile();

    void logMessage(const MUPLogMessage& logMessage) override;
    void flush() override;
    void logQueueDidBecomeIdle() override;
    std::string loggerName() const override { return "mup.fileLogger"; }

    // Logging queue only: the file being written, opened or created when none is.
    std::optional<MUPLogFileInfo> currentLogFileInfo();

protected:
    explicit MUPFileLogger(std::shared_ptr<MUPLogFileManager> manager);

private:
    static constexpr std::size_t kBufferLimit = 64 * 1024;

    bool openCurrentFile();
    bool currentFileWasRemoved() const;
    void writeBuffer();
    void rollNow();
    void closeCurrentFile();
    // Reports `reason` once and stops the file output for good.
    void giveUp(const std::string& reason);

    std::shared_ptr<MUPLogFileManager> logFileManager_;
    std::atomic<std::uint64_t> maximumFileSize_{kDefaultMaximumFileSize};
    std::atomic<double> rollingFrequency_{kDefaultRollingFrequency};
    std::atomic<bool> doNotReuseLogFiles_{false};

    // Logging queue state.
    std::optional<MUPLogFileInfo> current_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::uint64_t fileSize_ = 0;  // bytes in the file plus bytes buffered
    double createdAt_ = 0;        // platform clock seconds
    std::string buffer_;
    bool unusable_ = false;
    bool writeFailureReported_ = false;
};
