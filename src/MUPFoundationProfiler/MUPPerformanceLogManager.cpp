#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"

#include <cmath>
#include <limits>

#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Clock.h"
#include "plat/Format.h"

namespace {

constexpr std::int64_t kPerformanceContext = 1;

}  // namespace

const std::shared_ptr<MUPPerformanceLogManager>& MUPPerformanceLogManager::sharedManager() {
    static const std::shared_ptr<MUPPerformanceLogManager> instance = init();
    return instance;
}

std::shared_ptr<MUPPerformanceLogManager> MUPPerformanceLogManager::init() {
    return std::shared_ptr<MUPPerformanceLogManager>(new MUPPerformanceLogManager());
}

double MUPPerformanceLogManager::currentTimestamp() { return plat::Clock::monotonic() * 1000.0; }

double MUPPerformanceLogManager::startWithTag(const std::string& tag) {
    if (tag.empty()) {
        MUPLogDebug("tag不能为空");
        return 0;
    }
    if (tags_.count(tag)) {
        MUPLogDebug("tag:%@ 已经被记录过", tag);
        return 0;
    }
    auto record = MUPPerformanceLogRecord::recordWithName(tag);
    record->setStartTime(currentTimestamp());
    tags_.emplace(tag, record);
    return record->startTime();
}

std::shared_ptr<MUPPerformanceLogRecord> MUPPerformanceLogManager::recordForTag(const std::string& tag,
                                                                                const char* missingFormat) const {
    if (tag.empty()) {
        MUPLogDebug("tag不能为空");
        return nullptr;
    }
    auto it = tags_.find(tag);
    if (it == tags_.end()) {
        MUP_LOG_MAYBE(MUPLogFlagDebug, missingFormat, tag);
        return nullptr;
    }
    return it->second;
}

double MUPPerformanceLogManager::restartWithTag(const std::string& tag) {
    auto record = recordForTag(tag, "tag:%@ 没有被记录过");
    if (!record) return 0;
    record->setStartTime(currentTimestamp());
    return record->startTime();
}

double MUPPerformanceLogManager::stopWithTag(const std::string& tag) {
    auto record = recordForTag(tag, "tag:%@ 缺少开始记录");
    if (!record) return 0;
    record->setStopTime(currentTimestamp());
    return record->stopTime();
}

double MUPPerformanceLogManager::elapsedWithTag(const std::string& tag) {
    auto record = recordForTag(tag, "tag:%@ 性能记录不存在");
    if (!record) return 0;
    return std::fabs(record->stopTime() - record->startTime());
}

void MUPPerformanceLogManager::recordWithName(const std::string& name, double elapsedMilliseconds) {
    auto record = MUPPerformanceLogRecord::recordWithName(name);
    record->setElapsed(elapsedMilliseconds);
    // Start and stop in seconds since 1970, as the recorded form has always had them.
    const double now = plat::Clock::now();
    record->setStartTime(now);
    record->setStopTime(now);
    recordWithRecord(record);
}

void MUPPerformanceLogManager::recordWithTag(const std::string& tag) {
    if (tag.empty()) return;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    recordWithRecord(it->second);
}

void MUPPerformanceLogManager::recordWithRecord(const std::shared_ptr<MUPPerformanceLogRecord>& record) {
    if (!record) return;
    records_.push_back(record);
    keepTail(std::numeric_limits<std::uint64_t>::max());
    const auto line = plat::format("%@|%f", record->name(), record->elapsed());
    MUPLogging::log(true, MUPLogLevelError, MUPLogFlagError, kPerformanceContext, __FILE__, __func__, __LINE__,
                    std::nullopt, line);
}

void MUPPerformanceLogManager::keepTail(std::uint64_t count) {
    if (records_.size() <= count) return;
    records_.erase(records_.begin(), records_.end() - static_cast<std::ptrdiff_t>(count));
}
