#pragma once
// Helpers shared by the tests of the content service and of the modules built
// on it: a loopback environment, a logger that keeps the content service's
// transfer reports, and the lines of its exception log files.

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSLog.h"
#include "MUPFoundationProfiler/MUPLogger.h"
#include "MUPFoundationProfiler/MUPLogging.h"

namespace cs_test {

/// Keeps the records of the content service's log channel (context 10001).
class ReportLogger : public MUPLogger {
public:
    void logMessage(const MUPLogMessage& message) override {
        if (message.context() != 10001) return;
        std::lock_guard<std::mutex> lock(mutex_);
        records_.emplace_back(message.message());
    }
    std::string loggerName() const override { return "cs.test.reports"; }
    std::vector<std::string> records() {
        MUPLogging::flush();
        std::lock_guard<std::mutex> lock(mutex_);
        return records_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> records_;
};

/// Makes environment 2 (api and download base) the loopback server at `baseURL`, without fetching hosts on
/// creation.
inline void selectLoopbackEnvironment(const std::string& baseURL) {
    CSEnvironment::setFetchesHostsOnCreation(false);
    CSEnvironment::resetForTesting();
    CSEnvironmentTable table;
    table.environments[2] = {baseURL + "/", baseURL + "/"};
    CSEnvironment::setEnvironmentTable(table);
}

/// Every non-empty line of the exception log files, after the log is flushed.
inline std::vector<std::string> exceptionLogLines() {
    MUPLogging::flush();
    std::vector<std::string> lines;
    if (!std::filesystem::exists(CSLog::logsDirectory())) return lines;
    for (const auto& entry : std::filesystem::directory_iterator(CSLog::logsDirectory())) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace cs_test
