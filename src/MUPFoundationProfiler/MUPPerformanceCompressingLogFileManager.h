#pragma once

#include <memory>
#include <string>

#include "MUPFoundationProfiler/MUPCompressingLogFileManager.h"

// The log-file manager of the performance file: the caches folder's
// "MUPPerformanceLogs", otherwise the rules of the ordinary log files.
class MUPPerformanceCompressingLogFileManager : public MUPCompressingLogFileManager {
public:
    static std::shared_ptr<MUPPerformanceCompressingLogFileManager> init();
    static std::shared_ptr<MUPPerformanceCompressingLogFileManager> initWithLogsDirectory(std::string logsDirectory);

    std::string defaultLogsDirectory() const override;

private:
    using MUPCompressingLogFileManager::MUPCompressingLogFileManager;
};
