#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLogFileInfo.h"
#include "plat/Error.h"

// The default log-file manager of the file output: names, lists, creates and
// prunes the log files of one folder.
//
// Log files are named "<application name> <yyyy-MM-dd HH-mm>.log" (creation
// time in UTC); when that name is taken (by a log file or by its gzipped
// archive), " 2", " 3" ... goes before the extension. Only names of this form
// count as log files.
//
// Thread safety: the limits may be set from any thread; listing and creating
// files may run on any thread (the file system is the only shared state).
// The archive hooks are called by the file output on the logging queue.
class MUPLogFileManager : public std::enable_shared_from_this<MUPLogFileManager> {
public:
    static constexpr std::uint64_t kDefaultMaximumNumberOfLogFiles = 5;
    static constexpr std::uint64_t kDefaultLogFilesDiskQuota = 20 * 1024 * 1024;

    // Over the given folder; an empty folder means defaultLogsDirectory().
    static std::shared_ptr<MUPLogFileManager> initWithLogsDirectory(std::string logsDirectory = {});
    virtual ~MUPLogFileManager() = default;

    MUPLogFileManager(const MUPLogFileManager&) = delete;
    MUPLogFileManager& operator=(const MUPLogFileManager&) = delete;

    // The caches folder's "Logs".
    virtual std::string defaultLogsDirectory() const;
    // The folder in use; created (with parents) when missing.
    std::string logsDirectory() const;

    std::uint64_t maximumNumberOfLogFiles() const { return maximumNumberOfLogFiles_.load(); }
    void setMaximumNumberOfLogFiles(std::uint64_t n) { maximumNumberOfLogFiles_.store(n); }
    std::uint64_t logFilesDiskQuota() const { return logFilesDiskQuota_.load(); }
    void setLogFilesDiskQuota(std::uint64_t bytes) { logFilesDiskQuota_.store(bytes); }

    // The main bundle's identifier, else the process name.
    virtual std::string applicationName() const;
    bool isLogFile(const std::string& fileName) const;
    // "<application name> <date>.log" for the given creation time.
    std::string newLogFileName(plat::Date creationTime) const;

    std::vector<std::string> unsortedLogFilePaths() const;
    std::vector<MUPLogFileInfo> unsortedLogFileInfos() const;
    // Newest creation first.
    std::vector<MUPLogFileInfo> sortedLogFileInfos() const;

    // Creates an empty new log file and then prunes the folder. Answers its path.
    plat::Result<std::string> createNewLogFile();

    // Hooks of the file output: a file marked archived at start, a file rolled
    // and marked archived.
    virtual void didArchiveLogFile(const std::string& logFilePath) {}
    virtual void didRollAndArchiveLogFile(const std::string& logFilePath) {}

protected:
    explicit MUPLogFileManager(std::string logsDirectory);

    // Deletes every log file beyond the maximum count and from the first one
    // at which the running size total exceeds the quota (newest first); the
    // newest file stays while it is not archived.
    void deleteOldLogFiles();

private:
    std::string logsDirectory_;
    std::atomic<std::uint64_t> maximumNumberOfLogFiles_{kDefaultMaximumNumberOfLogFiles};
    std::atomic<std::uint64_t> logFilesDiskQuota_{kDefaultLogFilesDiskQuota};
};
