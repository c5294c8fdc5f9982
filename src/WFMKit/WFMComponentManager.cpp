#include "WFMKit/WFMComponentManager.h"

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "WFMKit/WFMApplicationDelegate.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMComponentEntry.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMProtocolUtils.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMWeftmillConfig.h"
#include "plat/Format.h"
#include "plat/Operation.h"

namespace {

bool isBlank(std::string_view text) { return mup_stringIsEmpty(plat::Value(text)); }

// The first entry whose id is `componentId`.
std::shared_ptr<WFMComponentEntry> entryWithId(std::string_view componentId, const WFMComponentEntries& entries) {
    for (const auto& entry : entries) {
        if (!entry || !entry->nameSpace() || !entry->name()) {
            continue;
        }
        if (WFMProtocolUtils::getComId(*entry->nameSpace(), *entry->name()) == componentId) {
            return entry;
        }
    }
    return nullptr;
}

}  // namespace

WFMComponentManager::WFMComponentManager(std::shared_ptr<WFMWeftmillConfig> config)
    : configuration_(std::move(config)),
      dispatchQueue_(plat::DispatchQueue::makeSerial(kEventQueueLabel)),
      initializeQueue_(plat::OperationQueue::make("WFMComponentManager.initializeQueue")) {
    initializeQueue_->setMaxConcurrentOperationCount(kInitializeQueueWidth);
}

std::shared_ptr<WFMComponentManager> WFMComponentManager::initWithConfig(std::shared_ptr<WFMWeftmillConfig> config) {
    return std::shared_ptr<WFMComponentManager>(new WFMComponentManager(std::move(config)));
}

// ---- Registry --------------------------------------------------------------------

bool WFMComponentManager::registerComponent(const std::shared_ptr<WFMComponentBase>& component,
                                            const std::string& key) {
    if (!component || isBlank(key)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    return components_.emplace(key, component).second;
}

bool WFMComponentManager::haveRegister(const std::string& key) { return getComponent(key) != nullptr; }

std::shared_ptr<WFMComponentBase> WFMComponentManager::getComponent(std::string_view componentId) const {
    std::lock_guard lock(mutex_);
    const auto found = components_.find(componentId);
    return found == components_.end() ? nullptr : found->second;
}

std::vector<std::pair<std::string, std::shared_ptr<WFMComponentBase>>> WFMComponentManager::lifecycleSnapshot() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::shared_ptr<WFMComponentBase>>> snapshot;
    for (const auto& [id, component] : components_) {
        if (id != kDemoComponentId) {
            snapshot.emplace_back(id, component);
        }
    }
    return snapshot;
}

std::optional<WFMConfigPropertyDictionary> WFMComponentManager::getParam(std::string_view componentId,
                                                                         const WFMComponentEntries& entries) {
    const auto entry = entryWithId(componentId, entries);
    return entry ? entry->originProperties() : std::nullopt;
}

std::optional<WFMConfigPropertyDictionary> WFMComponentManager::getPorpertiesWithKey(
    std::string_view componentId, const WFMComponentEntries& entries) {
    const auto entry = entryWithId(componentId, entries);
    return entry ? entry->properti() : std::nullopt;
}

// ---- Lifecycle -------------------------------------------------------------------

void WFMComponentManager::initialize(const WFMComponentEntries& entries) {
    const auto snapshot = lifecycleSnapshot();
    for (const auto& [id, component] : snapshot) {
        // A structured binding is captured through a copy of its own.
        initializeQueue_->addOperation(
            plat::BlockOperation::make([component = component] { component->beforeInitByAsync(); }));
    }
    for (const auto& [id, component] : snapshot) {
        const std::string tag = plat::format("【%@】onInit", id);
        wfm_startTag(tag);
        component->setJson(getParam(id, entries));
        component->setProperties(getPorpertiesWithKey(id, entries));
        component->setId(id);
        component->onInit();
        wfm_stopAndRecordTag(tag);
    }
}

void WFMComponentManager::afterBuild(const WFMComponentEntries& entries) {
    autoRegisterEvent(entries);
    const auto snapshot = lifecycleSnapshot();
    for (const auto& [id, component] : snapshot) {
        const std::string tag = plat::format("【%@】afterInit", id);
        wfm_startTag(tag);
        component->afterInit();
        wfm_stopAndRecordTag(tag);
    }
    for (const auto& [id, component] : snapshot) {
        // A structured binding is captured through a copy of its own.
        initializeQueue_->addOperation(
            plat::BlockOperation::make([component = component] { component->afterInitByAsync(); }));
    }
}

void WFMComponentManager::resetConfig(const WFMComponentEntries& entries) {
    for (const auto& [id, component] : lifecycleSnapshot()) {
        component->setJson(getParam(id, entries));
        component->setProperties(getPorpertiesWithKey(id, entries));
    }
}

// ---- Pages -----------------------------------------------------------------------

void WFMComponentManager::goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) {
    const auto plugin = uri ? uri->getPlugin() : std::nullopt;
    if (const auto component = plugin ? getComponent(*plugin) : nullptr) {
        component->goPage(context, uri);
    }
}

void WFMComponentManager::goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                                 WFMPageResultCallback result) {
    const auto plugin = uri ? uri->getPlugin() : std::nullopt;
    if (const auto component = plugin ? getComponent(*plugin) : nullptr) {
        component->goPage(context, uri, std::move(result));
    }
}

std::shared_ptr<WFMPageWrapper> WFMComponentManager::getPage(const std::shared_ptr<WFMPageUri>& uri) {
    const auto plugin = uri ? uri->getPlugin() : std::nullopt;
    const auto component = plugin ? getComponent(*plugin) : nullptr;
    return component ? component->getPage(uri) : nullptr;
}

// ---- Handler registration ----------------------------------------------------------

void WFMComponentManager::registerEvent(const std::string& eventName, const std::string& componentId,
                                        const std::string& responseMethodName) {
    registerEvent(eventName, componentId, responseMethodName, true);
}

void WFMComponentManager::registerEvent(const std::string& eventName, const std::string& componentId,
                                        const std::string& responseMethodName, bool isSyn) {
    if (isBlank(eventName) || isBlank(componentId) || isBlank(responseMethodName)) {
        return;
    }
    auto info = WFMEventInfo::initWithComId(componentId, responseMethodName, isSyn);
    std::lock_guard lock(mutex_);
    auto& list = events_[eventName];
    if (isSyn) {
        list.push_back(std::move(info));
    } else {
        list.insert(list.begin(), std::move(info));
    }
}

void WFMComponentManager::autoRegisterEvent(const WFMComponentEntries& entries) {
    for (const auto& entry : entries) {
        if (!entry) {
            continue;
        }
        for (const auto& handler : entry->handlerEventInfos()) {
            if (!handler) {
                continue;
            }
            registerEvent(handler->wantReristerEventName().value_or(""), handler->wantReristerId().value_or(""),
                          handler->handlerEventDealWithMethod().value_or(""), handler->isSyncRegister());
        }
    }
}

std::vector<std::shared_ptr<WFMEventInfo>> WFMComponentManager::eventInfos(std::string_view eventName) const {
    std::lock_guard lock(mutex_);
    const auto found = events_.find(eventName);
    return found == events_.end() ? std::vector<std::shared_ptr<WFMEventInfo>>() : found->second;
}

// ---- Distribution ------------------------------------------------------------------

void WFMComponentManager::triggerEvent(const plat::Value& caller, const std::string& eventName,
                                       const plat::Dictionary& param) {
    distributionEvent(caller, eventName, param, true);
}

void WFMComponentManager::triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                                            const plat::Dictionary& param) {
    distributionEvent(caller, eventName, param, false);
}

plat::Value WFMComponentManager::triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                                  const plat::Dictionary& param) {
    return distributionEvent(caller, eventName, param, true);
}

plat::Value WFMComponentManager::distributionEvent(const plat::Value& caller, const std::string& eventName,
                                                   const plat::Dictionary& param, bool handOff) {
    if (eventName.starts_with("application")) {
        return applicationEventDealWith(eventName, param);
    }
    if (defaultEventDealWith(eventName, param)) {
        return {};
    }
    plat::Array results;
    for (const auto& info : eventInfos(eventName)) {
        auto component = getComponent(info->comId());
        if (!component) {
            continue;
        }
        if (handOff && !info->isSyn()) {
            dispatchQueue_->async([weak = weakSelf<WFMComponentManager>(), component = std::move(component), info,
                                   param, eventName, caller] {
                if (weak.lock()) {
                    sendEvent(component, info->responseMethodName(), param, eventName, caller);
                }
            });
            continue;
        }
        plat::Value result = sendEvent(component, info->responseMethodName(), param, eventName, caller);
        if (!result.isNil()) {
            results.push_back(std::move(result));
        }
    }
    return results.empty() ? plat::Value() : plat::Value(std::move(results));
}

plat::Value WFMComponentManager::sendEvent(const std::shared_ptr<WFMComponentBase>& component,
                                           const std::string& methodName, const plat::Dictionary& param,
                                           const std::string& eventName, const plat::Value& caller) {
    return component->receiveEvent(caller, eventName, methodName, param);
}

plat::Value WFMComponentManager::applicationEventDealWith(const std::string& eventName, const plat::Dictionary& param) {
    const plat::Value& list = param.get(kApplicationArgumentsKey);
    const plat::Array arguments = list.getArray() ? *list.getArray() : plat::Array();
    plat::Array results;
    for (const auto& [id, component] : lifecycleSnapshot()) {
        if (const auto answer = WFMApplicationDelegate::perform(*component, eventName, arguments)) {
            results.emplace_back(*answer);
        }
    }
    return plat::Value(std::move(results));
}

bool WFMComponentManager::defaultEventDealWith(const std::string& eventName, const plat::Dictionary& param) {
    if (eventName == kLoginEvent) {
        const bool firstSignIn = !loggedInOnce_.exchange(true);
        if (firstSignIn) {
            wfm_startTag("/loginevent");
        }
        for (const auto& [id, component] : lifecycleSnapshot()) {
            const std::string tag = plat::format("【%@】logInEvent", id);
            if (firstSignIn) {
                wfm_startTag(tag);
            }
            component->logInEvent(param);
            component->loginInEvent(param);
            if (firstSignIn) {
                wfm_stopAndRecordTag(tag);
            }
        }
        if (firstSignIn) {
            wfm_stopAndRecordTag("/loginevent");
        }
        return true;
    }
    if (eventName == kLogoutEvent) {
        for (const auto& [id, component] : lifecycleSnapshot()) {
            component->logOutEvent(param);
            component->loginOutEvent(param);
        }
        return true;
    }
    if (eventName == kNetworkChangeEvent) {
        for (const auto& [id, component] : lifecycleSnapshot()) {
            component->onNetworkChange(param);
        }
        return true;
    }
    return false;
}
