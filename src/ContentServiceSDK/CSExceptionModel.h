#pragma once
// The facts of one attempt of a content-service exchange that go into its
// failure record: times, retry and fail-over counts and hosts, status,
// session and service name.
//
// Thread safety: a value object used by one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/Object.h"

class CSExceptionModel : public plat::Object {
public:
    std::string className() const override { return "CSExceptionModel"; }

    /// A model whose request time is now (the form of CSCurrentFormatterTime).
    static std::shared_ptr<CSExceptionModel> modelStartingNow();

    /// Fills the model for attempt `index`: retry count index + 1, response
    /// time now; with `failover` also the fail-over count index + 1 and the
    /// hosts passed so far; then status, session and service name.
    void exceptionModelWithIndex(std::uint64_t index, const std::string& status,
                                 const std::optional<std::string>& session, bool failover,
                                 const std::optional<std::string>& serviceName);

    std::optional<std::string> requestWrongTime;
    std::uint64_t uid = 0;
    std::uint64_t retryTimes = 0;
    std::optional<std::string> retryStatus;
    std::vector<std::string> retryHosts;
    std::uint64_t failoverTimes = 0;
    std::optional<std::vector<std::string>> failoverHosts;
    std::optional<std::string> failoverStatus;
    std::optional<std::string> session;
    std::optional<std::string> serviceName;
    std::optional<std::string> responseDate;
};
