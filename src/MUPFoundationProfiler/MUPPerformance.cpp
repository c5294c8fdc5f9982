#include "MUPFoundationProfiler/MUPPerformance.h"

#include "plat/Date.h"

const std::shared_ptr<MUPPerformance>& MUPPerformance::sharedInstance() {
    static const std::shared_ptr<MUPPerformance> instance(new MUPPerformance());
    return instance;
}

double MUPPerformance::timestamp() const { return plat::Date::now().timeIntervalSinceReferenceDate(); }

double MUPPerformance::markTag(const std::string&) const { return timestamp(); }

double MUPPerformance::betweenTag(const std::string& first, const std::string& second) const {
    return betweenTag(first, second, true);
}

double MUPPerformance::betweenTag(const std::string&, const std::string&, bool) const { return 0; }
