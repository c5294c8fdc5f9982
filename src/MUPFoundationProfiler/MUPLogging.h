#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "MUPFoundationProfiler/MUPLogger.h"

// The leveled logging framework: outputs registered per level mask and one
// asynchronous logging queue (spdlog's thread pool with a single worker) that
// hands every record, in the order they were made, to each output whose mask
// contains the record's flag.
//
// Thread safety: every member may be called from any thread. Outputs are
// called on the logging queue only.
class MUPLogging {
public:
    MUPLogging() = delete;

    // Registers an output for the flags of `levelMask` (all by default).
    // Registering an output that is already registered changes nothing.
    static void addLogger(const std::shared_ptr<MUPLogger>& logger, std::uint64_t levelMask = MUPLogLevelAll);
    static void removeLogger(const std::shared_ptr<MUPLogger>& logger);
    static void removeAllLoggers();
    static std::vector<std::shared_ptr<MUPLogger>> allLoggers();
    static bool isRegistered(const std::shared_ptr<MUPLogger>& logger);

    // Hands a record to the outputs. The texts are copied before the call
    // returns. An asynchronous record returns at once; a synchronous one
    // returns once every output has written it.
    static void log(bool asynchronous, std::uint64_t level, std::uint64_t flag, std::int64_t context,
                    std::string_view file, std::string_view function, std::uint64_t line,
                    std::optional<std::string_view> tag, std::string_view message);

    // Waits until every record handed over before the call has been written
    // and every output has flushed. Safe on the logging queue itself (runs
    // inline there). Meant for the crash path and for tests.
    static void flush();

    // Runs `task` on the logging queue after the records handed over so far.
    static void performOnLoggingQueue(std::function<void()> task);
    static bool isOnLoggingQueue();
};
