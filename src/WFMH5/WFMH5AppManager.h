#pragma once

#include <memory>
#include <string>

#include "WFMH5/WFMH5AppManagerHelper.h"
#include "WFMKit/WFMResourceProtocol.h"
#include "plat/Object.h"
#include "plat/Value.h"

class WFMWeftmillConfig;

// The "html" protocol handler: turns page URIs of the schemes "http",
// "https", "local" and "online" into web page screens with their decorators,
// menus and every JavaScript bridge registered so far; keeps the registries
// of bridges and menu items, which components fill through the events
// "event_register_weftmill_jsbridge" and "event_register_weftmill_menu"; and
// passes every framework event on to the event centres of open pages.
//
// Events reach pages through the web kit's event centres, which hand them
// only to pages the web view trusted and never pass screens or other
// objects into a page.
//
// Thread safety: pages are built and opened on the main thread; events
// (registrations among them) arrive on the trigger's thread, and the
// registries are guarded by the helper's lock.
class WFMH5AppManager : public plat::Object, public WFMResourceProtocol {
public:
    static constexpr const char* kRegisterBridgeEvent = "event_register_weftmill_jsbridge";
    static constexpr const char* kRegisterMenuEvent = "event_register_weftmill_menu";
    static constexpr const char* kInitErrorName = "WFMH5AppManager init error";
    static constexpr const char* kInitErrorReason = "Use the designated initializer to init.";
    static constexpr const char* kNoAddressMessage = "跳转HTML页面失败：未提供跳转url";
    static constexpr const char* kEmptyMenuMessage = "发现注册的菜单参数为空，无效注册";
    static constexpr const char* kModuleProtocolMessage = "module没有实现WFMJsModuleInjectProtocol协议，注入失败。";
    static constexpr const char* kModuleExportMessage = "module没有实现TDWJSBaseExport协议，注入失败。";

    // Back-button modes of the navigation-bar decorator.
    static constexpr std::int64_t kBackButtonNone = 0;
    static constexpr std::int64_t kBackButtonWhileCanGoBack = 1;
    static constexpr std::int64_t kBackButtonAlways = 2;

    static std::shared_ptr<WFMH5AppManager> initWithConfig(std::shared_ptr<WFMWeftmillConfig> config);
    [[noreturn]] static std::shared_ptr<WFMH5AppManager> init();
    // The factory's way of making this handler (WFMWeftmill::setHtmlHandlerFactory).
    static void installAsHtmlHandler();

    std::string className() const override { return "WFMH5AppManager"; }

    // WFMResourceProtocol.
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) override;
    void goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri,
                WFMPageResultCallback result) override {}
    std::shared_ptr<WFMPageWrapper> getPage(const std::shared_ptr<WFMPageUri>& uri) override;
    void initialize(const WFMComponentEntries& entries) override {}
    void afterBuild(const WFMComponentEntries& entries) override;
    bool registerComponent(const std::shared_ptr<WFMComponentBase>& component, const std::string& key) override {
        return false;
    }
    bool haveRegister(const std::string& key) override { return false; }
    void triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param) override;
    void triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                           const plat::Dictionary& param) override;
    plat::Value triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                 const plat::Dictionary& param) override;
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName) override {}
    void registerEvent(const std::string& eventName, const std::string& componentId,
                       const std::string& responseMethodName, bool isSyn) override {}

    void sendEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param);
    void monitorEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param);
    void receive_event_regist_js2objc(const plat::Value& source, const plat::Value& param);
    void receive_event_regist_menuitem(const plat::Value& source, const plat::Value& param);
    // A module following WFMJsModuleInjectProtocol and a bridge export kind.
    bool injectJSModule(const std::shared_ptr<plat::Object>& module) override;

    const std::shared_ptr<WFMWeftmillConfig>& configuration() const { return configuration_; }
    const std::shared_ptr<WFMH5AppManagerHelper>& helper() const { return helper_; }

    // The menu identifiers written in the older form, rewritten.
    static std::string rewriteMenuIds(std::string ids);

private:
    struct PrivateTag {};

public:
    WFMH5AppManager(PrivateTag, std::shared_ptr<WFMWeftmillConfig> config);

private:
    const std::shared_ptr<WFMWeftmillConfig> configuration_;
    const std::shared_ptr<WFMH5AppManagerHelper> helper_ = std::make_shared<WFMH5AppManagerHelper>();
};
