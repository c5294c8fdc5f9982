#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogger.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/FileManager.h"

// Registers an output that keeps the records made while it lives.
class LogCapture {
public:
    struct Record {
        std::uint64_t flag;
        std::string message;
    };

    // Records handed over before the capture starts are written first, so
    // they never reach it.
    LogCapture() : output_(std::make_shared<Output>()) {
        MUPLogging::flush();
        MUPLogging::addLogger(output_);
    }
    ~LogCapture() {
        MUPLogging::flush();
        MUPLogging::removeLogger(output_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every record handed over so far, in order.
    std::vector<Record> records() const {
        MUPLogging::flush();
        std::lock_guard lock(output_->mutex);
        return output_->records;
    }
    std::vector<std::string> messages(std::uint64_t flag) const {
        std::vector<std::string> out;
        for (const auto& r : records()) {
            if (r.flag == flag) out.push_back(r.message);
        }
        return out;
    }
    std::vector<std::string> errors() const { return messages(MUPLogFlagError); }
    std::vector<std::string> debugs() const { return messages(MUPLogFlagDebug); }

private:
    struct Output : MUPLogger {
        void logMessage(const MUPLogMessage& m) override {
            std::lock_guard lock(mutex);
            records.push_back({m.flag(), std::string(m.message())});
        }
        std::string loggerName() const override { return "wfm.test.capture"; }
        mutable std::mutex mutex;
        std::vector<Record> records;
    };
    std::shared_ptr<Output> output_;
};

// Turns debug records on for its lifetime through the level file of the
// current home's documents folder (the home must outlive it). Make it before
// any LogCapture: resetting the level removes every output.
class DebugLogLevel {
public:
    DebugLogLevel() {
        MUPLog::resetForTesting();
        (void)plat::FileManager::writeFile(MUPLog::logPath(), std::string_view(R"({"log_level": 5})"));
        MUPLog::parseLogLevel();
    }
    ~DebugLogLevel() { MUPLog::resetForTesting(); }
    DebugLogLevel(const DebugLogLevel&) = delete;
    DebugLogLevel& operator=(const DebugLogLevel&) = delete;
};
