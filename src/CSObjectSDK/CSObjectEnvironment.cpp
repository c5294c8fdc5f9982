#include "CSObjectSDK/CSObjectEnvironment.h"

CSHostDirectory& CSObjectEnvironment::directory() {
    static CSHostDirectory directory({CSObjectCustomServerURLKey, CSObjectCustomCDNServerURLKey, nullptr});
    return directory;
}

CSObjectEnvironment::CSObjectEnvironment(std::shared_ptr<MUPNetworkReachabilityManager> reachability)
    : CSHostEnvironmentObject(directory(), std::move(reachability)) {}

std::shared_ptr<CSObjectEnvironment> CSObjectEnvironment::shareInstance() {
    static std::once_flag once;
    static std::shared_ptr<CSObjectEnvironment> instance;
    std::call_once(once, [] { instance = make(); });
    return instance;
}

std::shared_ptr<CSObjectEnvironment> CSObjectEnvironment::make(
    std::shared_ptr<MUPNetworkReachabilityManager> reachability) {
    auto environment = std::make_shared<CSObjectEnvironment>(std::move(reachability));
    environment->runCreationSteps();
    return environment;
}

void CSObjectEnvironment::setServiceEnvironment(std::int64_t environment) {
    if (directory().setServiceEnvironment(environment)) shareInstance();
}

void CSObjectEnvironment::setServiceDownEnvironment(std::int64_t environment) {
    if (directory().setServiceDownEnvironment(environment)) shareInstance();
}

std::int64_t CSObjectEnvironment::currentServiceEnvironment() { return directory().currentServiceEnvironment(); }

void CSObjectEnvironment::setServiceURLs(const plat::Value& urls) { directory().setServiceURLs(urls); }

bool CSObjectEnvironment::checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key) {
    return CSHostDirectory::checkAndThrowExpressionWithURL(value, key);
}

std::optional<std::string> CSObjectEnvironment::currentAPIURL() { return directory().currentAPIURL(); }
std::optional<std::string> CSObjectEnvironment::currentDownURL() { return directory().currentDownURL(); }

std::optional<std::string> CSObjectEnvironment::currentDownURLWithIndex(std::uint64_t index, bool withSession) {
    return directory().currentDownURLWithIndex(index, withSession);
}

std::optional<std::string> CSObjectEnvironment::currentUploadURLWithIndex(std::uint64_t index, bool withSession) {
    return directory().currentUploadURLWithIndex(index, withSession);
}

bool CSObjectEnvironment::isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) {
    return directory().isNoMoreDownURLIndex(index, hasSession);
}

std::vector<std::string> CSObjectEnvironment::failoverHostsWithIndex(std::uint64_t index, bool hasSession) {
    return directory().failoverHostsWithIndex(index, hasSession);
}

plat::Value CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(bool https) {
    return directory().reqContentServiceDownloadHostWithHttps(https);
}

plat::Value CSObjectEnvironment::reqContentServiceDownloadHost() { return directory().reqContentServiceDownloadHost(); }

plat::Value CSObjectEnvironment::reqContentServiceUploadHostWithHttps(bool https) {
    return directory().reqContentServiceUploadHostWithHttps(https);
}

plat::Value CSObjectEnvironment::reqContentServiceUploadHost() { return directory().reqContentServiceUploadHost(); }

std::string CSObjectEnvironment::sdkDefaultDownloadHost() { return directory().sdkDefaultDownloadHost(); }
bool CSObjectEnvironment::hasDownloadHostTable() { return directory().hasDownloadHostTable(); }
bool CSObjectEnvironment::hasUploadHostTable() { return directory().hasUploadHostTable(); }

void CSObjectEnvironment::setEnvironmentTable(CSEnvironmentTable table) {
    directory().setEnvironmentTable(std::move(table));
}

void CSObjectEnvironment::setFetchesHostsOnCreation(bool fetches) { directory().setFetchesHostsOnCreation(fetches); }

void CSObjectEnvironment::resetForTesting() {
    directory().reset();
    shareInstance()->setDelegate({});
}
