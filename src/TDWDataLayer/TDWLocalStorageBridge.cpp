#include "TDWDataLayer/TDWLocalStorageBridge.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWBridgeAnswers.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWKeyValueStore.h"
#include "plat/Json.h"

std::shared_ptr<TDWLocalStorageBridge> TDWLocalStorageBridge::init() {
    return std::make_shared<TDWLocalStorageBridge>();
}

TDWLocalStorageBridge::TDWLocalStorageBridge() {
    exportSynchronous("getItem",
                      [this](const auto& context, const plat::Value& param) { return getItem(context, param); });
    exportSynchronous("setItem",
                      [this](const auto& context, const plat::Value& param) { return setItem(context, param); });
    exportSynchronous("removeItem",
                      [this](const auto& context, const plat::Value& param) { return removeItem(context, param); });
}

TDWLocalStorageBridge::Slot TDWLocalStorageBridge::slotFor(const std::shared_ptr<TDWNativeContextProtocol>& context,
                                                           const plat::Value& param) const {
    if (!isTrustedCall(context)) {
        return {{}, tdw_bridgeFailure(context, TDWBridgeUntrustedMessage, TDWBridgeUntrustedSuggestion)};
    }
    const std::string* component = context->getContextObjectWithKey("component_id").getString();
    const std::string* key = param["key"].getString();
    if (!component || component->empty() || !key || key->empty() || key->size() > kMaxKeyBytes) {
        return {{}, tdw_bridgeFailure(context, TDWBridgeInvalidParamMessage, "give \"key\" as a text")};
    }
    plat::Value parts = plat::Value::array({TDWEnvironment::currentMemberKey(), *component, *key});
    return {plat::Json::write(parts).valueOr(std::string()), plat::Value()};
}

plat::Value TDWLocalStorageBridge::getItem(const std::shared_ptr<TDWNativeContextProtocol>& context,
                                           const plat::Value& param) {
    Slot slot = slotFor(context, param);
    if (slot.storeId.empty()) return slot.refusal;
    auto value = TDWKeyValueStore::sharedStore().getStringById(slot.storeId, kTableName);
    if (!value) {
        MUPLogError("local storage read failed: %@", value.error().localizedDescription());
        return tdw_bridgeFailure(context, value.error().localizedDescription(), "try again");
    }
    plat::Value text = *value ? plat::Value(**value) : plat::Value::null();
    return context->handleSuccessResult(plat::Value::dictionary({{"value", text}}));
}

plat::Value TDWLocalStorageBridge::setItem(const std::shared_ptr<TDWNativeContextProtocol>& context,
                                           const plat::Value& param) {
    Slot slot = slotFor(context, param);
    if (slot.storeId.empty()) return slot.refusal;
    const std::string* text = param["value"].getString();
    if (!text || text->size() > kMaxValueBytes) {
        return tdw_bridgeFailure(context, TDWBridgeInvalidParamMessage, "give \"value\" as a text");
    }
    if (auto stored = TDWKeyValueStore::sharedStore().putString(*text, slot.storeId, kTableName); !stored) {
        MUPLogError("local storage write failed: %@", stored.error().localizedDescription());
        return tdw_bridgeFailure(context, stored.error().localizedDescription(), "try again");
    }
    return context->handleSuccessResult(plat::Value(plat::Dictionary{}));
}

plat::Value TDWLocalStorageBridge::removeItem(const std::shared_ptr<TDWNativeContextProtocol>& context,
                                              const plat::Value& param) {
    Slot slot = slotFor(context, param);
    if (slot.storeId.empty()) return slot.refusal;
    if (auto removed = TDWKeyValueStore::sharedStore().deleteObjectById(slot.storeId, kTableName); !removed) {
        MUPLogError("local storage removal failed: %@", removed.error().localizedDescription());
        return tdw_bridgeFailure(context, removed.error().localizedDescription(), "try again");
    }
    return context->handleSuccessResult(plat::Value(plat::Dictionary{}));
}
