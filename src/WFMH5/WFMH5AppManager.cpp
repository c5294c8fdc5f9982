#include "WFMH5/WFMH5AppManager.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "TDWDataLayer/TDWKIVUtilsJsBridge.h"
#include "TDWDataLayer/TDWLocalStorageBridge.h"
#include "TDWDataLayer/TDWRestDaoBridge.h"
#include "WFMH5/WFMFileManagerBridge.h"
#include "WFMH5/WFMH5AppManagerUtils.h"
#include "WFMH5/WFMJsModuleInjectProtocol.h"
#include "WFMH5/WFMWebContainerModuleJSBridge.h"
#include "WFMH5/WFMWeftmillJsBridge.h"
#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMValueBox.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMWebKit/WFMJsEventCenterManager.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMNavigationBarDecorator.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebNetworkBridge.h"
#include "WFMWebKit/WFMWebViewContainer.h"
#include "WFMWebKit/WFMWebViewContentDecorator.h"
#include "plat/Exception.h"
#include "plat/Image.h"
#include "plat/NavigationController.h"
#include "plat/StringUtils.h"

namespace {

// A parameter read in lower case, or its fallback key.
std::optional<std::string> parameter(const plat::Dictionary& params, const char* key, const char* fallback) {
    if (const auto* value = params.find(key); value && value->isString()) return value->asString();
    if (fallback) {
        if (const auto* value = params.find(fallback); value && value->isString()) return value->asString();
    }
    return std::nullopt;
}

std::vector<std::string> commaSeparated(const std::string& text) {
    std::vector<std::string> ids;
    for (auto& id : plat::split(text, ",")) {
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

std::optional<std::string> stringOf(const plat::Value& value) {
    if (const auto* text = value.getString()) return *text;
    return std::nullopt;
}

template <class T>
T callbackOf(const plat::Value& value) {
    auto box = WFMValueBox::fromValue(value);
    const T* callback = box ? box->template pointer<T>() : nullptr;
    return callback ? *callback : T();
}

}  // namespace

WFMH5AppManager::WFMH5AppManager(PrivateTag, std::shared_ptr<WFMWeftmillConfig> config)
    : configuration_(std::move(config)) {}

std::shared_ptr<WFMH5AppManager> WFMH5AppManager::initWithConfig(std::shared_ptr<WFMWeftmillConfig> config) {
    return std::make_shared<WFMH5AppManager>(PrivateTag{}, std::move(config));
}

std::shared_ptr<WFMH5AppManager> WFMH5AppManager::init() { throw plat::Exception(kInitErrorName, kInitErrorReason); }

void WFMH5AppManager::installAsHtmlHandler() {
    WFMWeftmill::setHtmlHandlerFactory(
        [](std::shared_ptr<WFMWeftmillConfig> config) -> std::shared_ptr<WFMResourceProtocol> {
            return initWithConfig(std::move(config));
        });
}

// ---- Pages -------------------------------------------------------------------------------

std::string WFMH5AppManager::rewriteMenuIds(std::string ids) {
    static const std::pair<const char*, const char*> kOlderNames[] = {
        {"menuitem:copyurl", "kiv.copyurl"},
        {"menuitem:openwithsafari", "kiv.openwithbrowser"},
        {"menuitem:setfont", "kiv.setfont"},
        {"menuitem:refresh", "kiv.refresh"},
    };
    for (const auto& [written, used] : kOlderNames) ids = plat::replaceAll(ids, written, used);
    return ids;
}

std::shared_ptr<WFMPageWrapper> WFMH5AppManager::getPage(const std::shared_ptr<WFMPageUri>& uri) {
    if (!uri || uri->getProtocolType() != WFMProtocolTypeHtml) return nullptr;

    plat::Dictionary params;
    if (const auto* given = uri->getParam()) {
        for (const auto& [key, value] : *given) {
            params.set(plat::lowercase(key), value.isString() ? plat::Value(plat::lowercase(value.asString())) : value);
        }
    }
    const std::string address = uri->getPageUrl().value_or("");
    if (address.empty()) {
        MUPLogDebug("%@", kNoAddressMessage);
        return nullptr;
    }
    auto url = WFMH5AppManagerUtils::getWebURL(address);
    if (!url) return nullptr;

    const auto leftButton = parameter(params, "_kiv_left_button", "left_button");
    const auto menuIds = parameter(params, "_kiv_menu_ids", "menu_ids");
    const auto buttonIds = parameter(params, "_kiv_btn_ids", nullptr);
    const auto title = parameter(params, "_kiv_webview_title", "webview_title");
    std::int64_t mode = kBackButtonAlways;
    if (leftButton == "none") {
        mode = kBackButtonNone;
    } else if (leftButton == "back") {
        mode = kBackButtonWhileCanGoBack;
    }

    auto screen = WFMPureWebViewController::webViewControllerWithURL(std::make_shared<const plat::URL>(*url));
    if (!screen) return nullptr;
    auto navigationBar = WFMNavigationBarDecorator::initWithBackButtonMode(mode);
    navigationBar->setController(screen);
    auto content = WFMWebViewContentDecorator::make();
    content->setPreviousDecorator(navigationBar);
    content->setController(screen);
    screen->setDecoratorController(content);

    const auto menuItems = helper_->allMenuItems();
    if (menuIds == "none") {
        navigationBar->setShowActionButton(false);
    } else if (menuIds == "all") {
        std::vector<std::string> all;
        for (const auto& [key, item] : menuItems) all.push_back(plat::lowercase(key));
        navigationBar->setShowActionButton(true);
        navigationBar->setMenuIds(std::move(all));
    } else {
        navigationBar->setShowActionButton(true);
        if (menuIds) navigationBar->setMenuIds(commaSeparated(rewriteMenuIds(*menuIds)));
    }
    if (buttonIds) navigationBar->setButtonIds(commaSeparated(*buttonIds));
    if (title) screen->setInitialTitle(*title);

    screen->registerJsContexts(helper_->allJsBridges());
    screen->registerMenuItems(menuItems);
    return WFMPageWrapper::initWithController(screen);
}

void WFMH5AppManager::goPage(const plat::Dictionary& context, const std::shared_ptr<WFMPageUri>& uri) {
    auto page = getPage(uri);
    auto screen = page ? std::dynamic_pointer_cast<plat::ViewController>(page->controller()) : nullptr;
    if (!screen) return;
    const auto* source = context.find(WFMWeftmill::kSourceControllerKey);
    auto caller = source ? std::dynamic_pointer_cast<plat::ViewController>(source->asObject()) : nullptr;
    if (!caller) return;
    // A page screen takes the skin's status-bar style however it is shown,
    // as the screens the factory builds for page URIs do.
    wfm_setEnableStatusBarStyleFromSkin(*screen, true);
    if (auto* navigation = caller->navigationController()) {
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
    } else {
        caller->presentViewController(screen, true);
    }
}

// ---- Start -------------------------------------------------------------------------------

void WFMH5AppManager::afterBuild(const WFMComponentEntries&) {
    WFMWebViewContainer::injectToJs(TDWLocalStorageBridge::init(), "kxp.localstorage");
    WFMWebViewContainer::injectToJs(TDWRestDaoBridge::init(), "kxp.restDao");
    WFMWebViewContainer::injectToJs(TDWKIVUtilsJsBridge::init(), "Kiv-Utils");
    WFMWebViewContainer::injectToJs(std::make_shared<WFMWeftmillJsBridge>(), WFMWeftmillJsBridge::kJsName);
    WFMWebViewContainer::injectToJs(WFMWebNetworkBridge::init(), "kxp.network");
    WFMWebViewContainer::injectToJs(std::make_shared<WFMFileManagerBridge>(), WFMFileManagerBridge::kJsName);
    // Through the factory, which hands modules to its "html" handler: this
    // manager when the factory built it, else (a manager made on its own)
    // straight here.
    const auto& factory = WFMWeftmill::instance();
    const auto html = factory ? factory->getProtocol(WFMWeftmill::kHtmlProtocol) : nullptr;
    if (html.get() == static_cast<WFMResourceProtocol*>(this)) {
        factory->injectJSModule(WFMWebContainerModuleJSBridge::shared());
    } else {
        injectJSModule(WFMWebContainerModuleJSBridge::shared());
    }
}

bool WFMH5AppManager::injectJSModule(const std::shared_ptr<plat::Object>& module) {
    auto named = std::dynamic_pointer_cast<WFMJsModuleInjectProtocol>(module);
    if (!named) {
        MUPLogError("%@", kModuleProtocolMessage);
        return false;
    }
    auto exported = std::dynamic_pointer_cast<TDWJSBaseExport>(module);
    if (!std::dynamic_pointer_cast<TDWJSSyncExport>(module) && !std::dynamic_pointer_cast<TDWJSAsyncExport>(module)) {
        MUPLogError("%@", kModuleExportMessage);
        return false;
    }
    if (auto name = named->getEntryName(); name && !name->empty()) {
        auto item = std::make_shared<WFMJSBridgeItem>(std::nullopt, *name, exported);
        helper_->registJSBridge(item, *name);
    }
    return true;
}

// ---- Events ------------------------------------------------------------------------------

void WFMH5AppManager::triggerEvent(const plat::Value& caller, const std::string& eventName,
                                   const plat::Dictionary& param) {
    sendEvent(caller, eventName, plat::Value(param));
}

void WFMH5AppManager::triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                                        const plat::Dictionary& param) {
    sendEvent(caller, eventName, plat::Value(param));
}

plat::Value WFMH5AppManager::triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                              const plat::Dictionary& param) {
    sendEvent(caller, eventName, plat::Value(param));
    return plat::Value();
}

void WFMH5AppManager::sendEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param) {
    monitorEvent(source, eventName, param);
    // The event centres hand it only to trusted pages, without object values.
    WFMJsEventCenterManager::sharedManager().triggerEvent(source, eventName, param);
}

void WFMH5AppManager::monitorEvent(const plat::Value& source, const std::string& eventName, const plat::Value& param) {
    if (eventName == kRegisterBridgeEvent) {
        receive_event_regist_js2objc(source, param);
    } else if (eventName == kRegisterMenuEvent) {
        receive_event_regist_menuitem(source, param);
    }
}

void WFMH5AppManager::receive_event_regist_js2objc(const plat::Value&, const plat::Value& param) {
    const auto name = stringOf(param["key_js_name"]);
    auto object = std::dynamic_pointer_cast<TDWJSBaseExport>(param["key_js_object"].asObject());
    if (!name || name->empty() || !object) return;
    helper_->registJSBridge(std::make_shared<WFMJSBridgeItem>(stringOf(param["key_js_id"]), *name, object), *name);
}

void WFMH5AppManager::receive_event_regist_menuitem(const plat::Value&, const plat::Value& param) {
    if (param.isNil() || param.isNull()) {
        MUPLogDebug("%@", kEmptyMenuMessage);
        return;
    }
    const auto identity = stringOf(param["key_menu_id"]);
    plat::Value title = param["key_menu_name"];
    if (title.isNil()) title = param["key_menu_title"];
    const plat::Value icon = param["key_menu_icon"];
    if (!identity || identity->empty() || (title.isNil() && icon.isNil())) return;

    auto item = WFMMenuItem::make();
    item->setIdentity(*identity);
    if (auto text = stringOf(title)) item->setTitle(*text);
    if (auto image = std::dynamic_pointer_cast<plat::Image>(icon.asObject())) item->setIcon(image);
    item->setClickEventName(stringOf(param["key_menu_click_event_name"]));
    item->setExtendMessage(stringOf(param["key_menu_extend_message"]));
    item->setVerifier(callbackOf<WFMMenuItem::Verifier>(param["key_menu_verifier"]));
    item->setVisibleVerifier(callbackOf<WFMMenuItem::VisibleVerifier>(param["key_menu_visible_verifier"]));
    item->setHandler(callbackOf<WFMMenuItem::Handler>(param["key_menu_handler"]));
    item->setClickHandler(callbackOf<WFMMenuItem::ClickHandler>(param["key_menu_click_handler"]));
    item->setParameterType(stringOf(param["key_menu_parameter_type"]) == "full");
    item->setCategoryWithString(stringOf(param["key_menu_type"]));
    helper_->registMenuItem(item, *identity);
}
