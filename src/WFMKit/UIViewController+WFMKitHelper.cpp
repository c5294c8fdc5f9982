#include "WFMKit/UIViewController+WFMKitHelper.h"

#include <mutex>

#include <memory>

#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMSkin.h"
#include "plat/ViewController.h"

namespace {
constexpr const char* kPageUrlKey = "WFMKitHelper.pageUrl";
constexpr const char* kGoPageCallBackKey = "WFMKitHelper.goPageCallBack";
}  // namespace

std::optional<std::string> wfm_pageUrl(const plat::Object& screen) {
    const plat::Value value = screen.attachment(kPageUrlKey);
    if (const auto* text = value.getString()) {
        return *text;
    }
    return std::nullopt;
}

void wfm_setPageUrl(plat::Object& screen, std::optional<std::string> pageUrl) {
    screen.setAttachment(kPageUrlKey, pageUrl ? plat::Value(std::move(*pageUrl)) : plat::Value());
}

WFMPageResultCallback wfm_goPageCallBack(const plat::Object& screen) {
    const auto stored = screen.attachment<WFMPageResultCallback>(kGoPageCallBackKey);
    return stored ? *stored : WFMPageResultCallback();
}

void wfm_setGoPageCallBack(plat::Object& screen, WFMPageResultCallback callback) {
    screen.setAttachment(kGoPageCallBackKey,
                         callback ? std::make_shared<WFMPageResultCallback>(std::move(callback)) : nullptr);
}

namespace {
constexpr const char* kStatusBarStyleFromSkinKey = "WFMKitHelper.enableStatusBarStyleFromSkin";
}  // namespace

bool wfm_enableStatusBarStyleFromSkin(const plat::Object& screen) {
    return screen.attachment(kStatusBarStyleFromSkinKey).asBool();
}

void wfm_setEnableStatusBarStyleFromSkin(plat::Object& screen, bool enable) {
    // A marked screen takes the skin's style wherever it shows (pushed,
    // presented or inside any container): the platform asks this rule.
    static std::once_flag installed;
    std::call_once(installed, [] {
        plat::ViewController::setStatusBarStyleResolver(
            [](const plat::ViewController& vc) -> std::optional<plat::StatusBarStyle> {
                if (!wfm_enableStatusBarStyleFromSkin(vc)) return std::nullopt;
                return static_cast<plat::StatusBarStyle>(WFMSkin::statusBarStyle());
            });
    });
    screen.setAttachment(kStatusBarStyleFromSkinKey, plat::Value(enable));
}

plat::StatusBarStyle wfm_preferredStatusBarStyle(const plat::ViewController& screen) {
    if (wfm_enableStatusBarStyleFromSkin(screen)) {
        return static_cast<plat::StatusBarStyle>(WFMSkin::statusBarStyle());
    }
    return screen.preferredStatusBarStyle();
}

std::shared_ptr<WFMConfigBean> wfm_getConfigBean(const plat::Object& screen) {
    const auto pageUrl = wfm_pageUrl(screen);
    if (!pageUrl || pageUrl->empty()) {
        return nullptr;
    }
    const auto uri = WFMPageUri::pageURIWithURL(*pageUrl);
    const auto withoutParameters = uri ? uri->getUrlWithoutParameters() : std::nullopt;
    return withoutParameters ? WFMConfigManager::sharedManager()->getPagesConfigBeanWithConfigId(*withoutParameters)
                             : nullptr;
}
