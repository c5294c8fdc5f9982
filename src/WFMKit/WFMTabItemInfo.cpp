#include "WFMKit/WFMTabItemInfo.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMPageUri.h"
#include "plat/ClassRegistry.h"
#include "plat/ValueTransformer.h"

namespace {

std::optional<std::string> textValue(const plat::Value& value) {
    const auto* text = value.getString();
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

plat::Value optionalText(const std::optional<std::string>& text) { return text ? plat::Value(*text) : plat::Value(); }

// "param": a dictionary passes unchanged, anything else becomes nothing.
class ParamTransformer : public plat::ValueTransformer {
public:
    plat::Result<plat::Value> transformedValue(const plat::Value& json) const override {
        return json.getDictionary() ? json : plat::Value();
    }
    plat::Result<plat::Value> reverseTransformedValue(const plat::Value& value) const override {
        return transformedValue(value);
    }
};

// "_stick": the sticky rule, as a boolean number.
class StickTransformer : public plat::ValueTransformer {
public:
    plat::Result<plat::Value> transformedValue(const plat::Value& json) const override {
        return plat::Value(WFMTabItemInfo::stickFromJSON(json));
    }
    plat::Result<plat::Value> reverseTransformedValue(const plat::Value& value) const override {
        return transformedValue(value);
    }
};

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

void WFMTabItemInfo::registerModel() {
    plat::ModelMapper::registerBaseClass();
    plat::ClassRegistry::shared()
        .define<WFMTabItemInfo>(kClassName, "Model")
        .property(
            "showName", [](const WFMTabItemInfo& item) { return optionalText(item.showName_); },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.showName_ = textValue(value); })
        .property(
            "normalIconPath", [](const WFMTabItemInfo& item) { return optionalText(item.normalIconPath_); },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.normalIconPath_ = textValue(value); })
        .property(
            "hightlightIconPath", [](const WFMTabItemInfo& item) { return optionalText(item.hightlightIconPath_); },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.hightlightIconPath_ = textValue(value); })
        .property(
            "page", [](const WFMTabItemInfo& item) { return optionalText(item.page_); },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.setPage(textValue(value)); })
        .property(
            "parameters",
            [](const WFMTabItemInfo& item) {
                return item.parameters_ ? plat::Value(*item.parameters_) : plat::Value();
            },
            [](WFMTabItemInfo& item, const plat::Value& value) {
                const auto* dictionary = value.getDictionary();
                item.setParameters(dictionary ? std::optional<plat::Dictionary>(*dictionary) : std::nullopt);
            })
        .property(
            "stick", [](const WFMTabItemInfo& item) { return item.stick_; },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.stick_ = value.asBool(); })
        .property(
            "isNew", [](const WFMTabItemInfo& item) { return item.isNew_; },
            [](WFMTabItemInfo& item, const plat::Value& value) { item.isNew_ = value.asBool(); });
    plat::ModelMapper::registerPropertyTable(kClassName,
                                             {
                                                 {"showName", "text"},
                                                 {"normalIconPath", "image"},
                                                 {"hightlightIconPath", "image_selected"},
                                                 {"page", "page"},
                                                 {"parameters", "param", std::make_shared<ParamTransformer>()},
                                                 {"stick", "_stick", std::make_shared<StickTransformer>()},
                                             });
}

std::shared_ptr<WFMTabItemInfo> WFMTabItemInfo::modelOfJSONDictionary(const plat::Dictionary& json) {
    plat::Error error;
    return std::dynamic_pointer_cast<WFMTabItemInfo>(
        plat::ModelMapper::modelOfClass(kClassName, plat::Value(json), &error));
}

plat::Dictionary WFMTabItemInfo::JSONDictionary() const {
    plat::Error error;
    const plat::Value json = plat::ModelMapper::JSONDictionaryFromModel(*this, &error);
    return json.getDictionary() ? *json.getDictionary() : plat::Dictionary();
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
