#include "CSObjectSDK/CSHostDirectory.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "plat/NotificationNames.h"
#include "plat/StringUtils.h"
#include "plat/URLComponents.h"

namespace {

constexpr std::int64_t kProduction = 2;
constexpr std::int64_t kBeta = 4;
constexpr std::int64_t kCloud = 10;
constexpr std::int64_t kCustomer = 16;
constexpr std::int64_t kDevQA = 17;

bool isBlank(const plat::Value& value) {
    const auto* text = value.getString();
    return text == nullptr || plat::trimWhitespaceAndNewlines(*text).empty();
}

const CSEnvironmentAddresses& addressesFor(const CSEnvironmentTable& table, std::int64_t environment) {
    auto found = table.environments.find(environment);
    if (found == table.environments.end()) found = table.environments.find(kProduction);
    static const CSEnvironmentAddresses none;
    return found == table.environments.end() ? none : found->second;
}

std::optional<std::string> withVersion(const std::string& base, const std::string& version) {
    if (plat::trimWhitespaceAndNewlines(base).empty()) return std::nullopt;
    std::string out = base;
    if (out.back() != '/') out += '/';
    return out + version;
}

bool isTwoKeyTable(const plat::Value& lists) { return lists.isDictionary() && lists.asDictionary().size() == 2; }

const plat::Value& chosenList(const plat::Value& lists, bool session) { return lists[session ? "private" : "public"]; }

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::optional<std::string> hostOf(const std::string& address) {
    auto components = plat::URLComponents::componentsWithString(address);
    if (!components || !components->host()) return std::nullopt;
    return lowercase(*components->host());
}

/// A host name as the service writes it: letters, digits, ".", "-" and an
/// optional ":port"; nothing that could carry a path, user or scheme.
bool isPlainHostName(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == ':'; });
}

plat::Value urlAnswer(const std::string& address) {
    plat::Dictionary d;
    d.set("url", plat::Value(address));
    return plat::Value(std::move(d));
}

std::string scheme(bool https) { return https ? "https://" : "http://"; }

bool isHttpsAddress(const std::optional<std::string>& address) {
    return address && plat::hasPrefix(lowercase(*address), "https://");
}

std::optional<plat::Data> plainGet(const std::string& url, double timeout, std::string* failure) {
    plat::URLRequest request(url);
    request.setTimeoutInterval(timeout);
    plat::Error error;
    auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
        request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
    const auto response = op ? op->HTTPResponse() : nullptr;
    const int status = response ? response->statusCode() : 0;
    if (!op || op->error() || status < 200 || status >= 300) {
        if (op && op->error()) {
            *failure = op->error()->localizedDescription();
        } else if (!error.domain().empty()) {
            *failure = error.localizedDescription();
        } else {
            *failure = "status " + std::to_string(status);
        }
        return std::nullopt;
    }
    return op->responseData();
}

}  // namespace

CSEnvironmentTable CSEnvironmentTable::shipped() {
    CSEnvironmentTable table;
    auto same = [](const std::string& base) { return CSEnvironmentAddresses{base, base}; };
    table.environments[0] = same("https://cs-dev.content.kxp.example/");
    table.environments[1] = same("https://cs-debug.content.kxp.example/");
    table.environments[kProduction] = {"https://cs.content.kxp.example/", "https://cdn.content.kxp.example/"};
    table.environments[3] = same("https://cs-preproduction.content.kxp.example/");
    table.environments[kBeta] = same("https://cs-beta.content.kxp.example/");
    table.environments[kCloud] = same("https://cs.cloud.kxp.example/");
    table.environments[kCustomer] = same("https://cs.customer.kxp.example/");
    table.environments[kDevQA] = same("https://cs-devqa.content.kxp.example/");
    return table;
}

CSHostDirectory::CSHostDirectory(Options options) : options_(std::move(options)) {
    if (!options_.get) options_.get = plainGet;
    reset();
}

void CSHostDirectory::reset() {
    std::lock_guard lock(mutex_);
    const bool fetch = state_.fetchOnCreation;
    state_ = State{};
    state_.fetchOnCreation = fetch;
    state_.apiBase = addressesFor(state_.table, kProduction).apiBase;
    state_.downloadBase = addressesFor(state_.table, kProduction).downloadBase;
}

bool CSHostDirectory::setServiceEnvironment(std::int64_t environment) {
    std::lock_guard lock(mutex_);
    state_.environment = environment;
    const auto& addresses = addressesFor(state_.table, environment);
    state_.apiBase = addresses.apiBase;
    state_.downloadBase = addresses.downloadBase;
    return environment == kProduction || environment == kBeta || environment == kCloud || environment == kCustomer ||
           environment == kDevQA;
}

bool CSHostDirectory::setServiceDownEnvironment(std::int64_t environment) {
    std::lock_guard lock(mutex_);
    state_.environment = environment;
    state_.downloadBase = addressesFor(state_.table, environment).downloadBase;
    return environment == kProduction;
}

std::int64_t CSHostDirectory::currentServiceEnvironment() const {
    std::lock_guard lock(mutex_);
    return state_.environment;
}

bool CSHostDirectory::checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key) {
    if (isBlank(value)) {
        throw plat::Exception(CSEnvironmentExceptionName, plat::format("设定地址需要提供key为【%@】的值", key));
    }
    return true;
}

void CSHostDirectory::setServiceURLs(const plat::Value& urls) {
    if (!urls.isDictionary()) return;
    setServiceEnvironment(std::numeric_limits<std::int64_t>::max());
    checkAndThrowExpressionWithURL(urls[options_.customServerURLKey], options_.customServerURLKey);
    {
        std::lock_guard lock(mutex_);
        state_.apiBase = urls[options_.customServerURLKey].asString();
        if (auto host = hostOf(state_.apiBase)) state_.customHosts.push_back(*host);
    }
    checkAndThrowExpressionWithURL(urls[options_.customCDNURLKey], options_.customCDNURLKey);
    std::lock_guard lock(mutex_);
    state_.downloadBase = urls[options_.customCDNURLKey].asString();
    if (auto host = hostOf(state_.downloadBase)) state_.customHosts.push_back(*host);
}

std::optional<std::string> CSHostDirectory::currentAPIURL() const {
    std::lock_guard lock(mutex_);
    return withVersion(state_.apiBase, state_.version);
}

std::optional<std::string> CSHostDirectory::currentDownURL() const {
    std::lock_guard lock(mutex_);
    return withVersion(state_.downloadBase, state_.version);
}

std::optional<std::string> CSHostDirectory::currentDownURLWithIndex(std::uint64_t index, bool withSession) const {
    std::lock_guard lock(mutex_);
    std::string host = state_.downloadBase;
    if (isTwoKeyTable(state_.downloadHosts)) {
        const auto& list = chosenList(state_.downloadHosts, withSession);
        if (!list.isArray() || index >= list.asArray().size()) return std::nullopt;
        host = list.asArray()[index].asString();
    }
    return withVersion(host, state_.version);
}

std::optional<std::string> CSHostDirectory::currentUploadURLWithIndex(std::uint64_t index, bool withSession) const {
    std::lock_guard lock(mutex_);
    std::string host;
    if (isTwoKeyTable(state_.uploadHosts)) {
        const auto& list = chosenList(state_.uploadHosts, withSession);
        if (!list.isArray() || index >= list.asArray().size()) return std::nullopt;
        host = list.asArray()[index].asString();
    } else {
        const auto& list = state_.uploadHosts["upload"];
        if (!list.isArray() || list.asArray().empty()) return std::nullopt;
        const auto& hosts = list.asArray();
        host = hosts[std::min<std::uint64_t>(index, hosts.size() - 1)].asString();
    }
    return withVersion(host, state_.version);
}

bool CSHostDirectory::isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) const {
    std::lock_guard lock(mutex_);
    if (!isTwoKeyTable(state_.downloadHosts)) return true;
    const auto& list = chosenList(state_.downloadHosts, hasSession);
    return index == (list.isArray() ? list.asArray().size() : 0);
}

bool CSHostDirectory::hasDownloadHostTable() const {
    std::lock_guard lock(mutex_);
    return isTwoKeyTable(state_.downloadHosts);
}

bool CSHostDirectory::hasUploadHostTable() const {
    std::lock_guard lock(mutex_);
    return !state_.uploadHosts.isNil();
}

plat::Value CSHostDirectory::downloadHostTable() const {
    std::lock_guard lock(mutex_);
    return state_.downloadHosts;
}

plat::Value CSHostDirectory::uploadHostTable() const {
    std::lock_guard lock(mutex_);
    return state_.uploadHosts;
}

std::vector<std::string> CSHostDirectory::failoverHostsWithIndex(std::uint64_t count, bool hasSession) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    if (!isTwoKeyTable(state_.downloadHosts) || count == 0) return out;
    const auto& list = chosenList(state_.downloadHosts, hasSession);
    if (!list.isArray()) return out;
    const std::size_t take = count >= 3 ? 2 : 1;
    for (std::size_t i = 0; i < take && i < list.asArray().size(); ++i) {
        const std::string address = list.asArray()[i].asString();
        // Tables are https under the safe form, http where a deployment asks for it.
        for (const char* prefix : {"https://", "http://"}) {
            if (plat::hasPrefix(lowercase(address), prefix)) {
                out.push_back(address.substr(std::string(prefix).size()));
                break;
            }
        }
    }
    return out;
}

std::string CSHostDirectory::sdkDefaultDownloadHost() const {
    std::lock_guard lock(mutex_);
    switch (state_.environment) {
        case kBeta:
        case kCloud:
        case kCustomer: return addressesFor(state_.table, state_.environment).downloadBase;
        default: return addressesFor(state_.table, kProduction).downloadBase;
    }
}

bool CSHostDirectory::isBuiltInReleaseOrBeta() const {
    std::lock_guard lock(mutex_);
    const auto production = state_.table.environments.find(kProduction);
    const auto beta = state_.table.environments.find(kBeta);
    return (production != state_.table.environments.end() && state_.apiBase == production->second.apiBase) ||
           (beta != state_.table.environments.end() && state_.apiBase == beta->second.apiBase);
}

bool CSHostDirectory::isAllowedHostAddress(const std::string& address) const {
    auto components = plat::URLComponents::componentsWithString(address);
    if (!components || !components->scheme() || !components->host()) return false;
    const std::string schemeName = lowercase(*components->scheme());
    if (schemeName != "https" && schemeName != "http") return false;
    const std::string host = lowercase(*components->host());
    std::vector<std::string> domains;
    {
        std::lock_guard lock(mutex_);
        if (!state_.table.allowedHostDomains.empty()) {
            for (const auto& d : state_.table.allowedHostDomains) domains.push_back(lowercase(d));
        } else {
            domains = state_.customHosts;
            for (const auto& [number, addresses] : state_.table.environments) {
                for (const auto* base : {&addresses.apiBase, &addresses.downloadBase}) {
                    if (auto h = hostOf(*base)) domains.push_back(*h);
                }
            }
        }
    }
    return std::any_of(domains.begin(), domains.end(), [&](const std::string& domain) {
        if (domain.empty()) return false;
        if (host == domain) return true;
        return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
               host[host.size() - domain.size() - 1] == '.';
    });
}

namespace {

/// The host names of an array with the scheme put in front; nullopt when an
/// entry is not a plain host name or lies outside the allowed domains.
std::optional<plat::Array> schemedHosts(const CSHostDirectory& directory, const plat::Value& names,
                                        const std::string& prefix) {
    if (!names.isArray()) return std::nullopt;
    plat::Array out;
    for (const auto& name : names.asArray()) {
        const auto* text = name.getString();
        if (text == nullptr || !isPlainHostName(*text)) return std::nullopt;
        std::string address = prefix + *text;
        if (!directory.isAllowedHostAddress(address)) return std::nullopt;
        out.emplace_back(address);
    }
    return out;
}

std::optional<plat::Dictionary> schemedTable(const CSHostDirectory& directory, const plat::Value& object,
                                             const std::string& prefix) {
    if (!isTwoKeyTable(object)) return std::nullopt;
    plat::Dictionary out;
    for (const auto& [key, names] : object.asDictionary()) {
        auto hosts = schemedHosts(directory, names, prefix);
        if (!hosts) return std::nullopt;
        out.set(key, plat::Value(std::move(*hosts)));
    }
    return out;
}

}  // namespace

plat::Value CSHostDirectory::downloadHostsFromAnswer(const plat::Value& data, bool https) const {
    const char* group = https ? "sslHosts" : "hosts";
    if (auto table = schemedTable(*this, data[group]["download"], scheme(https))) return plat::Value(std::move(*table));
    return plat::Value();
}

plat::Value CSHostDirectory::uploadHostsFromAnswer(const plat::Value& data, bool https) const {
    const char* group = https ? "sslHosts" : "hosts";
    const plat::Value& upload = data[group]["upload"];
    if (upload.isArray()) {
        if (auto hosts = schemedHosts(*this, upload, scheme(https))) {
            plat::Dictionary d;
            d.set("upload", plat::Value(std::move(*hosts)));
            return plat::Value(std::move(d));
        }
        return plat::Value();
    }
    if (auto table = schemedTable(*this, upload, scheme(https))) return plat::Value(std::move(*table));
    return plat::Value();
}

std::optional<plat::Value> CSHostDirectory::fetchHostsData(std::string* failure) const {
    auto api = currentAPIURL();
    if (!api) {
        *failure = "no API base";
        return std::nullopt;
    }
    auto body = options_.get(*api + "/hosts", 60, failure);
    if (!body) return std::nullopt;
    auto parsed = plat::Json::parse(*body);
    if (!parsed.ok() || !parsed.value().isDictionary()) {
        *failure = "unreadable hosts answer";
        return std::nullopt;
    }
    return parsed.value()["data"];
}

bool CSHostDirectory::checkReachable(const std::string& address) const {
    std::string failure;
    return options_.get(address, 10, &failure).has_value();
}

plat::Value CSHostDirectory::reqContentServiceDownloadHostWithHttps(bool https) const {
    std::string failure;
    auto data = fetchHostsData(&failure);
    if (!data) {
        MUPLogError("get host failure：%@", failure);
        return urlAnswer(sdkDefaultDownloadHost());
    }
    plat::Value table = downloadHostsFromAnswer(*data, https);
    if (!table.isNil()) return table;
    for (const char* group : {"proxy", "default"}) {
        const plat::Value& name = (*data)[group]["download"];
        if (isBlank(name)) MUPLogError("proxy url is empty：%@", name.description());
        const std::string address = scheme(https) + name.asString();
        const bool usable = !isBlank(name) && isPlainHostName(name.asString()) && isAllowedHostAddress(address);
        if (usable && checkReachable(address)) return urlAnswer(address);
        MUPLogError(std::string(group) == "proxy" ? "check proxy url failure：%@" : "check default url failure：%@",
                    address);
    }
    return urlAnswer(sdkDefaultDownloadHost());
}

plat::Value CSHostDirectory::reqContentServiceDownloadHost() const {
    return reqContentServiceDownloadHostWithHttps(isHttpsAddress(currentAPIURL()));
}

plat::Value CSHostDirectory::reqContentServiceUploadHostWithHttps(bool https) const {
    std::string failure;
    auto data = fetchHostsData(&failure);
    if (!data) {
        MUPLogError("get host failure：%@", failure);
        return urlAnswer(sdkDefaultDownloadHost());
    }
    return uploadHostsFromAnswer(*data, https);
}

plat::Value CSHostDirectory::reqContentServiceUploadHost() const {
    return reqContentServiceUploadHostWithHttps(isHttpsAddress(currentAPIURL()));
}

std::optional<std::string> CSHostDirectory::setDownloadHost(const std::string& address) {
    if (address.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    if (state_.downloadBase == address) return std::nullopt;
    state_.downloadBase = address;
    return address;
}

std::optional<std::string> CSHostDirectory::keepHostTable(const plat::Value& answer, plat::Value State::*slot) {
    if (!answer.isDictionary()) return std::nullopt;
    const auto& d = answer.asDictionary();
    if (d.size() == 1 && d.contains("url")) {
        if (const auto* url = d.get("url").getString()) return setDownloadHost(*url);
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    state_.*slot = answer;
    return std::nullopt;
}

std::optional<std::string> CSHostDirectory::setDownloadHosts(const plat::Value& answer) {
    return keepHostTable(answer, &State::downloadHosts);
}

std::optional<std::string> CSHostDirectory::setUploadHosts(const plat::Value& answer) {
    return keepHostTable(answer, &State::uploadHosts);
}

void CSHostDirectory::setEnvironmentTable(CSEnvironmentTable table) {
    std::lock_guard lock(mutex_);
    state_.table = std::move(table);
    const auto& addresses = addressesFor(state_.table, state_.environment);
    state_.apiBase = addresses.apiBase;
    state_.downloadBase = addresses.downloadBase;
}

void CSHostDirectory::setFetchesHostsOnCreation(bool fetches) {
    std::lock_guard lock(mutex_);
    state_.fetchOnCreation = fetches;
}

bool CSHostDirectory::fetchesHostsOnCreation() const {
    std::lock_guard lock(mutex_);
    return state_.fetchOnCreation;
}

// --- The environment object ----------------------------------------------------------

CSHostEnvironmentObject::CSHostEnvironmentObject(CSHostDirectory& directory,
                                                 std::shared_ptr<MUPNetworkReachabilityManager> reachability)
    : directory_(directory),
      reachability_(reachability ? std::move(reachability) : MUPNetworkReachabilityManager::sharedManager()),
      queue_(plat::DispatchQueue::makeSerial(kQueueLabel)) {}

void CSHostEnvironmentObject::runCreationSteps() {
    std::weak_ptr<CSHostEnvironmentObject> weak = std::static_pointer_cast<CSHostEnvironmentObject>(shared_from_this());
    if (directory_.fetchesHostsOnCreation()) {
        queue_->async([weak] {
            if (auto self = weak.lock()) self->setDownloadHosts(self->directory_.reqContentServiceDownloadHost());
        });
    }
    // Reachability changes for the table's release and beta services only
    // (custom addresses have no such watch); every activation.
    const auto controller = notificationController(*this);
    if (directory_.isBuiltInReleaseOrBeta()) {
        observesReachability_ = true;
        controller->observeNotification(MUPNetworkReachabilityManager::kDidChangeNotification, reachability_,
                                        [weak](const plat::Notification& notification) {
                                            if (auto self = weak.lock())
                                                self->reachabilityChanged(notification.userInfo);
                                        });
    }
    controller->observeNotification(plat::kApplicationDidBecomeActiveNotification, nullptr,
                                    [weak](const plat::Notification&) {
                                        if (auto self = weak.lock()) self->appBecomeActive();
                                    });
}

void CSHostEnvironmentObject::tell(const std::optional<std::string>& changed) {
    if (!changed) return;
    if (auto d = delegate()) d->changeCSHostURL(*changed);
}

void CSHostEnvironmentObject::setDownloadHost(const std::string& address) { tell(directory_.setDownloadHost(address)); }
void CSHostEnvironmentObject::setDownloadHosts(const plat::Value& answer) { tell(directory_.setDownloadHosts(answer)); }
void CSHostEnvironmentObject::setUploadHosts(const plat::Value& answer) { tell(directory_.setUploadHosts(answer)); }
void CSHostEnvironmentObject::setDefaultDownloadHost() { setDownloadHost(directory_.sdkDefaultDownloadHost()); }

void CSHostEnvironmentObject::reachabilityChanged(const plat::Value& userInfo) {
    if (MUPNetworkReachabilityManager::statusFromNotificationValue(userInfo) ==
        MUPNetworkReachabilityManager::Status::NotReachable) {
        return;
    }
    refreshDownloadHosts();
}

void CSHostEnvironmentObject::refreshDownloadHosts() {
    setDefaultDownloadHost();
    std::weak_ptr<CSHostEnvironmentObject> weak = std::static_pointer_cast<CSHostEnvironmentObject>(shared_from_this());
    queue_->async([weak] {
        if (auto self = weak.lock()) self->setDownloadHosts(self->directory_.reqContentServiceDownloadHost());
    });
}

void CSHostEnvironmentObject::appBecomeActive() {
    if (reachability_ &&
        reachability_->networkReachabilityStatus() == MUPNetworkReachabilityManager::Status::NotReachable) {
        return;
    }
    refreshDownloadHosts();
}

std::shared_ptr<CSChangeHostURLDelegate> CSHostEnvironmentObject::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void CSHostEnvironmentObject::setDelegate(std::weak_ptr<CSChangeHostURLDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}
