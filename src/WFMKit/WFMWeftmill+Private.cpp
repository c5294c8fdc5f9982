#include "WFMKit/WFMWeftmill+Private.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMConfigSharedReaders.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"

namespace {
// Bits of the accepted environment numbers 1, 2, 5, 6, 7, 8, 9, 10 and 16.
constexpr std::uint32_t kAcceptedEnvironments = 0x107e6;
}  // namespace

std::shared_ptr<WFMConfigAppBean> WFMWeftmillPrivate::packageConfig() {
    return WFMConfigManager::sharedManager()->getAppConfigBean();
}

std::int64_t WFMWeftmillPrivate::getEnvironmnent() {
    return WFMConfigSharedReaders::environment([] {
        const auto bean = packageConfig();
        const std::int64_t env = bean ? bean->getPropertyWithKey("env")->toInteger() : 0;
        if (env >= 0 && env <= 16 && (kAcceptedEnvironments >> env) & 1u) {
            return env;
        }
        MUPLogError("环境变量配置有误，请检查weft_mill/app/config.json文件");
        return kDefaultEnvironment;
    });
}

std::shared_ptr<WFMPageWrapper> WFMWeftmillPrivate::getLaunchPage(const PageGetter& getPage) {
    const auto bean = packageConfig();
    const auto launcher = bean ? bean->getPropertyWithKey("launcher")->toString() : std::nullopt;
    const auto page = WFMPageUri::initWithURL(launcher.value_or(""));
    auto wrapper = getPage ? getPage(page) : nullptr;
    if (!wrapper) {
        MUPLogError("无法找到启动页面，请检查weft_mill/app/config.json文件下【launcher】节点配置");
    }
    return wrapper;
}
