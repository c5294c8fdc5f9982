#include "MUPFoundation/UIView+Tag.h"

namespace {
constexpr const char* kTagKey = "UIView.tagString";
}

std::optional<std::string> tagString(const plat::View& view) {
    const plat::Value value = view.attachment(kTagKey);
    if (const auto* text = value.getString()) return *text;
    return std::nullopt;
}

void setTagString(plat::View& view, const std::optional<std::string>& tag) {
    view.setAttachment(kTagKey, tag ? plat::Value(*tag) : plat::Value());
}

std::shared_ptr<plat::View> viewWithTagString(const plat::View& view, const std::optional<std::string>& tag) {
    if (!tag) return nullptr;
    for (const auto& subview : view.subviews()) {
        if (tagString(*subview) == tag) return subview;
    }
    return nullptr;
}
