#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPPerformanceLogRecord.h"
#include "plat/Object.h"

// Times spans of work under path-like tags ("/", "/launch", ...) in
// milliseconds of the monotonic clock, and writes each recorded span as one
// line "<tag>|<milliseconds, six decimals>" to the performance log (context 1
// of the logging framework, whatever the dynamic level), never to the
// ordinary log.
//
// A tag can be started once per process; restartWithTag() moves its start.
// Misuse (no tag, an unknown tag, a second start) answers 0 and writes a
// debug record.
//
// Thread safety: none; callers use it from one thread at a time (start-up and
// the sign-in event, one call after the other).
class MUPPerformanceLogManager : public plat::Object {
public:
    static const std::shared_ptr<MUPPerformanceLogManager>& sharedManager();
    static std::shared_ptr<MUPPerformanceLogManager> init();

    // The monotonic clock in milliseconds.
    static double currentTimestamp();

    double startWithTag(const std::string& tag);
    double restartWithTag(const std::string& tag);
    double stopWithTag(const std::string& tag);
    double elapsedWithTag(const std::string& tag);

    void recordWithName(const std::string& name, double elapsedMilliseconds);
    void recordWithTag(const std::string& tag);
    void recordWithRecord(const std::shared_ptr<MUPPerformanceLogRecord>& record);
    // Keeps only the newest `count` records of the list.
    void keepTail(std::uint64_t count);

    const std::vector<std::shared_ptr<MUPPerformanceLogRecord>>& records() const { return records_; }

    std::string className() const override { return "MUPPerformanceLogManager"; }

private:
    MUPPerformanceLogManager() = default;

    // The tag's record; no tag, or a tag without a record, writes a debug
    // record (`missingFormat` with the tag for %@) and answers null.
    std::shared_ptr<MUPPerformanceLogRecord> recordForTag(const std::string& tag, const char* missingFormat) const;

    std::map<std::string, std::shared_ptr<MUPPerformanceLogRecord>, std::less<>> tags_;
    std::vector<std::shared_ptr<MUPPerformanceLogRecord>> records_;
};
