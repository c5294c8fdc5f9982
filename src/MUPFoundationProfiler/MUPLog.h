#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "MUPFoundationProfiler/MUPLogMessage.h"
#include "plat/Format.h"

// The logging facade of the whole system.
//
// At start (load(), called once by the process entry before anything else
// logs) it reads the level file "config.json" of the documents folder's
// "com.qj.mupfoundation.log", watches it, and registers three outputs: the
// system log, the coloured console and a rolling log file in the caches
// folder's "Logs" whose rolled files are gzipped.
//
// The level file's "log_level" 1 to 7 selects the masks 0, 1, 3, 7, 15, 31 and
// all; without the file, or with any other value, the mask is 7 (error,
// warning, info). Writing the file while the process runs re-reads it;
// deleting it returns to 7 at once.
//
// Call sites use the macros below, which test maybeDynamicLogLevel() before
// any text is built. Every record passes the redaction of MUPLogRedactor.
//
// Thread safety: every member may be called from any thread. The level is
// kept in atomics: a reader sees the old or the new mask.
class MUPLog {
public:
    MUPLog() = delete;

    static constexpr const char* kLogFolderName = "com.qj.mupfoundation.log";
    static constexpr const char* kLogLevelFileName = "config.json";
    static constexpr const char* kLogLevelKey = "log_level";
    static constexpr std::uint64_t kDefaultLogLevelMask = MUPLogLevelInfo;

    // Once per process (later calls do nothing): initializeMUPDynamicLogLevel,
    // then initializeMUPDynamicLogOutStream.
    static void load();

    // Zips the log folder into "<folder>/<UUID>.zip" and answers that path.
    // The log folder is deleted only when the archive was written completely;
    // otherwise the logs stay. Callers check that the file exists.
    static std::string compressLogFileWithResultPath(const std::string& folderPath);

    static void initializeMUPDynamicLogOutStream();
    static void initializeMUPDynamicLogLevel();

    // The current mask: the level file's mask when a level number is set, else 7.
    static std::uint64_t maybeDynamicLogLevel() noexcept {
        return levelNumber_.load(std::memory_order_relaxed) == 0 ? kDefaultLogLevelMask
                                                                 : levelMask_.load(std::memory_order_relaxed);
    }

    // Creates the level-file watcher once; later calls do nothing.
    static void logLevelMonitor();
    // Reads the level file; an unreadable file changes nothing.
    static void parseLogLevel();
    // The level file's path; the first call in a process creates its folder
    // and an empty file when they are missing.
    static std::string logPath();

    // The level number last read (0: none set).
    static std::int64_t logLevelNumber() noexcept { return levelNumber_.load(std::memory_order_relaxed); }
    // The mask of a level number: 1 to 7 as in the table, anything else 7.
    static std::uint64_t maskForLogLevelNumber(std::int64_t number) noexcept;

    // Older entry points, kept for callers: init() and initMUPLog() do
    // nothing, getMupLogDef() is maybeDynamicLogLevel().
    static void init() {}
    static void initMUPLog() {}
    static std::uint64_t getMupLogDef() noexcept { return maybeDynamicLogLevel(); }

    // What the macros call once the flag passed the mask: an asynchronous
    // record of context 0 with the current mask as its level.
    static void logRecord(std::uint64_t flag, std::string_view file, std::string_view function, std::uint64_t line,
                          std::string_view message);

    // Writes everything logged so far and returns when it is on disk. For
    // the crash path: call it before the process ends.
    static void flush();

    // Tests: removes the outputs, stops the watcher, forgets the level and
    // the level file's path, so load() runs again (with a new home).
    static void resetForTesting();

private:
    static void setLevelNumber(std::int64_t number) noexcept;

    static inline std::atomic<std::int64_t> levelNumber_{0};
    static inline std::atomic<std::uint64_t> levelMask_{kDefaultLogLevelMask};
};

// Call-site macros: printf-style formats with %@ (plat::format). The text is
// built only when the flag is in the current mask.
#define MUP_LOG_MAYBE(flag, ...)                                                                  \
    do {                                                                                          \
        if (MUPLog::maybeDynamicLogLevel() & (flag)) {                                            \
            MUPLog::logRecord((flag), __FILE__, __func__, __LINE__, ::plat::format(__VA_ARGS__)); \
        }                                                                                         \
    } while (0)

#define MUPLogError(...) MUP_LOG_MAYBE(MUPLogFlagError, __VA_ARGS__)
#define MUPLogWarn(...) MUP_LOG_MAYBE(MUPLogFlagWarning, __VA_ARGS__)
#define MUPLogInfo(...) MUP_LOG_MAYBE(MUPLogFlagInfo, __VA_ARGS__)
#define MUPLogDebug(...) MUP_LOG_MAYBE(MUPLogFlagDebug, __VA_ARGS__)
#define MUPLogVerbose(...) MUP_LOG_MAYBE(MUPLogFlagVerbose, __VA_ARGS__)
