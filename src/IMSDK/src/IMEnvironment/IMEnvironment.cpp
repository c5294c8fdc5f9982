#include "IMSDK/src/IMEnvironment/IMEnvironment.h"

#include "LanguageResource/LREnvironment.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "IMSDK/src/Util/IMLog.h"
#include "WFMKit/WFMComponentBase.h"

namespace {

constexpr std::int64_t kDevelopment = 1;
constexpr std::int64_t kProduction = 8;

enum class FallbackLog { Warning, RoamingError };

// One kind of endpoint: where its own environments are, which environments
// take another's endpoint without a line, and the fallback.
struct EndpointRule {
    const char* key;
    const char* path;
    std::vector<std::int64_t> own;
    std::vector<std::int64_t> silentlyProduction;
    std::int64_t fallback;
    FallbackLog log;
};

bool contains(const std::vector<std::int64_t>& list, std::int64_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

plat::Value serviceSetting(std::int64_t environment, const char* key) {
    const plat::Value document = IMSettings::document();
    const plat::Value& environments = document.asDictionary().get("environments");
    const plat::Value& entry = environments.asDictionary().get(std::to_string(environment));
    return entry.asDictionary().get(key);
}

// The environment whose setting serves `rule` in `environment`, logging the
// fallback.
std::int64_t servingEnvironment(const EndpointRule& rule, std::int64_t environment) {
    if (contains(rule.own, environment)) return environment;
    if (contains(rule.silentlyProduction, environment)) return kProduction;
    if (rule.log == FallbackLog::RoamingError) {
        MUPLogError("[rad.oz.ederoz.id.ui] 无此环境配置, %lu", static_cast<unsigned long>(environment));
    } else {
        IMLogWarn("无此环境配置, %lu", static_cast<unsigned long>(environment));
    }
    return rule.fallback;
}

std::string endpoint(const EndpointRule& rule) {
    const std::int64_t serving = servingEnvironment(rule, IMEnvironment::currentEnvironment());
    return serviceSetting(serving, rule.key).asString() + rule.path;
}

const std::vector<std::int64_t> kMain = {1, 2, 5, 8, 9, 10, 16};

}  // namespace

std::int64_t IMEnvironment::currentEnvironment() { return WFMComponentBase::getEnvironmnent(); }

std::shared_ptr<IMURL> IMEnvironment::imsHost() {
    static const EndpointRule rule{"ims", "", kMain, {}, kProduction, FallbackLog::Warning};
    const plat::Value server = serviceSetting(servingEnvironment(rule, currentEnvironment()), rule.key);
    const std::int64_t port = server.asDictionary().get("port").asInt();
    return IMURL::urlWithHost(server.asDictionary().get("host").asString(),
                              static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535)));
}

std::string IMEnvironment::myFiendsHost() {
    static const EndpointRule rule{"friend", "/v0.1", kMain, {}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::myGroupHost() {
    static const EndpointRule rule{"group", "/v0.2", kMain, {}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::imCoreToolHost() {
    static const EndpointRule rule{"core_tool", "/v0.2/api", kMain, {}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::myOfficialAccountsHost() {
    static const EndpointRule rule{"official_accounts", "/v1.8", {1, 2, 5, 6, 8, 9, 10, 16}, {}, kProduction,
                                   FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::imAgentHost() {
    static const EndpointRule rule{"agent", "/v0.2/api", kMain, {}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::imToolHost() {
    static const EndpointRule rule{"tool", "/v0.1", {1, 2, 5, 8, 10, 16}, {}, kDevelopment, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::imQRCodeServiceHost() {
    static const EndpointRule rule{"qrcode", "/v2.0", {1, 2, 5, 6, 9}, {8, 10}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::uccenterHost() {
    static const EndpointRule rule{"uccenter", "/v0.93", {1, 2, 5, 6}, {8, 10}, kProduction, FallbackLog::Warning};
    return endpoint(rule);
}

std::string IMEnvironment::roamingMessageHost() {
    static const EndpointRule rule{"roaming", "", {5, 8, 10, 16}, {}, kProduction, FallbackLog::RoamingError};
    return endpoint(rule);
}

std::string IMEnvironment::imAgentServiceHost() {
    if (auto name = LREnvironment::agentAvatarServiceName(currentEnvironment())) return *name;
    IMLogWarn("无此环境配置, %lu", static_cast<unsigned long>(currentEnvironment()));
    return *LREnvironment::agentAvatarServiceName(8);
}

std::string IMEnvironment::imGroupContentServiceHost() {
    switch (currentEnvironment()) {
        case 1: return "dev_content_im_group_file";
        case 2: return "qa_content_im_group_file";
        case 5: return "preproduction_content_im_group_f";
        case 6: return "pressure_content_im_group_file";
        case 8:
        case 9:
        case 10: return "im_group_file";
        case 16: return "im_group";
        default:
            IMLogWarn("无此环境配置, %lu", static_cast<unsigned long>(currentEnvironment()));
            return "im_group_file";
    }
}
