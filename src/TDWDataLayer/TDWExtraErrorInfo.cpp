#include "TDWDataLayer/TDWExtraErrorInfo.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "plat/ClassRegistry.h"
#include "plat/DateFormatter.h"
#include "plat/ModelMapper.h"

namespace {

constexpr const char* kCodeKey = "code";
constexpr const char* kMessageKey = "message";
constexpr const char* kRequestIDKey = "request_id";
constexpr const char* kHostIDKey = "host_id";
constexpr const char* kServerTimeKey = "server_time";

/// Text of a JSON field: a text as it is, a number as its decimal text.
std::string fieldText(const plat::Value& value) {
    if (value.isString() || value.isNumber()) return value.asString();
    return {};
}

}  // namespace

std::shared_ptr<TDWExtraErrorInfo> TDWExtraErrorInfo::init() { return std::make_shared<TDWExtraErrorInfo>(); }

std::shared_ptr<TDWExtraErrorInfo> TDWExtraErrorInfo::extraErrorInfoWithJSONDictionary(const plat::Value& json) {
    if (!json.isDictionary()) return nullptr;
    auto info = init();
    info->code_ = fieldText(json[kCodeKey]);
    info->message_ = fieldText(json[kMessageKey]);
    info->requestID_ = fieldText(json[kRequestIDKey]);
    info->hostID_ = fieldText(json[kHostIDKey]);
    info->setServerTime(fieldText(json[kServerTimeKey]));
    return info;
}

void TDWExtraErrorInfo::registerClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        plat::ModelMapper::registerBaseClass();
        plat::ClassRegistry::shared()
            .define<TDWExtraErrorInfo>("TDWExtraErrorInfo", "Model")
            .property("code", &TDWExtraErrorInfo::code, &TDWExtraErrorInfo::setCode)
            .property("message", &TDWExtraErrorInfo::message, &TDWExtraErrorInfo::setMessage)
            .property("requestID", &TDWExtraErrorInfo::requestID, &TDWExtraErrorInfo::setRequestID)
            .property("hostID", &TDWExtraErrorInfo::hostID, &TDWExtraErrorInfo::setHostID)
            .property("serverTime", &TDWExtraErrorInfo::serverTime, &TDWExtraErrorInfo::setServerTime);
        auto text = plat::ValueTransformers::string();
        plat::ModelMapper::registerPropertyTable("TDWExtraErrorInfo", {{"code", kCodeKey, text},
                                                                       {"message", kMessageKey, text},
                                                                       {"requestID", kRequestIDKey, text},
                                                                       {"hostID", kHostIDKey, text},
                                                                       {"serverTime", kServerTimeKey, text}});
    });
}

void TDWExtraErrorInfo::setServerTime(std::string serverTime) {
    serverTime_ = std::move(serverTime);
    errorTime_ = dateFromServerTime(serverTime_);
}

std::optional<plat::Date> TDWExtraErrorInfo::dateFromServerTime(const std::string& serverTime) {
    if (serverTime.empty()) return std::nullopt;
    static const char* const kPatterns[] = {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "yyyy-MM-dd'T'HH:mm:ssZZZZZ"};
    for (const char* pattern : kPatterns) {
        plat::DateFormatter formatter = plat::DateFormatter::ISO8601Formatter();
        formatter.setDateFormat(pattern);
        if (auto date = formatter.dateFromString(serverTime)) return date;
    }
    char* end = nullptr;
    double number = std::strtod(serverTime.c_str(), &end);
    if (end == serverTime.c_str() || *end != '\0' || !std::isfinite(number) || number < 0) return std::nullopt;
    if (number >= 1e11) number /= 1000.0;
    return plat::Date(number);
}

plat::Dictionary TDWExtraErrorInfo::JSONDictionary() const {
    plat::Dictionary json;
    json.set(kCodeKey, code_);
    json.set(kMessageKey, message_);
    json.set(kRequestIDKey, requestID_);
    json.set(kHostIDKey, hostID_);
    json.set(kServerTimeKey, serverTime_);
    return json;
}

std::string TDWExtraErrorInfo::description() const { return plat::Value(JSONDictionary()).description(); }
