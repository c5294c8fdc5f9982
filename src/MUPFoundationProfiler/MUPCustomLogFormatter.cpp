#include "MUPFoundationProfiler/MUPCustomLogFormatter.h"

#include <fmt/format.h>

#include <cmath>

#include "MUPFoundationProfiler/MUPProcessIdentity.h"

namespace {

constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss:SSS";

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const auto q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

MUPCustomLogFormatter::MUPCustomLogFormatter() : threadUnsafeDateFormatter_(kDateFormat) {}

const char* MUPCustomLogFormatter::levelName(std::uint64_t flag) {
    switch (flag) {
        case MUPLogFlagError: return "ERROR";
        case MUPLogFlagWarning: return "WARN";
        case MUPLogFlagInfo: return "INFO";
        case MUPLogFlagDebug: return "DEBUG";
        default: return "VERBOSE";
    }
}

void MUPCustomLogFormatter::appendDate(std::string& out, plat::Date timestamp) {
    // Whole milliseconds as the date formatter counts them (rounded down).
    const auto millis = static_cast<std::int64_t>(std::floor(timestamp.timeIntervalSince1970() * 1000.0));
    const auto second = floorDiv(millis, 1000);
    if (second != cachedSecond_) {
        auto text = threadUnsafeDateFormatter_.stringFromDate(plat::Date(static_cast<double>(second)));
        // The pattern ends in ":SSS"; keep everything before the milliseconds.
        text.resize(text.size() >= 3 ? text.size() - 3 : 0);
        cachedSecondText_ = std::move(text);
        cachedSecond_ = second;
    }
    out += cachedSecondText_;
    fmt::format_to(std::back_inserter(out), "{:03d}", millis - second * 1000);
}

std::optional<std::string> MUPCustomLogFormatter::formatLogMessage(const MUPLogMessage& logMessage) {
    if (logMessage.context() != 0) return std::nullopt;
    std::string line;
    line.reserve(64 + logMessage.function().size() + logMessage.message().size());
    appendDate(line, logMessage.timestamp());
    fmt::format_to(std::back_inserter(line), " {}[{}:{}] [{}] {}:{} {}\n", MUPProcessIdentity::processName(),
                   MUPProcessIdentity::processIdentifier(), logMessage.threadNumber(), levelName(logMessage.flag()),
                   logMessage.function(), logMessage.line(), logMessage.message());
    return line;
}

void MUPCustomLogFormatter::didAddToLogger(MUPLogger&) { ++loggerCount_; }

void MUPCustomLogFormatter::willRemoveFromLogger(MUPLogger&) { --loggerCount_; }
