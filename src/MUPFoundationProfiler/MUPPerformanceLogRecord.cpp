#include "MUPFoundationProfiler/MUPPerformanceLogRecord.h"

#include <cmath>

std::shared_ptr<MUPPerformanceLogRecord> MUPPerformanceLogRecord::recordWithName(std::string name) {
    std::shared_ptr<MUPPerformanceLogRecord> record(new MUPPerformanceLogRecord());
    record->name_ = std::move(name);
    return record;
}

double MUPPerformanceLogRecord::elapsed() const {
    if (elapsed_) return *elapsed_;
    return std::fabs(stopTime_ - startTime_);
}
