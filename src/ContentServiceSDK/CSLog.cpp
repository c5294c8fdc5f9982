#include "ContentServiceSDK/CSLog.h"

#include <mutex>

#include "MUPFoundationProfiler/MUPCompressingLogFileManager.h"
#include "MUPFoundationProfiler/MUPFileLogger.h"
#include "MUPFoundationProfiler/MUPLogMessage.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Sandbox.h"

namespace {
std::mutex& installMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<MUPFileLogger>& installedLogger() {
    static std::shared_ptr<MUPFileLogger> logger;
    return logger;
}
}  // namespace

std::optional<std::string> CSCustomLogFormatter::formatLogMessage(const MUPLogMessage& logMessage) {
    if (logMessage.context() != CSLog::kRecordContext || logMessage.message().empty()) return std::nullopt;
    return std::string(logMessage.message()) + "|";
}

std::string CSLog::logsDirectory() { return plat::Sandbox::cachesDirectory() + "/" + kLogsFolderName; }

void CSLog::initializeCSDynamicLogOutStream() {
    std::lock_guard lock(installMutex());
    if (installedLogger()) return;
    auto manager = MUPCompressingLogFileManager::initWithLogsDirectory(logsDirectory());
    auto logger = MUPFileLogger::initWithLogFileManager(manager);
    logger->setDoNotReuseLogFiles(false);
    logger->setLogFormatter(std::make_shared<CSCustomLogFormatter>());
    MUPLogging::addLogger(logger, kRecordLevel);
    installedLogger() = logger;
}

std::shared_ptr<MUPFileLogger> CSLog::fileLogger() {
    std::lock_guard lock(installMutex());
    return installedLogger();
}

void CSLog::resetForTesting() {
    std::lock_guard lock(installMutex());
    if (installedLogger()) {
        MUPLogging::flush();
        MUPLogging::removeLogger(installedLogger());
        installedLogger().reset();
    }
}
