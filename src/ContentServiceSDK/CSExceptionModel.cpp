#include "ContentServiceSDK/CSExceptionModel.h"

#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSTextHelpers.h"

std::shared_ptr<CSExceptionModel> CSExceptionModel::modelStartingNow() {
    auto model = std::make_shared<CSExceptionModel>();
    model->requestWrongTime = CSCurrentFormatterTime();
    return model;
}

void CSExceptionModel::exceptionModelWithIndex(std::uint64_t index, const std::string& status,
                                               const std::optional<std::string>& session, bool failover,
                                               const std::optional<std::string>& serviceName) {
    retryTimes = index + 1;
    responseDate = CSCurrentFormatterTime();
    if (failover) {
        failoverTimes = index + 1;
        failoverHosts = CSEnvironment::failoverHostsWithIndex(index + 1, session.has_value() && !session->empty());
    }
    failoverStatus = status;
    this->session = session;
    this->serviceName = serviceName;
}
