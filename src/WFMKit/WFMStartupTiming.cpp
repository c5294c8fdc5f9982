#include "WFMKit/WFMStartupTiming.h"

#include <mutex>

#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"

namespace {
std::mutex& timerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<MUPPerformanceLogManager>& installedTimer() {
    static std::shared_ptr<MUPPerformanceLogManager> timer;
    return timer;
}
}  // namespace

std::shared_ptr<MUPPerformanceLogManager> wfm_performanceLogManager() {
    std::lock_guard lock(timerMutex());
    return installedTimer() ? installedTimer() : MUPPerformanceLogManager::sharedManager();
}

void wfm_setPerformanceLogManager(std::shared_ptr<MUPPerformanceLogManager> manager) {
    std::lock_guard lock(timerMutex());
    installedTimer() = std::move(manager);
}

void wfm_startTag(const std::string& tag) { wfm_performanceLogManager()->startWithTag(tag); }

void wfm_stopAndRecordTag(const std::string& tag) {
    const auto timer = wfm_performanceLogManager();
    timer->stopWithTag(tag);
    timer->recordWithTag(tag);
}
