#include "WFMKit/UIViewController+WFMKitHelper.h"

#include <memory>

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
