#pragma once

#include <atomic>
#include <cstdint>

#include "MUPFoundationProfiler/MUPLogFormatter.h"

// The formatter of the performance file: the message itself for records of
// context 1 that have one; nothing (the output drops the record) otherwise.
class MUPPerformanceLogFormatter : public MUPLogFormatter {
public:
    std::optional<std::string> formatLogMessage(const MUPLogMessage& logMessage) override;
    void didAddToLogger(MUPLogger& logger) override { ++loggerCount_; }
    void willRemoveFromLogger(MUPLogger& logger) override { --loggerCount_; }
    std::int32_t loggerCount() const { return loggerCount_.load(); }

private:
    std::atomic<std::int32_t> loggerCount_{0};
};
