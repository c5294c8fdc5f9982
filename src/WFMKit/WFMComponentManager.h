#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "WFMKit/WFMConfigPropertyAccess.h"
#include "WFMKit/WFMEventInfo.h"
#include "WFMKit/WFMResourceProtocol.h"
#include "plat/DispatchQueue.h"
#include "plat/Object.h"
#include "plat/OperationQueue.h"

class WFMWeftmillConfig;

// The "cmp" protocol handler: owns one instance of every component for the
// life of the process, runs their start-up lifecycle, opens their pages and
// is the event bus between them.
//
// Events: a handler list per event name; handlers registered as synchronous
// are appended, the others put in front. triggerEvent and triggerEventSync
// run the synchronous handlers in turn on the calling thread and hand the
// others to the serial queue "wfm.event.queue"; triggerEventAsync runs every
// handler on the calling thread. Names beginning with "application" call the
// application-delegate operation of that name on every component;
// "KEY_ADAPTER_LONIN_EVENT", "KEY_ADAPTER_LONIN_OUT_EVENT" and
// "KEY_NETWORK_CHANGE_EVENT" are broadcast to every component's logInEvent /
// logOutEvent / onNetworkChange. Registered handlers of those names are never
// called.
//
// The demonstration component "com.qj.tidewell.weftmill.demo.main_component"
// can be fetched, opened and sent registered events, but every pass over the
// registry (lifecycle, configuration reset, application events, broadcasts)
// skips it.
//
// Thread safety: the component registry and the handler lists are guarded
// by one lock; every pass and every delivery works on a copy taken under it,
// so handlers may register handlers and trigger events, on any thread.
class WFMComponentManager : public plat::Object, public WFMResourceProtocol {
public:
    static constexpr const char* kDemoComponentId = "com.qj.tidewell.weftmill.demo.main_component";
    static constexpr const char* kEventQueueLabel = "wfm.event.queue";
    static constexpr int kInitializeQueueWidth = 4;

    static constexpr const char* kLoginEvent = "KEY_ADAPTER_LONIN_EVENT";
    static constexpr const char* kLogoutEvent = "KEY_ADAPTER_LONIN_OUT_EVENT";
    static constexpr const char* kNetworkChangeEvent = "KEY_NETWORK_CHANGE_EVENT";
    static constexpr const char* kNetworkChangeParam = "KEY_NETWORK_CHANGE_PARAM";
    static constexpr const char* kApplicationArgumentsKey = "application";

    static std::shared_ptr<WFMComponentManager> initWithConfig(std::shared_ptr<WFMWeftmillConfig> config);

    // WFMResourceProtocol
    // False, storing nothing, for a null component, a blank id or an id taken.
    bool registerComponent(const std::shared_ptr<WFMComponentBase>& component, const std::string& key) override;
    bool haveRegister(const std::string& key) override;
    void triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param) override;
    void triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                           const plat::Dictionary& param) override;
    plat::Value triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                 const plat::Dictionary& param) override;
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName) override;
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName, bool isSyn) override;
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) override;
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                WFMPageResultCallback result) override;
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) override;
    // The initialisation passes: every component's beforeInitByAsync queued on
    // the start-up queue; then on this thread, per component, setJson,
    // setProperties, setId and onInit, timed as "【<id>】onInit".
    void initialize(const WFMComponentEntries& entries) override;
    // The configured handlers, then afterInit on this thread per component
    // (timed "【<id>】afterInit"), then afterInitByAsync queued.
    void afterBuild(const WFMComponentEntries& entries) override;

    std::shared_ptr<WFMComponentBase> getComponent(std::string_view componentId) const;
    // Every registered component but the demonstration one gets the json and
    // properties of its entry again (none when the entry is gone).
    void resetConfig(const WFMComponentEntries& entries);

    // The handler list of an event, in calling order (a copy).
    std::vector<std::shared_ptr<WFMEventInfo>> eventInfos(std::string_view eventName) const;
    const std::shared_ptr<plat::DispatchQueue>& dispatchQueue() const { return dispatchQueue_; }
    const std::shared_ptr<plat::OperationQueue>& initializeQueue() const { return initializeQueue_; }
    const std::shared_ptr<WFMWeftmillConfig>& configuration() const { return configuration_; }

    // The entry's original properties (a new copy) / property accessors of
    // the first entry whose id is `componentId`; none when there is none.
    static std::optional<WFMConfigPropertyDictionary> getParam(std::string_view componentId,
                                                               const WFMComponentEntries& entries);
    static std::optional<WFMConfigPropertyDictionary> getPorpertiesWithKey(std::string_view componentId,
                                                                           const WFMComponentEntries& entries);

private:
    using Registry = std::map<std::string, std::shared_ptr<WFMComponentBase>, std::less<>>;

    explicit WFMComponentManager(std::shared_ptr<WFMWeftmillConfig> config);

    void autoRegisterEvent(const WFMComponentEntries& entries);
    plat::Value distributionEvent(const plat::Value& caller, const std::string& eventName,
                                  const plat::Dictionary& param, bool handOff);
    static plat::Value sendEvent(const std::shared_ptr<WFMComponentBase>& component, const std::string& methodName,
                                 const plat::Dictionary& param, const std::string& eventName,
                                 const plat::Value& caller);
    plat::Value applicationEventDealWith(const std::string& eventName, const plat::Dictionary& param);
    // True when the name is one of the three broadcasts (then delivered).
    bool defaultEventDealWith(const std::string& eventName, const plat::Dictionary& param);
    // The registry without the demonstration component, as a copy.
    std::vector<std::pair<std::string, std::shared_ptr<WFMComponentBase>>> lifecycleSnapshot() const;

    const std::shared_ptr<WFMWeftmillConfig> configuration_;
    const std::shared_ptr<plat::DispatchQueue> dispatchQueue_;
    const std::shared_ptr<plat::OperationQueue> initializeQueue_;

    mutable std::mutex mutex_;
    Registry components_;
    std::map<std::string, std::vector<std::shared_ptr<WFMEventInfo>>, std::less<>> events_;
    std::atomic<bool> loggedInOnce_{false};
};
