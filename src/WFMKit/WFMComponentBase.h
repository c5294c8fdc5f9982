#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "WFMKit/WFMApplicationDelegate.h"
#include "WFMKit/WFMConfigPropertyAccess.h"
#include "WFMKit/WFMResourceProtocol.h"
#include "WFMKit/WFMSandbox.h"
#include "plat/ClassRegistry.h"
#include "plat/Color.h"
#include "plat/Object.h"
#include "plat/Value.h"

namespace plat {
class Image;
}
class WFMConfigBean;
class WFMConfigServiceBean;
class WFMPageUri;
class WFMPageWrapper;

// The base of every component: its identity and configuration, the
// lifecycle operations it overrides, the hooks for its pages and events,
// typed access to its properties, its skin and strings, and its data
// directories.
//
// A component class is registered with the class registry under the entry
// class name that "announce.json" gives it (superclass "WFMComponentBase"),
// so the factory can make it by name. Its event handlers are methods of that
// registration, named "receive_<event>:param:", taking (caller, parameter
// dictionary) and answering a value or Nil; wfm_eventHandler() adapts a
// member function:
//
//   plat::ClassRegistry::shared().define<MyComponent>("MyComponent", "WFMComponentBase")
//       .method("receive_my_event:param:", wfm_eventHandler(&MyComponent::onMyEvent));
//
// Lifecycle (run by the component manager): beforeInitByAsync (start-up
// queue), then on the main thread setJson, setProperties, setId, onInit;
// later afterInit (main thread) and afterInitByAsync (start-up queue).
//
// Thread safety: the configuration (json, properties, id) is guarded by a
// lock, so handlers may read it on any thread while a language change
// replaces it. Subclasses protect their own state touched from the
// asynchronous hooks and handlers.
class WFMComponentBase : public plat::Object, public WFMApplicationDelegate, public WFMSandBoxDelegate {
public:
    WFMComponentBase();
    ~WFMComponentBase() override;

    // Configuration -----------------------------------------------------------
    // The property's accessor, or the shared empty accessor; never null.
    WFMConfigPropertyAccessPtr getPropertyWithKey(std::optional<std::string_view> key) const;
    // The key inside item `index` of the group property, or the empty accessor.
    WFMConfigPropertyAccessPtr getPropertyWithKey(std::string_view key, std::uint64_t index,
                                                  std::string_view group) const;
    std::optional<std::string> getId() const;
    void setId(std::optional<std::string> componentId);
    // The configuration as a map of accessors: empty on creation, then the
    // entry's original properties; none without a configuration entry.
    std::optional<WFMConfigPropertyDictionary> json() const;
    void setJson(std::optional<WFMConfigPropertyDictionary> json);
    // The configured properties; none until the component manager sets them.
    std::optional<WFMConfigPropertyDictionary> properties() const;
    void setProperties(std::optional<WFMConfigPropertyDictionary> properties);

    // Pages (the overrides open and build this component's pages) -------------
    virtual void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) {}
    virtual void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                        WFMPageResultCallback result) {}
    virtual std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) { return nullptr; }

    // Events ------------------------------------------------------------------
    // The handler's selector: the name unchanged when it contains "param:",
    // else the name, a ":" unless it ends with one, and "param:".
    static std::string responeMethodNameWithMethodName(std::string_view methodName);
    // Calls the handler method with (caller, param) and answers its result;
    // Nil for a blank name or a method this component lacks.
    plat::Value receiveEvent(const plat::Value& caller, std::string_view methodName, const plat::Dictionary& param);
    // The same for an event delivered by the component manager; a method
    // this component lacks writes an error record.
    plat::Value receiveEvent(const plat::Value& caller, std::string_view eventName, std::string_view methodName,
                             const plat::Dictionary& param);
    // The factory's triggers with the same arguments.
    void triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param);
    void triggerEventAsync(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param);
    plat::Value triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                 const plat::Dictionary& param);

    // Lifecycle (empty here) --------------------------------------------------
    virtual void beforeInitByAsync() {}
    virtual void onInit() {}
    virtual void afterInit() {}
    virtual void afterInitByAsync() {}

    // Broadcasts (empty here) -------------------------------------------------
    virtual void logInEvent(const plat::Dictionary& param) {}
    virtual void logOutEvent(const plat::Dictionary& param) {}
    // The reachability status under "KEY_NETWORK_CHANGE_PARAM".
    virtual void onNetworkChange(const plat::Dictionary& param) {}
    // Older forms, called after logInEvent / logOutEvent.
    virtual void loginInEvent(const plat::Dictionary& param) {}
    virtual void loginOutEvent(const plat::Dictionary& param) {}

    // Configuration beans and directories -------------------------------------
    static std::int64_t getEnvironmnent();
    std::shared_ptr<WFMConfigBean> getPagesConfigBean() const;
    std::shared_ptr<WFMConfigServiceBean> getServiceConfigBean() const;
    std::shared_ptr<WFMSandbox> dataDirectorySanboxWithUniqueUserName(
        const std::optional<std::string>& uniqueUserName) override;
    // The documents folder's "weft_mill/data/<id>", created with its parents.
    std::string getDataDirectory() const;

    // Skin and strings of this component --------------------------------------
    std::shared_ptr<plat::Image> imageNamed(std::string_view name) const;
    std::optional<plat::Color> colorWithKey(std::string_view key) const;
    std::string localizedStringWithKey(std::string_view key) const;

    // Older typed getters: the default for a missing key, else the
    // accessor's conversion with that default.
    std::optional<std::string> getProperty(std::optional<std::string_view> key) const;
    std::optional<std::string> getProperty(std::optional<std::string_view> key,
                                           std::optional<std::string_view> defaultValue) const;
    bool getPropertyBool(std::optional<std::string_view> key, bool defaultValue) const;
    std::int64_t getPropertyInt(std::optional<std::string_view> key, std::int64_t defaultValue) const;
    std::shared_ptr<WFMPageUri> getPropertyPageUri(std::optional<std::string_view> key,
                                                   std::shared_ptr<WFMPageUri> defaultValue) const;
    std::shared_ptr<plat::Image> getPropertyImage(std::optional<std::string_view> key,
                                                  std::shared_ptr<plat::Image> defaultValue) const;
    std::optional<plat::Color> getPropertyColor(std::optional<std::string_view> key,
                                                std::optional<plat::Color> defaultValue) const;
    WFMConfigPropertyArray getPropertyArray(std::optional<std::string_view> key,
                                            const WFMConfigPropertyArray& defaultValue) const;

private:
    // The configured accessor of a present key, else null.
    WFMConfigPropertyAccessPtr configuredProperty(std::optional<std::string_view> key) const;

    mutable std::mutex mutex_;
    std::optional<WFMConfigPropertyDictionary> json_;
    std::optional<WFMConfigPropertyDictionary> properties_;
    std::optional<std::string> componentBaseId_;
};

// Adapts `plat::Value T::handler(const plat::Value& caller, const plat::Dictionary& param)`
// to a class-registry method taking the argument list (caller, param).
template <class T>
auto wfm_eventHandler(plat::Value (T::*handler)(const plat::Value&, const plat::Dictionary&)) {
    return [handler](T& self, const plat::Array& arguments) -> plat::Value {
        const plat::Value caller = arguments.size() > 0 ? arguments[0] : plat::Value();
        const plat::Dictionary param = arguments.size() > 1 ? arguments[1].asDictionary() : plat::Dictionary();
        return (self.*handler)(caller, param);
    };
}
