#pragma once
// The exception log: a rolling file logger over the folder "CSLogs" of the
// caches directory that keeps only records of flag 32, written by
// CSCustomLogFormatter as the record's text followed by "|", one per line.
//
// Thread safety: installation is guarded by a mutex; the logger writes on
// the logging queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "MUPFoundationProfiler/MUPLogFormatter.h"

class MUPFileLogger;

/// Formats records of context 10001 as their text and "|"; others as nothing.
class CSCustomLogFormatter : public MUPLogFormatter {
public:
    std::optional<std::string> formatLogMessage(const MUPLogMessage& logMessage) override;
    void didAddToLogger(MUPLogger& logger) override { ++loggerCount_; }
    void willRemoveFromLogger(MUPLogger& logger) override { --loggerCount_; }
    std::int32_t loggerCount() const { return loggerCount_; }

private:
    std::int32_t loggerCount_ = 0;
};

class CSLog {
public:
    CSLog() = delete;
    static constexpr std::uint64_t kRecordLevel = 32;
    static constexpr std::int64_t kRecordContext = 10001;
    static constexpr const char* kLogsFolderName = "CSLogs";

    /// Installs the exception log once (again after resetForTesting()).
    static void initializeCSDynamicLogOutStream();
    /// The folder of the exception log's files.
    static std::string logsDirectory();
    static std::shared_ptr<MUPFileLogger> fileLogger();
    /// Removes the installed logger, so the next install uses the current home.
    static void resetForTesting();
};
