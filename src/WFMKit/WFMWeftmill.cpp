#include "WFMKit/WFMWeftmill.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMContentProvider/WFMDataCenter.h"
#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMAlertDialogInjection.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMComponentBase.h"
#include "WFMKit/WFMComponentEntry.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMContainInterface.h"
#include "WFMKit/WFMEnvironment.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMProtocolManager.h"
#include "WFMKit/WFMProtocolUtils.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "WFMKit/WFMWeftmill+Private.h"
#include "WFMKit/WFMWeftmillConfig.h"
#include "plat/AlertController.h"
#include "plat/Application.h"
#include "plat/ClassRegistry.h"
#include "plat/Color.h"
#include "plat/Format.h"
#include "plat/MainDispatchQueue.h"
#include "plat/TabBarController.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

namespace {

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<WFMWeftmill>& sharedSlot() {
    static std::shared_ptr<WFMWeftmill> facade;
    return facade;
}

WFMWeftmill::HtmlHandlerFactory& htmlHandlerFactory() {
    static WFMWeftmill::HtmlHandlerFactory factory;
    return factory;
}

// The tag formed with "%@", as the start-up timings are.
std::string tag(const char* literal) { return plat::format("%@", literal); }

// A string property of the package configuration, none when missing.
std::optional<std::string> packageString(std::string_view key) {
    const auto bean = WFMWeftmillPrivate::packageConfig();
    return bean ? bean->getPropertyWithKey(key)->toString() : std::nullopt;
}

template <std::size_t N>
std::int64_t lookUp(const std::optional<std::string>& text, const std::pair<const char*, std::int64_t> (&table)[N]) {
    if (!text) {
        return 0;
    }
    for (const auto& [name, number] : table) {
        if (*text == name) {
            return number;
        }
    }
    return 0;
}

}  // namespace

WFMWeftmill::WFMWeftmill() : config_(WFMWeftmillConfig::make()) {}

const std::shared_ptr<WFMWeftmill>& WFMWeftmill::instance() {
    std::lock_guard lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::shared_ptr<WFMWeftmill>(new WFMWeftmill());
    }
    return slot;
}

void WFMWeftmill::resetInstanceForTesting() {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
}

void WFMWeftmill::setHtmlHandlerFactory(HtmlHandlerFactory factory) {
    std::lock_guard lock(sharedMutex());
    htmlHandlerFactory() = std::move(factory);
}

// ---- Package configuration -----------------------------------------------------------

std::int64_t WFMWeftmill::getStageType() {
    static const std::pair<const char*, std::int64_t> table[] = {{"dev", 1}, {"debug", 2}, {"release", 3}, {"aws", 4}};
    return lookUp(packageString("stage"), table);
}

std::int64_t WFMWeftmill::getStageClientType() {
    static const std::pair<const char*, std::int64_t> table[] = {{"dev", 1},     {"test", 2}, {"preproduction", 3},
                                                                 {"release", 4}, {"aws", 5},  {"party", 6}};
    return lookUp(packageString("env_client"), table);
}

std::optional<std::string> WFMWeftmill::getConfigWithKey(std::optional<std::string_view> key) {
    return key ? packageString(*key) : std::nullopt;
}

std::int64_t WFMWeftmill::getEnvironmnent() { return WFMWeftmillPrivate::getEnvironmnent(); }

std::shared_ptr<WFMConfigAppBean> WFMWeftmill::packageConfig() { return WFMWeftmillPrivate::packageConfig(); }

// ---- Start-up ----------------------------------------------------------------------------

void WFMWeftmill::initialize() {
    wfm_startTag(tag("/weftmill"));
    wfm_startTag(tag("/weftmill/self"));
    initializeResource(config_);
    initializeProtocol(config_);
    registerComponent();
    initializeEnvironment();
    initializeI18n();
    wfm_stopAndRecordTag(tag("/weftmill/self"));
    wfm_startTag(tag("/weftmill/component"));
    initializeComponent();
    afterBuild();
    wfm_stopAndRecordTag(tag("/weftmill/component"));
    wfm_stopAndRecordTag(tag("/weftmill"));
}

void WFMWeftmill::initializeResource(const std::shared_ptr<WFMWeftmillConfig>&) {
    auto entries = WFMConfigManager::sharedManager()->getComponentEntries();
    std::lock_guard lock(mutex_);
    componentEntries_ = std::move(entries);
}

void WFMWeftmill::initializeProtocol(const std::shared_ptr<WFMWeftmillConfig>& config) {
    auto manager = WFMProtocolManager::initWithConfig(config);
    manager->addProtocol(WFMComponentManager::initWithConfig(config), kCmpProtocol);
    HtmlHandlerFactory makeHtml;
    {
        std::lock_guard lock(sharedMutex());
        makeHtml = htmlHandlerFactory();
    }
    if (makeHtml) {
        manager->addProtocol(makeHtml(config), kHtmlProtocol);
    }
    std::lock_guard lock(mutex_);
    protocolManager_ = std::move(manager);
}

void WFMWeftmill::registerComponent() {
    const auto cmp = getProtocol(kCmpProtocol);
    if (!cmp) {
        return;
    }
    for (const auto& entry : componentEntries()) {
        if (!entry) {
            continue;
        }
        const auto componentId =
            WFMProtocolUtils::getComId(entry->nameSpace().value_or(""), entry->name().value_or(""));
        const std::string className = entry->entryClass().value_or("");
        const auto component =
            className.empty() ? nullptr : plat::ClassRegistry::shared().createAs<WFMComponentBase>(className);
        if (!component) {
            MUPLogError("组件【%@】入口类（%@）不存在，请检查组件代码", componentId.value_or(""), className);
            continue;
        }
        cmp->registerComponent(component, componentId.value_or(""));
    }
    cmp->registerComponent(std::make_shared<WFMSystemEventCom>(), kSystemEventComponentId);
}

void WFMWeftmill::initializeEnvironment() {
    WFMEnvironment::applyHostAddressRewriting(getStageType(), getEnvironmnent());
}

void WFMWeftmill::initializeI18n() {
    const auto bean = packageConfig();
    const auto property = bean ? bean->getPropertyWithKey("i18n") : WFMConfigPropertyAccess::nilAccess();
    if (property->toDictionary()) {
        MUPI18nManager::sharedManager()->setSupportedLanguageWithDescription(property->toOriginDictionary({}));
    }
    MUPI18nManager::sharedManager()->addHandler(
        std::static_pointer_cast<MUPI18nChangeHandleDelegate>(weakSelf<WFMWeftmill>().lock()));
}

void WFMWeftmill::initializeComponent() {
    if (const auto manager = protocolManager()) {
        manager->initialize(componentEntries());
    }
}

void WFMWeftmill::afterBuild() {
    if (const auto manager = protocolManager()) {
        manager->afterBuild(componentEntries());
    }
}

void WFMWeftmill::goLaunchPage() {
    auto& application = plat::Application::shared();
    const auto delegate = application.delegate();
    std::shared_ptr<plat::Window> window = delegate ? delegate->window() : nullptr;
    if (!window) {
        window = application.keyWindow();
    }
    if (!window) {
        return;
    }
    const auto page =
        WFMWeftmillPrivate::getLaunchPage([this](const std::shared_ptr<WFMPageUri>& uri) { return getPage(uri); });
    const auto controller = page ? std::dynamic_pointer_cast<plat::ViewController>(page->getController()) : nullptr;
    if (controller) {
        window->setRootViewController(WFMBaseNavigationController::initWithRootViewController(controller));
        return;
    }
    auto blank = std::make_shared<plat::ViewController>();
    blank->view()->setBackgroundColor(plat::Color::white());
    window->setRootViewController(blank);
    plat::DispatchQueue::main()->async([weakWindow = std::weak_ptr<plat::Window>(window)] {
        const auto shownWindow = weakWindow.lock();
        const auto root = shownWindow ? shownWindow->rootViewController() : nullptr;
        if (!root) {
            return;
        }
        root->presentViewController(plat::AlertController::alertControllerWithTitle(
                                        std::nullopt, kLaunchPageMissingMessage, plat::AlertControllerStyle::Alert),
                                    true);
    });
}

// ---- Handlers and components -----------------------------------------------------------

std::shared_ptr<WFMProtocolManager> WFMWeftmill::protocolManager() const {
    std::lock_guard lock(mutex_);
    return protocolManager_;
}

WFMComponentEntries WFMWeftmill::componentEntries() const {
    std::lock_guard lock(mutex_);
    return componentEntries_;
}

std::shared_ptr<WFMResourceProtocol> WFMWeftmill::getProtocol(std::string_view name) const {
    const auto manager = protocolManager();
    return manager ? manager->getProtocol(name) : nullptr;
}

bool WFMWeftmill::existProtocol(std::string_view name) const { return getProtocol(name) != nullptr; }

std::shared_ptr<WFMResourceProtocol> WFMWeftmill::getProtocolByType(std::uint64_t type) const {
    if (type == WFMProtocolTypeComponent) {
        return getProtocol(kCmpProtocol);
    }
    if (type == WFMProtocolTypeHtml) {
        return getProtocol(kHtmlProtocol);
    }
    return nullptr;
}

std::shared_ptr<WFMComponentManager> WFMWeftmill::componentManager() const {
    return std::dynamic_pointer_cast<WFMComponentManager>(getProtocol(kCmpProtocol));
}

std::shared_ptr<WFMComponentBase> WFMWeftmill::getComponent(std::string_view componentId) const {
    const auto manager = componentManager();
    return manager ? manager->getComponent(componentId) : nullptr;
}

// ---- Events --------------------------------------------------------------------------------

void WFMWeftmill::registerEvent(const std::string& eventName, const std::string& componentId,
                                const std::string& responseMethodName, bool isSyn) {
    if (const auto cmp = getProtocol(kCmpProtocol)) {
        cmp->registerEvent(eventName, componentId, responseMethodName, isSyn);
    }
}

void WFMWeftmill::registerEvent(const std::string& eventName, const std::string& componentId,
                                const std::string& responseMethodName) {
    if (const auto cmp = getProtocol(kCmpProtocol)) {
        cmp->registerEvent(eventName, componentId, responseMethodName);
    }
}

void WFMWeftmill::triggerEvent(const plat::Value& caller, const std::string& eventName, const plat::Dictionary& param) {
    if (const auto cmp = getProtocol(kCmpProtocol)) {
        cmp->triggerEvent(caller, eventName, param);
    }
    if (const auto html = getProtocol(kHtmlProtocol)) {
        html->triggerEvent(caller, eventName, param);
    }
}

void WFMWeftmill::triggerEventAsync(const plat::Value& caller, const std::string& eventName,
                                    const plat::Dictionary& param) {
    if (const auto cmp = getProtocol(kCmpProtocol)) {
        cmp->triggerEventAsync(caller, eventName, param);
    }
    if (const auto html = getProtocol(kHtmlProtocol)) {
        html->triggerEventAsync(caller, eventName, param);
    }
}

plat::Value WFMWeftmill::triggerEventSync(const plat::Value& caller, const std::string& eventName,
                                          const plat::Dictionary& param) {
    const auto cmp = getProtocol(kCmpProtocol);
    plat::Value results = cmp ? cmp->triggerEventSync(caller, eventName, param) : plat::Value();
    const auto html = getProtocol(kHtmlProtocol);
    const plat::Value htmlResults = html ? html->triggerEventSync(caller, eventName, param) : plat::Value();
    if (results.getArray() && htmlResults.getArray()) {
        plat::Array joined = *results.getArray();
        joined.insert(joined.end(), htmlResults.getArray()->begin(), htmlResults.getArray()->end());
        return plat::Value(std::move(joined));
    }
    return results;
}

// ---- Pages ---------------------------------------------------------------------------------

bool WFMWeftmill::isValidPageUrl(const std::shared_ptr<WFMPageUri>& pageUri) const {
    if (!pageUri || !pageUri->isValid()) {
        const auto url = pageUri ? pageUri->getPageUrl() : std::nullopt;
        MUPLogError("当前url【%@】：协议无效或者为空", url ? plat::Value(*url) : plat::Value());
        return false;
    }
    switch (pageUri->getProtocolType()) {
        case WFMProtocolTypeHtml: return true;
        case WFMProtocolTypeComponent: {
            const auto cmp = getProtocol(kCmpProtocol);
            const std::string plugin = pageUri->getPlugin().value_or("");
            if (cmp && cmp->haveRegister(plugin)) {
                return true;
            }
            MUPLogError(
                "组件【%@】未注册，请检查\n1.是否使用[[WFMWeftmill instance] "
                "initialize]进行初始化;\n2.组件声明是否完备\n3.组件入口类是否提供",
                plugin);
            return false;
        }
        default: return false;
    }
}

void WFMWeftmill::goPage(const plat::Dictionary& context, std::string_view url) {
    const auto pageUri = WFMPageUri::initWithURL(url);
    if (!isValidPageUrl(pageUri)) {
        return;
    }
    const auto source = context.get(kSourceControllerKey).asObjectOf<plat::ViewController>();
    if (source) {
        plat::ViewController* container = source->tabBarController();
        if (!container) {
            container = source->parentViewController();
        }
        if (auto* tabs = dynamic_cast<WFMContainInterface*>(container); tabs && tabs->hasTabPage(pageUri)) {
            tabs->goTabPage(pageUri);
            return;
        }
    } else {
        MUPLogError("context中KEY_CMP_SRC_CONTROLLER对应的值不是UIViewController");
    }
    if (const auto handler = getProtocolByType(static_cast<std::uint64_t>(pageUri->getProtocolType()))) {
        handler->goPage(context, pageUri);
    }
}

void WFMWeftmill::goPage(const plat::Dictionary& context, std::string_view url, WFMPageResultCallback result) {
    const auto pageUri = WFMPageUri::initWithURL(url);
    if (!isValidPageUrl(pageUri)) {
        return;
    }
    if (const auto handler = getProtocolByType(static_cast<std::uint64_t>(pageUri->getProtocolType()))) {
        handler->goPage(context, pageUri, std::move(result));
    }
}

std::shared_ptr<WFMPageWrapper> WFMWeftmill::getPage(const std::shared_ptr<WFMPageUri>& pageUri) const {
    if (!isValidPageUrl(pageUri)) {
        return nullptr;
    }
    const auto handler = getProtocolByType(static_cast<std::uint64_t>(pageUri->getProtocolType()));
    auto wrapper = handler ? handler->getPage(pageUri) : nullptr;
    if (const auto screen =
            wrapper ? std::dynamic_pointer_cast<plat::ViewController>(wrapper->getController()) : nullptr) {
        wfm_setEnableStatusBarStyleFromSkin(*screen, true);
        if (!wfm_pageUrl(*screen)) {
            wfm_setPageUrl(*screen, pageUri->getPageUrl());
        }
    }
    return wrapper;
}

std::shared_ptr<WFMDataCenter> WFMWeftmill::getDataCenter() {
    std::lock_guard lock(lock_);
    if (!dataCenter_) {
        dataCenter_ = std::make_shared<WFMDataCenter>();
    }
    return dataCenter_;
}

// ---- Injection and configuration changes ---------------------------------------------------

bool WFMWeftmill::injectJSModule(const std::shared_ptr<plat::Object>& module) {
    const auto html = getProtocol(kHtmlProtocol);
    return html ? html->injectJSModule(module) : false;
}

bool WFMWeftmill::injectAlertDialogClass(std::string_view className) {
    return WFMAlertDialogInjection::setAlertDialogClass(className);
}

void WFMWeftmill::reloadComponentProperties() {
    auto entries = WFMConfigManager::sharedManager()->getComponentEntries();
    {
        std::lock_guard lock(mutex_);
        componentEntries_ = entries;
    }
    if (const auto manager = componentManager()) {
        manager->resetConfig(entries);
    }
}

void WFMWeftmill::i18nOnChanged(std::int64_t) {
    WFMConfigManager::sharedManager()->resetConfigBean();
    reloadComponentProperties();
}
