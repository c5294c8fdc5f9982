#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "MUPFoundation/MUPI18nManager.h"
#include "WFMKit/WFMResourceProtocol.h"
#include "plat/Object.h"
#include "plat/Value.h"

class WFMComponentBase;
class WFMComponentManager;
class WFMConfigAppBean;
class WFMDataCenter;
class WFMPageUri;
class WFMPageWrapper;
class WFMProtocolManager;
class WFMWeftmillConfig;

// The process-wide facade of the component framework. At launch it builds
// the framework (configuration, protocol handlers, components, environment,
// languages, component initialisation, configured event handlers) and shows
// the launch page; afterwards it is the one door through which components
// and web pages reach each other: components by id, pages by page URI,
// events by name.
//
// Routing: protocol type 0 is the "cmp" handler (the component manager),
// type 1 the "html" handler (the web-application manager, installed through
// setHtmlHandlerFactory; without one, web pages and web event delivery do
// nothing).
//
// Thread safety: initialize, goLaunchPage and the page operations run on the
// main thread. The event operations and getComponent may be called from any
// thread; before initialize they do nothing (the protocol manager is read
// under a lock).
class WFMWeftmill : public plat::Object, public MUPI18nChangeHandleDelegate {
public:
    static constexpr const char* kSystemEventComponentId = "ID_WEFTMILL_SYSTEM_EVENT_COM";
    static constexpr const char* kSourceControllerKey = "KEY_CMP_SRC_CONTROLLER";
    static constexpr const char* kCmpProtocol = "cmp";
    static constexpr const char* kHtmlProtocol = "html";
    static constexpr const char* kLaunchPageMissingMessage =
        "启动页面未配置或页面不存在，无法正常启动；\n请检查【启动页】配置是否正确";

    using HtmlHandlerFactory = std::function<std::shared_ptr<WFMResourceProtocol>(std::shared_ptr<WFMWeftmillConfig>)>;

    // The shared facade, made on first use.
    static const std::shared_ptr<WFMWeftmill>& instance();
    // Tests: the next instance() makes a new facade.
    static void resetInstanceForTesting();
    // How initialize makes the "html" handler (null: none is made).
    static void setHtmlHandlerFactory(HtmlHandlerFactory factory);

    // Package configuration -----------------------------------------------------
    // "stage": "dev" 1, "debug" 2, "release" 3, "aws" 4, anything else 0.
    static std::int64_t getStageType();
    // "env_client": "dev" 1, "test" 2, "preproduction" 3, "release" 4, "aws" 5,
    // "party" 6, anything else 0.
    static std::int64_t getStageClientType();
    // The text form of the package property, none for a missing key or value.
    static std::optional<std::string> getConfigWithKey(std::optional<std::string_view> key);
    static std::int64_t getEnvironmnent();
    static std::shared_ptr<WFMConfigAppBean> packageConfig();

    // Start-up ------------------------------------------------------------------
    // Builds the framework, timed as "/weftmill", "/weftmill/self" and
    // "/weftmill/component". Called once, at launch.
    void initialize();
    void onDestory() {}
    // Installs the launch page as the root of the delegate's window (else the
    // key window): a WFMBaseNavigationController over the "launcher" page, or
    // a white screen that then presents the launch-page-missing alert.
    void goLaunchPage();
    bool isInited() const { return config_ != nullptr; }

    // Handlers and components ---------------------------------------------------
    // Type 0: "cmp", 1: "html", else none.
    std::shared_ptr<WFMResourceProtocol> getProtocolByType(std::uint64_t type) const;
    std::shared_ptr<WFMResourceProtocol> getProtocol(std::string_view name) const;
    bool existProtocol(std::string_view name) const;
    std::shared_ptr<WFMComponentBase> getComponent(std::string_view componentId) const;

    // Events --------------------------------------------------------------------
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName, bool isSyn);
    // Registers a synchronous handler.
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName);
    // Each goes to the "cmp" handler first, then on the same thread to the
    // "html" handler.
    void triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param);
    void triggerEventAsync(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param);
    // The "cmp" results, with the "html" results appended when both exist.
    plat::Value triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                 const plat::Dictionary& param);

    // Pages ---------------------------------------------------------------------
    // Opens a page: switches the tab when the calling screen's tab container
    // holds it, else hands it to the handler of its protocol.
    void goPage(const plat::Dictionary& context, std::string_view url);
    // Opens a page whose screen answers through `result` (no tab check).
    void goPage(const plat::Dictionary& context, std::string_view url, WFMPageResultCallback result);
    bool isValidPageUrl(const std::shared_ptr<WFMPageUri>& pageUri) const;
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& pageUri) const;

    // The shared data centre, made on first request (from any thread).
    std::shared_ptr<WFMDataCenter> getDataCenter();

    // Injection points ------------------------------------------------------------
    // Hands a JavaScript module to the "html" handler; its answer, or false
    // without one.
    bool injectJSModule(const std::shared_ptr<plat::Object>& module);
    // Records the class (by registered name) that web pages use for alert
    // dialogs; false for a class the registry does not know.
    bool injectAlertDialogClass(std::string_view className);

    // Configuration changes ---------------------------------------------------------
    void reloadComponentProperties();
    void i18nOnChanged(std::int64_t languageType) override;

    WFMComponentEntries componentEntries() const;
    std::shared_ptr<WFMProtocolManager> protocolManager() const;
    const std::shared_ptr<WFMWeftmillConfig>& config() const { return config_; }

private:
    WFMWeftmill();

    void initializeResource(const std::shared_ptr<WFMWeftmillConfig>& config);
    void initializeProtocol(const std::shared_ptr<WFMWeftmillConfig>& config);
    void registerComponent();
    void initializeEnvironment();
    void initializeI18n();
    void initializeComponent();
    void afterBuild();
    std::shared_ptr<WFMComponentManager> componentManager() const;

    const std::shared_ptr<WFMWeftmillConfig> config_;
    mutable std::mutex mutex_;
    WFMComponentEntries componentEntries_;
    std::shared_ptr<WFMProtocolManager> protocolManager_;
    std::recursive_mutex lock_;  // guards the first creation of the data centre
    std::shared_ptr<WFMDataCenter> dataCenter_;
};
