#include "MUPFoundationProfiler/MUPPerformanceLog.h"

#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPPerformanceCompressingLogFileManager.h"
#include "MUPFoundationProfiler/MUPPerformanceLogFormatter.h"

namespace {

struct SharedState {
    std::mutex mutex;
    std::shared_ptr<MUPPerformanceLog> instance;
    bool loaded = false;
};

SharedState& shared() {
    static SharedState state;
    return state;
}

}  // namespace

MUPPerformanceLog::MUPPerformanceLog() {
    auto manager = MUPPerformanceCompressingLogFileManager::init();
    manager->setMaximumNumberOfLogFiles(kMaximumNumberOfLogFiles);
    fileLogger_ = MUPFileLogger::initWithLogFileManager(manager);
    fileLogger_->setDoNotReuseLogFiles(true);
    fileLogger_->setLogFormatter(std::make_shared<MUPPerformanceLogFormatter>());
}

std::shared_ptr<MUPPerformanceLog> MUPPerformanceLog::init() {
    return std::shared_ptr<MUPPerformanceLog>(new MUPPerformanceLog());
}

const std::shared_ptr<MUPPerformanceLog>& MUPPerformanceLog::sharePerformanceLog() {
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (!state.instance) state.instance = init();
    return state.instance;
}

void MUPPerformanceLog::load() {
    {
        auto& state = shared();
        std::lock_guard lock(state.mutex);
        if (state.loaded) return;
        state.loaded = true;
    }
    sharePerformanceLog()->setEnableLog(true);
}

void MUPPerformanceLog::resetForTesting() {
    std::shared_ptr<MUPPerformanceLog> instance;
    {
        auto& state = shared();
        std::lock_guard lock(state.mutex);
        instance = std::move(state.instance);
        state.loaded = false;
    }
    if (instance) instance->setEnableLog(false);
}

void MUPPerformanceLog::setEnableLog(bool enable) {
    std::shared_ptr<MUPFileLogger> logger;
    {
        std::lock_guard lock(mutex_);
        if (enableLog_ == enable) return;
        enableLog_ = enable;
        logger = fileLogger_;
    }
    if (!logger) return;
    if (enable) {
        MUPLogging::addLogger(logger, MUPLogLevelError);
    } else {
        MUPLogging::removeLogger(logger);
    }
}

bool MUPPerformanceLog::enableLog() const {
    std::lock_guard lock(mutex_);
    return enableLog_;
}

std::shared_ptr<MUPFileLogger> MUPPerformanceLog::fileLogger() const {
    std::lock_guard lock(mutex_);
    return fileLogger_;
}

void MUPPerformanceLog::setFileLogger(std::shared_ptr<MUPFileLogger> fileLogger) {
    std::lock_guard lock(mutex_);
    fileLogger_ = std::move(fileLogger);
}
