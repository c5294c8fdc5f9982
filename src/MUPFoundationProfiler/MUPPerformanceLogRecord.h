#pragma once

#include <memory>
#include <optional>
#include <string>

#include "plat/Object.h"

// One timed span: a tag, a start and a stop in milliseconds of the monotonic
// clock, and the elapsed milliseconds (the given value when one was given,
// else |stop - start|; a record never stopped reads its start time).
class MUPPerformanceLogRecord : public plat::Object {
public:
    static std::shared_ptr<MUPPerformanceLogRecord> recordWithName(std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    double startTime() const { return startTime_; }
    void setStartTime(double milliseconds) { startTime_ = milliseconds; }
    double stopTime() const { return stopTime_; }
    void setStopTime(double milliseconds) { stopTime_ = milliseconds; }

    double elapsed() const;
    void setElapsed(double milliseconds) { elapsed_ = milliseconds; }

    std::string className() const override { return "MUPPerformanceLogRecord"; }

private:
    MUPPerformanceLogRecord() = default;

    std::string name_;
    double startTime_ = 0;
    double stopTime_ = 0;
    std::optional<double> elapsed_;
};
