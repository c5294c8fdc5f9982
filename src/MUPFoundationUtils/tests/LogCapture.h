#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLogger.h"
#include "MUPFoundationProfiler/MUPLogging.h"

// Collects the messages of error records while it lives (for tests).
class LogCapture {
public:
    // Records handed over before the capture starts are not collected.
    LogCapture() : output_(std::shared_ptr<Output>(new Output())) {
        MUPLogging::flush();
        MUPLogging::addLogger(output_, MUPLogFlagError);
    }
    ~LogCapture() { MUPLogging::removeLogger(output_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages written so far (waits for the logging queue).
    std::vector<std::string> messages() const {
        MUPLogging::flush();
        std::lock_guard lock(output_->mutex);
        return output_->messages;
    }

private:
    struct Output : MUPLogger {
        void logMessage(const MUPLogMessage& message) override {
            std::lock_guard lock(mutex);
            messages.emplace_back(message.message());
        }
        std::string loggerName() const override { return "test.capture"; }
        std::mutex mutex;
        std::vector<std::string> messages;
    };
    std::shared_ptr<Output> output_;
};
