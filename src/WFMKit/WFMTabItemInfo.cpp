#include "WFMKit/WFMTabItemInfo.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMPageUri.h"

namespace {

std::optional<std::string> textOf(const plat::Dictionary& json, std::string_view key) {
    const auto* text = json.get(key).getString();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// `base` with the entries of `winning` written over it.
plat::Dictionary merged(plat::Dictionary base, const plat::Dictionary& winning) {
    for (const auto& [key, value] : winning) {
        base.set(key, value);
    }
    return base;
}

}  // namespace

bool WFMTabItemInfo::stickFromJSON(const plat::Value& value) {
    if (const auto* text = value.getString()) {
        return !mup_stringIsEmpty(value) && *text != "false";
    }
    return value.asBool();
}

std::shared_ptr<WFMTabItemInfo> WFMTabItemInfo::modelOfJSONDictionary(const plat::Dictionary& json) {
    auto item = make();
    item->showName_ = textOf(json, "text");
    item->normalIconPath_ = textOf(json, "image");
    item->hightlightIconPath_ = textOf(json, "image_selected");
    item->setPage(textOf(json, "page"));
    if (const auto* param = json.get("param").getDictionary()) {
        item->setParameters(*param);
    }
    item->stick_ = stickFromJSON(json.get("_stick"));
    return item;
}

plat::Dictionary WFMTabItemInfo::JSONDictionary() const {
    plat::Dictionary json;
    const auto put = [&json](const char* key, const std::optional<std::string>& text) {
        if (text) json.set(key, *text);
    };
    put("text", showName_);
    put("image", normalIconPath_);
    put("image_selected", hightlightIconPath_);
    put("page", page_);
    if (parameters_) json.set("param", *parameters_);
    json.set("_stick", stick_);
    return json;
}

plat::Dictionary WFMTabItemInfo::dictionaryValue() const {
    plat::Dictionary values;
    const auto put = [&values](const char* key, const std::optional<std::string>& text) {
        values.set(key, text ? plat::Value(*text) : plat::Value::null());
    };
    put("showName", showName_);
    put("normalIconPath", normalIconPath_);
    put("hightlightIconPath", hightlightIconPath_);
    put("page", page_);
    values.set("parameters", parameters_ ? plat::Value(*parameters_) : plat::Value::null());
    values.set("stick", stick_);
    values.set("isNew", isNew_);
    return values;
}

void WFMTabItemInfo::setPage(std::optional<std::string> page) {
    if (page == page_ && currentURL_) {
        return;
    }
    page_ = std::move(page);
    currentURL_ = page_ ? WFMPageUri::initWithURL(*page_) : nullptr;
    if (currentURL_ && parameters_ && parameters_->size() > 0 && currentURL_->getParam()) {
        currentURL_->setParam(merged(*parameters_, *currentURL_->getParam()));
    }
}

void WFMTabItemInfo::setParameters(std::optional<plat::Dictionary> parameters) {
    parameters_ = std::move(parameters);
    if (currentURL_ && currentURL_->getParam()) {
        currentURL_->setParam(merged(parameters_.value_or(plat::Dictionary()), *currentURL_->getParam()));
    }
}
