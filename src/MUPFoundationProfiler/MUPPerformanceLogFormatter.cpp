#include "MUPFoundationProfiler/MUPPerformanceLogFormatter.h"

std::optional<std::string> MUPPerformanceLogFormatter::formatLogMessage(const MUPLogMessage& logMessage) {
    if (logMessage.context() != 1 || logMessage.message().empty()) return std::nullopt;
    return std::string(logMessage.message());
}
