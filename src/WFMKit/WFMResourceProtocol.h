#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/Value.h"

class WFMComponentBase;
class WFMComponentEntry;
class WFMPageUri;
class WFMPageWrapper;

// The callback that the opener of a page hands to the opened screen for its answer.
using WFMPageResultCallback = std::function<void(const plat::Value& result)>;
using WFMComponentEntries = std::vector<std::shared_ptr<WFMComponentEntry>>;

// What every protocol handler of the page router implements ("cmp": the
// component manager; "html": the web-application manager). Handlers are made
// with the factory's configuration (their constructor takes it).
class WFMResourceProtocol {
public:
    virtual ~WFMResourceProtocol() = default;

    // Opens the page; `context` carries the calling screen under "KEY_CMP_SRC_CONTROLLER".
    virtual void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) = 0;
    virtual void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                        WFMPageResultCallback result) = 0;
    virtual std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) = 0;

    virtual void initialize(const WFMComponentEntries& entries) = 0;
    virtual void afterBuild(const WFMComponentEntries& entries) = 0;

    virtual bool registerComponent(const std::shared_ptr<WFMComponentBase>& component, const std::string& key) = 0;
    virtual bool haveRegister(const std::string& key) = 0;

    virtual void triggerEvent(const plat::Value& caller, const std::string& eventName,
                              const plat::Dictionary& param) = 0;
    virtual void triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                                   const plat::Dictionary& param) = 0;
    // The results of the synchronous handlers as an Array, or Nil.
    virtual plat::Value triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                         const plat::Dictionary& param) = 0;

    virtual void registerEvent(const std::string& eventName, const std::string& componentId,
                               const std::string& responseMethodName) = 0;
    virtual void registerEvent(const std::string& eventName, const std::string& componentId,
                               const std::string& responseMethodName, bool isSyn) = 0;

    // Makes a JavaScript module visible to web pages; only the "html"
    // handler takes modules, every other handler refuses them.
    virtual bool injectJSModule(const std::shared_ptr<plat::Object>& module) { return false; }
};
