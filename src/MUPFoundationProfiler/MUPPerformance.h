#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPPerformanceRecord.h"
#include "plat/Object.h"
#include "plat/Value.h"

// The older timing recorder, kept for its callers but switched off: it
// measures and stores nothing. Timestamps are seconds since 2001-01-01.
class MUPPerformance : public plat::Object {
public:
    static constexpr double kDefaultValve = 300;

    static const std::shared_ptr<MUPPerformance>& sharedInstance();

    double timestamp() const;
    double markTag(const std::string& tag) const;
    // betweenTag(first, second, true).
    double betweenTag(const std::string& first, const std::string& second) const;
    // Always 0.
    double betweenTag(const std::string& first, const std::string& second, bool shouldRemove) const;
    void recordName(const std::string& name, double time) {}
    const std::vector<std::shared_ptr<MUPPerformanceRecord>>& keepTail(std::uint64_t count) const { return records_; }
    const std::vector<std::shared_ptr<MUPPerformanceRecord>>& records() const { return records_; }

    double valve() const { return valve_; }
    void setValve(double valve) { valve_ = valve; }
    const plat::Dictionary& tags() const { return tags_; }
    void setTags(plat::Dictionary tags) { tags_ = std::move(tags); }

    std::string className() const override { return "MUPPerformance"; }

private:
    MUPPerformance() = default;

    std::vector<std::shared_ptr<MUPPerformanceRecord>> records_;
    plat::Dictionary tags_;
    double valve_ = kDefaultValve;
};
