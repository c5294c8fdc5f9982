#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Date.h"

// Flags: a record carries exactly one of these bits.
enum MUPLogFlag : std::uint64_t {
    MUPLogFlagError = 1u << 0,
    MUPLogFlagWarning = 1u << 1,
    MUPLogFlagInfo = 1u << 2,
    MUPLogFlagDebug = 1u << 3,
    MUPLogFlagVerbose = 1u << 4,
};

// Levels: masks of flags.
enum MUPLogLevel : std::uint64_t {
    MUPLogLevelOff = 0,
    MUPLogLevelError = MUPLogFlagError,
    MUPLogLevelWarning = MUPLogLevelError | MUPLogFlagWarning,
    MUPLogLevelInfo = MUPLogLevelWarning | MUPLogFlagInfo,
    MUPLogLevelDebug = MUPLogLevelInfo | MUPLogFlagDebug,
    MUPLogLevelVerbose = MUPLogLevelDebug | MUPLogFlagVerbose,
    MUPLogLevelAll = ~std::uint64_t{0},
};

// One log record as the logging framework hands it to its outputs and their
// formatters.
//
// The texts are views into the framework's queue buffer: a record (and every
// view taken from it) is valid only for the duration of the call it is passed
// to. Copy what must outlive the call.
class MUPLogMessage {
public:
    MUPLogMessage(std::string_view message, std::uint64_t level, std::uint64_t flag, std::int64_t context,
                  std::string_view file, std::string_view function, std::uint64_t line,
                  std::optional<std::string_view> tag, plat::Date timestamp, std::uint64_t threadNumber)
        : message_(message),
          level_(level),
          flag_(flag),
          context_(context),
          file_(file),
          function_(function),
          line_(line),
          tag_(tag),
          timestamp_(timestamp),
          threadNumber_(threadNumber) {}

    std::string_view message() const { return message_; }
    std::uint64_t level() const { return level_; }
    std::uint64_t flag() const { return flag_; }
    std::int64_t context() const { return context_; }
    std::string_view file() const { return file_; }
    std::string_view function() const { return function_; }
    std::uint64_t line() const { return line_; }
    std::optional<std::string_view> tag() const { return tag_; }
    // The moment the record was made (the platform clock, virtual under test).
    plat::Date timestamp() const { return timestamp_; }
    // The kernel's id of the thread that made the record, and its decimal text.
    std::uint64_t threadNumber() const { return threadNumber_; }
    std::string threadID() const { return std::to_string(threadNumber_); }

private:
    std::string_view message_;
    std::uint64_t level_;
    std::uint64_t flag_;
    std::int64_t context_;
    std::string_view file_;
    std::string_view function_;
    std::uint64_t line_;
    std::optional<std::string_view> tag_;
    plat::Date timestamp_;
    std::uint64_t threadNumber_;
};
