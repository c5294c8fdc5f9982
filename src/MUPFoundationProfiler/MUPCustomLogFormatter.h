#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "MUPFoundationProfiler/MUPLogFormatter.h"
#include "plat/DateFormatter.h"

// The record line of every ordinary output:
//
//   "yyyy-MM-dd HH:mm:ss:SSS <process>[<pid>:<thread>] [<LEVEL>] <function>:<line> <message>\n"
//
// in the device's time zone. Only records of context 0 are formatted; any
// other context gives nothing, so the output drops it (performance records
// travel in context 1).
//
// Each output gets its own instance; formatLogMessage() runs on the logging
// queue only.
class MUPCustomLogFormatter : public MUPLogFormatter {
public:
    MUPCustomLogFormatter();

    std::optional<std::string> formatLogMessage(const MUPLogMessage& logMessage) override;
    void didAddToLogger(MUPLogger& logger) override;
    void willRemoveFromLogger(MUPLogger& logger) override;

    std::int32_t loggerCount() const { return loggerCount_.load(); }

    // "ERROR", "WARN", "INFO", "DEBUG"; "VERBOSE" for verbose and any other flag.
    static const char* levelName(std::uint64_t flag);

private:
    // The date text of a timestamp; the seconds part is formatted once per
    // second and the milliseconds appended.
    void appendDate(std::string& out, plat::Date timestamp);

    plat::DateFormatter threadUnsafeDateFormatter_;
    std::atomic<std::int32_t> loggerCount_{0};
    std::int64_t cachedSecond_ = INT64_MIN;
    std::string cachedSecondText_;
};
