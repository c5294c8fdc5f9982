#include "MUPFoundationProfiler/MUPPerformanceCompressingLogFileManager.h"

#include <filesystem>

#include "plat/Sandbox.h"

std::shared_ptr<MUPPerformanceCompressingLogFileManager> MUPPerformanceCompressingLogFileManager::init() {
    return initWithLogsDirectory({});
}

std::shared_ptr<MUPPerformanceCompressingLogFileManager> MUPPerformanceCompressingLogFileManager::initWithLogsDirectory(
    std::string logsDirectory) {
    std::shared_ptr<MUPPerformanceCompressingLogFileManager> manager(
        new MUPPerformanceCompressingLogFileManager(std::move(logsDirectory)));
    manager->scheduleInitialPass();
    return manager;
}

std::string MUPPerformanceCompressingLogFileManager::defaultLogsDirectory() const {
    return (std::filesystem::path(plat::Sandbox::cachesDirectory()) / "MUPPerformanceLogs").string();
}
