#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLogger.h"

// An output that keeps a copy of what it was given, for tests.
struct RecordedMessage {
    std::string message;
    std::uint64_t level;
    std::uint64_t flag;
    std::int64_t context;
    std::string file;
    std::string function;
    std::uint64_t line;
    std::optional<std::string> tag;
    double timestamp;
    std::uint64_t threadNumber;
    std::optional<std::string> formatted;
};

class RecordingLogger : public MUPLogger {
public:
    static std::shared_ptr<RecordingLogger> make() { return std::shared_ptr<RecordingLogger>(new RecordingLogger()); }

    void logMessage(const MUPLogMessage& m) override {
        RecordedMessage r{std::string(m.message()),
                          m.level(),
                          m.flag(),
                          m.context(),
                          std::string(m.file()),
                          std::string(m.function()),
                          m.line(),
                          std::nullopt,
                          m.timestamp().timeIntervalSince1970(),
                          m.threadNumber(),
                          formattedText(m)};
        if (m.tag()) r.tag = std::string(*m.tag());
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(r));
    }
    void flush() override {
        std::lock_guard lock(mutex_);
        ++flushes_;
    }
    std::string loggerName() const override { return "test.recording"; }

    std::vector<RecordedMessage> records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    int flushes() const {
        std::lock_guard lock(mutex_);
        return flushes_;
    }

private:
    RecordingLogger() = default;
    mutable std::mutex mutex_;
    std::vector<RecordedMessage> records_;
    int flushes_ = 0;
};
