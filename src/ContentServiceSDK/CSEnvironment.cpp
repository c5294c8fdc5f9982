#include "ContentServiceSDK/CSEnvironment.h"

#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSHTTPExchange.h"

CSHostDirectory& CSEnvironment::directory() {
    // Discovery goes through the client's own URL session, with the platform's
    // certificate and host checks in force.
    static CSHostDirectory directory(
        {CSCustomServerURLKey, CSCustomCDNServerURLKey,
         [](const std::string& url, double timeout, std::string* failure) -> std::optional<plat::Data> {
             auto result = CSHTTPExchange::get(url, timeout);
             if (result.isSuccess()) return result.body.value_or(plat::Data{});
             *failure =
                 result.error ? result.error->localizedDescription() : "status " + std::to_string(result.statusCode());
             return std::nullopt;
         }});
    return directory;
}

CSEnvironment::CSEnvironment(std::shared_ptr<MUPNetworkReachabilityManager> reachability)
    : CSHostEnvironmentObject(directory(), std::move(reachability)) {}

void CSEnvironment::setServiceEnvironment(std::int64_t environment) {
    // The object is made outside the directory's lock: its creation reads the addresses.
    if (directory().setServiceEnvironment(environment)) shareInstance();
}

void CSEnvironment::setServiceDownEnvironment(std::int64_t environment) {
    if (directory().setServiceDownEnvironment(environment)) shareInstance();
}

std::int64_t CSEnvironment::currentServiceEnvironment() { return directory().currentServiceEnvironment(); }

std::shared_ptr<CSEnvironment> CSEnvironment::shareInstance() {
    static std::once_flag once;
    static std::shared_ptr<CSEnvironment> instance;
    std::call_once(once, [] { instance = make(); });
    return instance;
}

std::shared_ptr<CSEnvironment> CSEnvironment::make(std::shared_ptr<MUPNetworkReachabilityManager> reachability) {
    auto environment = std::make_shared<CSEnvironment>(std::move(reachability));
    // The log upload's hook first: the recorder, whose creation starts the
    // upload schedule (first pass, timer, the "UploadExceptionLog" notification).
    environment->exceptionManager_ = CSException::exceptionManager();
    environment->runCreationSteps();
    return environment;
}

bool CSEnvironment::checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key) {
    return CSHostDirectory::checkAndThrowExpressionWithURL(value, key);
}

void CSEnvironment::setServiceURLs(const plat::Value& urls) { directory().setServiceURLs(urls); }

std::optional<std::string> CSEnvironment::currentAPIURL() { return directory().currentAPIURL(); }
std::optional<std::string> CSEnvironment::currentDownURL() { return directory().currentDownURL(); }

std::optional<std::string> CSEnvironment::currentDownURLWithIndex(std::uint64_t index, bool withSession) {
    return directory().currentDownURLWithIndex(index, withSession);
}

std::optional<std::string> CSEnvironment::currentUploadURLWithIndex(std::uint64_t index, bool withSession) {
    return directory().currentUploadURLWithIndex(index, withSession);
}

bool CSEnvironment::isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) {
    return directory().isNoMoreDownURLIndex(index, hasSession);
}

bool CSEnvironment::hasDownloadHostTable() { return directory().hasDownloadHostTable(); }

std::vector<std::string> CSEnvironment::failoverHostsWithIndex(std::uint64_t count, bool hasSession) {
    return directory().failoverHostsWithIndex(count, hasSession);
}

std::string CSEnvironment::sdkDefaultDownloadHost() { return directory().sdkDefaultDownloadHost(); }

bool CSEnvironment::isAllowedHostAddress(const std::string& address) {
    return directory().isAllowedHostAddress(address);
}

plat::Value CSEnvironment::downloadHostsFromAnswer(const plat::Value& data, bool https) {
    return directory().downloadHostsFromAnswer(data, https);
}

plat::Value CSEnvironment::uploadHostsFromAnswer(const plat::Value& data, bool https) {
    return directory().uploadHostsFromAnswer(data, https);
}

plat::Value CSEnvironment::reqContentServiceDownloadHostWithHttps(bool https) {
    return directory().reqContentServiceDownloadHostWithHttps(https);
}

plat::Value CSEnvironment::reqContentServiceDownloadHost() { return directory().reqContentServiceDownloadHost(); }

plat::Value CSEnvironment::reqContentServiceUploadHostWithHttps(bool https) {
    return directory().reqContentServiceUploadHostWithHttps(https);
}

plat::Value CSEnvironment::reqContentServiceUploadHost() { return directory().reqContentServiceUploadHost(); }

void CSEnvironment::setEnvironmentTable(CSEnvironmentTable table) { directory().setEnvironmentTable(std::move(table)); }

void CSEnvironment::setFetchesHostsOnCreation(bool fetches) { directory().setFetchesHostsOnCreation(fetches); }

void CSEnvironment::resetForTesting() {
    directory().reset();
    shareInstance()->setDelegate({});
}
