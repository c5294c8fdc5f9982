#include "ContentServiceSDK/CSException.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <array>
#include <cstring>

#include "ContentServiceSDK/CSExceptionLogSchedule.h"
#include "ContentServiceSDK/CSExceptionLogUploader.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/CSTextHelpers.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/DispatchQueue.h"
#include "plat/Json.h"
#include "plat/MainThread.h"
#include "plat/StringUtils.h"

namespace {

constexpr std::array<const char*, 5> kSecretHeaders = {"Authorization", "X-Vorn-Authorization", "Cookie", "Set-Cookie",
                                                       "Set-Cookie2"};

bool isSecretHeader(const std::string& name) {
    for (const char* secret : kSecretHeaders) {
        if (plat::caseInsensitiveCompare(name, secret) == 0) return true;
    }
    return false;
}

plat::Value headerDictionary(const plat::HTTPHeaderFields& fields) {
    plat::Dictionary out;
    for (const auto& [name, value] : fields) {
        out.set(name, plat::Value(isSecretHeader(name) ? std::string(MUPLogRedactor::kMask) : value));
    }
    return plat::Value(std::move(out));
}

std::atomic<bool>& uploadsAutomatically() {
    static std::atomic<bool> automatic{true};
    return automatic;
}

plat::Value textOrNull(const std::optional<std::string>& text) {
    return text ? plat::Value(*text) : plat::Value::null();
}

}  // namespace

CSException::CSException() : queue_(plat::DispatchQueue::makeSerial(kQueueLabel)) {}

std::shared_ptr<CSException> CSException::exceptionManager() {
    static const std::shared_ptr<CSException> manager = [] {
        CSLog::initializeCSDynamicLogOutStream();
        auto made = std::make_shared<CSException>();
        if (uploadsAutomatically().load()) {
            // The schedule's timer lives on the main run loop.
            if (plat::isMainThread()) {
                CSExceptionLogSchedule::shared().start();
            } else {
                plat::DispatchQueue::main()->async([] { CSExceptionLogSchedule::shared().start(); });
            }
        }
        return made;
    }();
    return manager;
}

void CSException::setUploadsAutomatically(bool automatic) { uploadsAutomatically().store(automatic); }

void CSException::increaseExceptionCount() {
    if (exceptionCount_.fetch_add(1) + 1 > kUploadThreshold && uploadsAutomatically().load()) {
        CSExceptionLogUploader::uploadExceptionLogForRecordCount();
    }
}

plat::Value CSException::localWiFiIPAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return plat::Value::null();
    plat::Value out = plat::Value::null();
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0 || std::strcmp(entry->ifa_name, "en0") != 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) {
            out = plat::Value(std::string(text));
            break;
        }
    }
    freeifaddrs(list);
    return out;
}

plat::Value CSException::requestInfoWithRequest(const plat::URLRequest* request) {
    plat::Dictionary info;
    if (request == nullptr) {
        for (const char* key : {"method", "url", "header", "body"}) info.set(key, plat::Value::null());
        return plat::Value(std::move(info));
    }
    info.set("method", request->HTTPMethod().empty() ? plat::Value::null() : plat::Value(request->HTTPMethod()));
    info.set("url", request->url().empty() ? plat::Value::null() : plat::Value(MUPLogRedactor::redact(request->url())));
    info.set("header", headerDictionary(request->allHTTPHeaderFields()));
    // Bodies carry passwords and other secrets: they are never recorded.
    info.set("body", plat::Value::null());
    return plat::Value(std::move(info));
}

plat::Value CSException::responseInfoWithResponse(const std::shared_ptr<plat::HTTPURLResponse>& response) {
    plat::Dictionary info;
    info.set("status_code", plat::Value(static_cast<std::int64_t>(response ? response->statusCode() : 0)));
    info.set("header", response ? headerDictionary(response->allHeaderFields()) : plat::Value::null());
    info.set("body", plat::Value::null());
    return plat::Value(std::move(info));
}

plat::Value CSException::appNameOrAppVersion(const std::string& which) {
    auto bundle = plat::Bundle::mainBundle();
    if (!bundle) return plat::Value::null();
    const char* key = which == "appName" ? "CFBundleDisplayName" : "CFBundleShortVersionString";
    plat::Value value = bundle->objectForInfoDictionaryKey(key);
    return value.isString() ? value : plat::Value::null();
}

std::string CSException::getPlatform() { return "ios " + plat::Device::systemVersion(); }

std::uint64_t CSException::getElapsedTime(const std::string& requestTime, const std::string& responseTime) {
    return CSElapsedMilliseconds(requestTime, responseTime);
}

std::string CSException::excptionInfoWithRequest(const plat::URLRequest* request,
                                                 const std::shared_ptr<plat::HTTPURLResponse>& response,
                                                 const plat::Value&, const plat::Value&, const plat::Value&,
                                                 const std::shared_ptr<CSExceptionModel>& model,
                                                 const std::optional<plat::Error>& error) {
    if (model && !model->responseDate) model->responseDate = CSCurrentFormatterTime();
    plat::Dictionary record;
    record.set("network",
               plat::Value(MUPNetworkReachabilityManager::sharedManager()->localizedNetworkReachabilityStatusString()));
    record.set("ip", localWiFiIPAddress());
    record.set("request", requestInfoWithRequest(request));
    record.set("response", responseInfoWithResponse(response));
    record.set("error",
               error ? plat::Value(MUPLogRedactor::redact(error->localizedDescription())) : plat::Value::null());
    record.set("app_name", appNameOrAppVersion("appName"));
    record.set("app_version", appNameOrAppVersion("appVersion"));
    record.set("platform", plat::Value(getPlatform()));
    if (model) {
        if (model->retryTimes == 0 && model->failoverTimes != 0) {
            record.set("failover_times", plat::Value(static_cast<std::int64_t>(model->failoverTimes - 1)));
        }
        if (model->failoverTimes == 0 && model->retryTimes != 0) {
            record.set("retry_times", plat::Value(static_cast<std::int64_t>(model->retryTimes - 1)));
        }
        if (model->failoverStatus) {
            record.set("status", plat::Value(*model->failoverStatus));
        } else if (model->retryStatus) {
            record.set("status", plat::Value(*model->retryStatus));
        }
        plat::Value hosts = plat::Value::null();
        if (model->failoverHosts) {
            plat::Array array;
            for (const auto& host : *model->failoverHosts) array.emplace_back(host);
            hosts = plat::Value(std::move(array));
        }
        record.set("failover_hosts", hosts);
        // The session is masked: the record keeps only that there was one.
        record.set("session", model->session && !model->session->empty()
                                  ? plat::Value(std::string(MUPLogRedactor::kMask))
                                  : plat::Value::null());
        record.set("service_name", textOrNull(model->serviceName));
        record.set("time", textOrNull(model->requestWrongTime ? model->requestWrongTime : model->responseDate));
        record.set("elapsed_time", plat::Value(static_cast<std::int64_t>(getElapsedTime(
                                       model->requestWrongTime.value_or(""), model->responseDate.value_or("")))));
    } else {
        record.set("failover_hosts", plat::Value::null());
        record.set("session", plat::Value::null());
        record.set("service_name", plat::Value::null());
        record.set("elapsed_time", plat::Value::null());
    }
    auto text = plat::Json::write(plat::Value(std::move(record)));
    return MUPLogRedactor::redact(text.ok() ? text.value() : std::string("{}"));
}

std::string CSRecordException(const plat::URLRequest* request, const std::shared_ptr<plat::HTTPURLResponse>& response,
                              const plat::Value& requestModel, const plat::Value& responseModel,
                              const plat::Value& parameters, const std::optional<plat::Error>& error,
                              const std::shared_ptr<CSExceptionModel>& exceptionModel) {
    auto manager = CSException::exceptionManager();
    std::string record = manager->excptionInfoWithRequest(request, response, requestModel, responseModel, parameters,
                                                          exceptionModel, error);
    manager->increaseExceptionCount();
    return record;
}

void CSWriteExceptionRecord(const std::string& record) {
    MUPLogging::log(true, CSLog::kRecordLevel, CSLog::kRecordLevel, CSLog::kRecordContext, __FILE__, __func__, __LINE__,
                    std::nullopt, record);
}
