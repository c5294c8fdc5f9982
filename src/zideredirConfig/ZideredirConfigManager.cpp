#include "zideredirConfig/ZideredirConfigManager.h"

#include <map>

#include "MUPFoundationNetworking/NSURLSession+MUPSynchronousTask.h"
#include "UCSDK/UCCurrentUser.h"
#include "UCSDK/UCManager.h"
#include "UCSDK/UCOrgNode.h"
#include "UCSDK/UCServiceHosts.h"
#include "UCSDK/UCUser.h"
#include "WFMKit/WFMValueBox.h"
#include "WFMKit/WFMWeftmill.h"
#include "account-client/VEHSDK.h"
#include "plat/Bundle.h"
#include "plat/ClassRegistry.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/NotificationCenter.h"
#include "plat/StringUtils.h"
#include "plat/URLSession.h"

namespace {

std::string sourceFileName() {
    std::string file(__FILE__);
    auto slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

// The gateways, one setting per environment (https by default).
std::map<std::int64_t, std::string> defaultGateways() {
    return {{1, "https://elearning-gateway.dev.invalid"},    {2, "https://elearning-gateway.debug.invalid"},
            {5, "https://elearning-gateway.beta.invalid"},   {8, "https://elearning-gateway.invalid"},
            {10, "https://elearning-gateway.cloud.invalid"}, {16, "https://customer-gateway.invalid/gateapi"}};
}

std::map<std::int64_t, std::string>& gateways() {
    static std::map<std::int64_t, std::string> map = defaultGateways();
    return map;
}

std::shared_ptr<ZideredirConfigManager>& sharedManager() {
    static std::shared_ptr<ZideredirConfigManager> manager;
    return manager;
}

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

ZideredirConfigManager::PropertyReader& propertyReader() {
    static ZideredirConfigManager::PropertyReader reader;
    return reader;
}

std::optional<std::int64_t>& environmentOverride() {
    static std::optional<std::int64_t> environment;
    return environment;
}

std::optional<std::string> readConfiguredProperty(const std::string& key) {
    {
        std::lock_guard lock(stateMutex());
        if (propertyReader()) return propertyReader()(key);
    }
    auto component = WFMWeftmill::instance()->getComponent(kZideredirConfigComponentId);
    if (!component) return std::nullopt;
    return component->getProperty(std::string_view(key));
}

}  // namespace

// ELCGetPageAppKeyModel ------------------------------------------------------------------

ELCGetPageAppKeyModel::ELCGetPageAppKeyModel() {
    auto api = ::ZvApiRequest::initWithBaseURL(getBaseUrl());
    api->setParameterEncoding(ZvApiParameterEncoding::JSON);
    setMpApi(api);
}

std::string ELCGetPageAppKeyModel::gatewayBaseURL(std::int64_t environment) {
    std::lock_guard lock(stateMutex());
    auto it = gateways().find(environment);
    if (it == gateways().end()) it = gateways().find(2);
    return it->second;
}

void ELCGetPageAppKeyModel::setGatewayBaseURL(std::int64_t environment, const std::string& url) {
    {
        std::lock_guard lock(stateMutex());
        gateways()[environment] = url;
    }
    UCServiceHosts::shared().addServiceBaseURL(url);
}

void ELCGetPageAppKeyModel::registerGatewaysAsServiceHosts() {
    std::map<std::int64_t, std::string> all;
    {
        std::lock_guard lock(stateMutex());
        all = gateways();
    }
    for (const auto& [environment, url] : all) UCServiceHosts::shared().addServiceBaseURL(url);
}

void ELCGetPageAppKeyModel::resetGatewaysForTesting() {
    std::lock_guard lock(stateMutex());
    gateways() = defaultGateways();
}

std::string ELCGetPageAppKeyModel::getBaseUrl() { return gatewayBaseURL(ZideredirConfigManager::environment()); }

void ELCGetPageAppKeyModel::getPackKeyWithOrgId(std::uint64_t orgId) {
    setMpUrl(plat::format("v1/project/uc_organizations/%llu", static_cast<unsigned long long>(orgId)));
    mpApi()->addHeader_key("Accept", "application/kxp+json");
    get();
}

std::string ELCGetPageAppKeyModel::getMac() const {
    std::string url = plat::format("%@%@", getBaseUrl(), mpUrl());
    elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__, plat::format("MAC URL :%@", url));
    return ZideredirConfigManager::getMac(url);
}

void ELCGetPageAppKeyModel::ZvApiRequest(const std::shared_ptr<::ZvApiRequest>&) {}

// ZideredirConfigManager -----------------------------------------------------------------

class ZideredirConfigManager::Delegate : public ZvApiDelegate {
public:
    explicit Delegate(std::weak_ptr<ZideredirConfigManager> manager) : manager_(std::move(manager)) {}
    void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request) override {
        if (auto manager = manager_.lock()) manager->ZvApiRequest(request);
    }

private:
    std::weak_ptr<ZideredirConfigManager> manager_;
};

void ZideredirConfigManager::registerClasses() {
    ZvApiEntity::registerClass();
    UCManager::registerClass();
    auto& registry = plat::ClassRegistry::shared();
    auto text = [](plat::Value ELCPackKeyEntity::*member) {
        return std::make_pair([member](const ELCPackKeyEntity& self) { return self.*member; },
                              [member](ELCPackKeyEntity& self, const plat::Value& value) { self.*member = value; });
    };
    auto entity = registry.define<ELCPackKeyEntity>("ELCPackKeyEntity", "ZvApiEntity");
    for (auto [name, member] :
         {std::pair{"project_id", &ELCPackKeyEntity::project_id}, std::pair{"client_id", &ELCPackKeyEntity::client_id},
          std::pair{"client_secret", &ELCPackKeyEntity::client_secret},
          std::pair{"package_key", &ELCPackKeyEntity::package_key}}) {
        auto [get, set] = text(member);
        entity.declared(name, "T@\"NSString\"", get, set);
    }
    registry.define<ELCPackKeyResult>("ELCPackKeyResult", "ZvApiEntity")
        .declared(
            "items", "T@\"NSArray\"", [](const ELCPackKeyResult& self) { return self.items; },
            [](ELCPackKeyResult& self, const plat::Value& value) { self.items = value; })
        .method("convertPropertyClassFor_items",
                [](ELCPackKeyResult&, const plat::Array&) { return std::string("ELCPackKeyEntity"); });
}

std::int64_t ZideredirConfigManager::environment() {
    {
        std::lock_guard lock(stateMutex());
        if (environmentOverride()) return *environmentOverride();
    }
    return WFMComponentBase::getEnvironmnent();
}

void ZideredirConfigManager::setPropertyReaderForTesting(PropertyReader reader) {
    std::lock_guard lock(stateMutex());
    propertyReader() = std::move(reader);
}

void ZideredirConfigManager::setEnvironmentForTesting(std::optional<std::int64_t> environment) {
    std::lock_guard lock(stateMutex());
    environmentOverride() = environment;
}

void ZideredirConfigManager::resetForTesting() {
    std::lock_guard lock(instanceMutex());
    sharedManager().reset();
}

std::shared_ptr<ZideredirConfigManager> ZideredirConfigManager::instance() {
    std::lock_guard lock(instanceMutex());
    if (sharedManager()) return sharedManager();
    registerClasses();
    auto manager = std::make_shared<ZideredirConfigManager>();
    manager->delegate_ = std::make_shared<Delegate>(manager);
    sharedManager() = manager;
    // Code 2 is posted here, inside the first instance().
    manager->setUpFromConfiguration();
    return manager;
}

void ZideredirConfigManager::setUpFromConfiguration() {
    auto configured = readConfiguredProperty(environment() == 5 ? "pre_app_key" : "app_key");
    if (!configured || configured->empty()) {
        curInputType_ = 2;
        return;
    }
    if (takeKeyText(getRSADecrept(configured))) {
        curInputType_ = 0;
        return;
    }
    curInputType_ = 1;
    plat::NotificationCenter::defaultCenter().post(kZideredirConfigGotAppKey,
                                                   WFMValueBox::box(plat::Dictionary{{"code", 2}}));
}

bool ZideredirConfigManager::takeKeyText(const std::optional<std::string>& decrypted) {
    if (!decrypted) return false;
    auto parts = plat::split(*decrypted, ":");
    if (parts.size() < 3) return false;
    std::lock_guard lock(mutex_);
    projectId_ = parts[0];
    appId_ = parts[1];
    appKey_ = parts[2];
    return true;
}

std::optional<std::string> ZideredirConfigManager::getRSADecrept(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto decrypted = VEHSDK::rsaDecrept(*text);
    if (!decrypted) return std::nullopt;
    return decrypted;
}

std::uint64_t ZideredirConfigManager::currentOrgId() {
    auto current = UCManager::getCurrentUser();
    if (!current || !current->user()) return 0;
    auto node = current->user()->getOrgNode();
    return node ? node->orgId() : 0;
}

namespace {
bool blank(const std::optional<std::string>& value) { return !value || value->empty(); }
}  // namespace

std::optional<std::string> ZideredirConfigManager::getAppKey() {
    if (blank(appKey()) && curInputType() == 2) getDataSync();
    return appKey();
}

std::optional<std::string> ZideredirConfigManager::getAppId() {
    if (blank(appId()) && curInputType() == 2) getDataSync();
    return appId();
}

std::optional<std::string> ZideredirConfigManager::getProjectId() {
    if (blank(projectId()) && curInputType() == 2) getDataSync();
    return projectId();
}

bool ZideredirConfigManager::getDataSync() {
    // Held across the round trip: concurrent blocking getters wait here and
    // find the key set when the first one is done.
    std::lock_guard lock(mutex_);
    if (appKey_) return true;
    if (curInputType_ == 1) return false;
    std::string url = plat::format("%@/v1/project/uc_organizations/%llu", ELCGetPageAppKeyModel::getBaseUrl(),
                                   static_cast<unsigned long long>(currentOrgId()));
    plat::URLRequest request(url);
    request.setHTTPMethod("GET");
    std::string mac = getMac(url);
    if (!mac.empty()) request.setValueForHTTPHeaderField(mac, "Authorization");
    request.setValueForHTTPHeaderField("application/kxp+json", "Accept");
    auto session = plat::URLSession::sharedSession();
    auto body = mup_sendSynchronousDataTaskWithRequest(*session, request, nullptr, nullptr);
    if (body) {
        auto parsed = plat::Json::parse(*body);
        if (parsed && parsed->isDictionary()) {
            elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__,
                           plat::format("%@ results = \n%@", url, parsed->description()));
            auto result = ZvApiEntity::objFromDictionary<ELCPackKeyResult>(parsed->asDictionary());
            if (result && result->items.isArray() && !result->items.asArray().empty()) {
                auto first = result->items.asArray()[0].asObjectOf<ELCPackKeyEntity>();
                if (first && first->package_key.isString()) {
                    auto decrypted = getRSADecrept(first->package_key.asString());
                    if (takeKeyText(decrypted)) {
                        curInputType_ = 0;
                        return true;
                    }
                }
            }
        }
    }
    curInputType_ = 1;
    return false;
}

std::optional<std::string> ZideredirConfigManager::getAppKeyAsync() {
    if (!isLoadAppKey() && blank(appKey()) && curInputType() == 2) {
        isLoadAppKey_ = true;
        getPackKey();
    }
    return appKey();
}

std::optional<std::string> ZideredirConfigManager::getAppIdAsync() {
    if (!isLoadAppKey() && blank(appId()) && curInputType() == 2) {
        isLoadAppKey_ = true;
        getPackKey();
    }
    return appId();
}

std::optional<std::string> ZideredirConfigManager::getProjectIdAsync() {
    if (!isLoadAppKey() && blank(projectId()) && curInputType() == 2) {
        isLoadAppKey_ = true;
        getPackKey();
    }
    return projectId();
}

plat::Value ZideredirConfigManager::getInputTypeCode() const { return plat::Value(curInputType()); }

void ZideredirConfigManager::getPackKey() {
    auto model = ZvApiModel::modelWith<ELCGetPageAppKeyModel>(delegate_);
    {
        std::lock_guard lock(mutex_);
        modelGetPackkey_ = model;
    }
    model->getPackKeyWithOrgId(currentOrgId());
}

std::string ZideredirConfigManager::getMac(const std::string& url) {
    plat::URLRequest request(url);
    request.setHTTPMethod("GET");
    elapi_logTimed("[%@ %d]\t%@ ", sourceFileName(), __LINE__, plat::format("MAC URL :%@", url));
    return UCManager::generateMACContentWithRequest(request, UCMacOutputStyle::Header).value_or("");
}

void ZideredirConfigManager::postNotificationWithsuscess(bool success) {
    plat::Dictionary dict;
    if (success) {
        if (auto key = appKey()) dict.set("appKey", *key);
        if (auto id = appId()) dict.set("appId", *id);
        if (auto project = projectId()) dict.set("projectId", *project);
        dict.set("code", 0);
    } else {
        dict.set("code", 1);
    }
    plat::NotificationCenter::defaultCenter().post(kZideredirConfigGotAppKey, WFMValueBox::box(std::move(dict)));
}

void ZideredirConfigManager::ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request) {
    auto model = modelGetPackkey();
    if (!model || !model->isSelfApi(request)) return;
    if (request->isSuccess()) {
        if (model->dictResult()) {
            auto result = ZvApiEntity::objFromDictionary<ELCPackKeyResult>(*model->dictResult());
            if (result && result->items.isArray() && !result->items.asArray().empty()) {
                auto first = result->items.asArray()[0].asObjectOf<ELCPackKeyEntity>();
                if (first && first->package_key.isString()) takeKeyText(getRSADecrept(first->package_key.asString()));
            }
        }
        isLoadAppKey_ = false;
        postNotificationWithsuscess(true);
    } else if (request->isFailure()) {
        isLoadAppKey_ = false;
        postNotificationWithsuscess(false);
    }
}

std::optional<std::string> ZideredirConfigManager::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

std::optional<std::string> ZideredirConfigManager::appId() const {
    std::lock_guard lock(mutex_);
    return appId_;
}

std::optional<std::string> ZideredirConfigManager::projectId() const {
    std::lock_guard lock(mutex_);
    return projectId_;
}

std::int64_t ZideredirConfigManager::curInputType() const {
    std::lock_guard lock(mutex_);
    return curInputType_;
}

bool ZideredirConfigManager::isLoadAppKey() const { return isLoadAppKey_; }

std::shared_ptr<ELCGetPageAppKeyModel> ZideredirConfigManager::modelGetPackkey() const {
    std::lock_guard lock(mutex_);
    return modelGetPackkey_;
}

std::string zideredirConfigHelper::resourceBundle() {
    static const std::string path = [] {
        auto main = plat::Bundle::mainBundle();
        auto inner = main->pathForResource("zideredirConfigBundle", "bundle");
        return inner && plat::FileManager::exists(*inner) ? *inner : main->bundlePath();
    }();
    return path;
}

void zideredirConfigRegisterClasses() {
    plat::ClassRegistry::shared().define<ZideredirConfigManager>("ZideredirConfigManager", "WFMComponentBase");
    UCManager::registerClass();
    ZideredirConfigManager::registerClasses();
    ELCGetPageAppKeyModel::registerGatewaysAsServiceHosts();
}
