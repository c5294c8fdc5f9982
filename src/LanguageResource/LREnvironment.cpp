#include "LanguageResource/LREnvironment.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMComponentBase.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

namespace {

constexpr std::int64_t kReleaseEnvironment = 8;

plat::Dictionary agentBases() {
    const auto path =
        plat::nestedBundleOfMainBundle(LREnvironment::kBundleName)->pathForResource(LREnvironment::kFileName, "json");
    if (!path) return {};
    auto text = plat::FileManager::readTextFile(*path);
    if (!text.ok()) return {};
    auto parsed = plat::Json::parse(*text);
    if (!parsed || !parsed->isDictionary()) return {};
    const plat::Value& agent = parsed->asDictionary().get("agent");
    return agent.isDictionary() ? agent.asDictionary() : plat::Dictionary{};
}

void warnUnknown(std::int64_t environment) {
    MUPLogWarn("[lr.qj] 无此环境配置, %lu", static_cast<unsigned long>(environment));
}

}  // namespace

std::string LREnvironment::agentHost() { return agentHost(WFMComponentBase::getEnvironmnent()); }

std::string LREnvironment::agentHost(std::int64_t environment) {
    const plat::Dictionary bases = agentBases();
    const plat::Value* base = bases.find(std::to_string(environment));
    if (!base || !base->isString()) {
        warnUnknown(environment);
        base = bases.find(std::to_string(kReleaseEnvironment));
    }
    return (base && base->isString() ? base->asString() : std::string()) + "/v0.2/api";
}

std::string LREnvironment::agentServiceHost() { return agentServiceHost(WFMComponentBase::getEnvironmnent()); }

std::optional<std::string> LREnvironment::agentAvatarServiceName(std::int64_t environment) {
    switch (environment) {
        case 1: return "preproduction_content_dev_avatar";
        case 2: return "preproduction_content_tes_avatar";
        case 5: return "preproduction_content_avatar";
        case 10: return "im_agent_avatar";
        case 16: return "im_agent";
        case 8:
        case 9: return "product_content_im_agent_avata";
        default: return std::nullopt;
    }
}

std::string LREnvironment::agentServiceHost(std::int64_t environment) {
    if (auto name = agentAvatarServiceName(environment)) return *name;
    warnUnknown(environment);
    return *agentAvatarServiceName(kReleaseEnvironment);
}
