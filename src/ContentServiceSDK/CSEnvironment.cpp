#include "ContentServiceSDK/CSEnvironment.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "ContentServiceSDK/CSException.h"
#include "ContentServiceSDK/CSHTTPExchange.h"
#include "MUPFoundation/NSObject+MUPNotificationController.h"
#include "MUPFoundationNetworking/MUPNetworkReachabilityManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Json.h"
#include "plat/NotificationNames.h"
#include "plat/StringUtils.h"
#include "plat/URLComponents.h"

namespace {

constexpr std::int64_t kProduction = 2;
constexpr std::int64_t kBeta = 4;
constexpr std::int64_t kCloud = 10;
constexpr std::int64_t kCustomer = 16;

struct State {
  std::int64_t environment = kProduction;
  std::string apiBase;
  std::string downloadBase;
  std::string version = CSEnvironment::kVersionSegment;
  plat::Value downloadHosts;  // Nil: none
  plat::Value uploadHosts;
  CSEnvironmentTable table = CSEnvironmentTable::shipped();
  std::vector<std::string> customHosts;  // hosts of custom bases, allowed for discovery
  bool fetchOnCreation = true;
};

std::mutex& stateMutex() {
  static std::mutex mutex;
  return mutex;
}

State& state() {
  static State s = [] {
    State initial;
    initial.apiBase = initial.table.environments[kProduction].apiBase;
    initial.downloadBase = initial.table.environments[kProduction].downloadBase;
    return initial;
  }();
  return s;
}

/// Keeps a host table answer in `slot`. An answer that is only {"url": ...} names a single address instead, which
/// goes to `useAddress`; anything but a dictionary is ignored.
template <typename UseAddress>
void keepHostTable(const plat::Value& answer, plat::Value State::*slot, UseAddress useAddress) {
  if (!answer.isDictionary()) return;
  const auto& d = answer.asDictionary();
  if (d.size() == 1 && d.contains("url")) {
    if (const auto* url = d.get("url").getString()) useAddress(*url);
    return;
  }
  std::lock_guard lock(stateMutex());
  state().*slot = answer;
}

bool isBlank(const plat::Value& value) {
  const auto* text = value.getString();
  return text == nullptr || plat::trimWhitespaceAndNewlines(*text).empty();
}

const CSEnvironmentAddresses& addressesFor(const State& s, std::int64_t environment) {
  auto found = s.table.environments.find(environment);
  if (found == s.table.environments.end()) found = s.table.environments.find(kProduction);
  static const CSEnvironmentAddresses none;
  return found == s.table.environments.end() ? none : found->second;
}

std::string defaultDownloadHostLocked(const State& s) {
  switch (s.environment) {
    case kBeta:
    case kCloud:
    case kCustomer:
      return addressesFor(s, s.environment).downloadBase;
    default:
      return addressesFor(s, kProduction).downloadBase;
  }
}

std::optional<std::string> withVersion(const std::string& base, const std::string& version) {
  if (plat::trimWhitespaceAndNewlines(base).empty()) return std::nullopt;
  std::string out = base;
  if (out.back() != '/') out += '/';
  return out + version;
}

bool isTwoKeyTable(const plat::Value& lists) { return lists.isDictionary() && lists.asDictionary().size() == 2; }

const plat::Value& chosenList(const plat::Value& lists, bool session) {
  return lists[session ? "private" : "public"];
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<std::string> hostOf(const std::string& address) {
  auto components = plat::URLComponents::componentsWithString(address);
  if (!components || !components->host()) return std::nullopt;
  return lowercase(*components->host());
}

std::vector<std::string> allowedDomainsLocked(const State& s) {
  if (!s.table.allowedHostDomains.empty()) {
    std::vector<std::string> out;
    for (const auto& d : s.table.allowedHostDomains) out.push_back(lowercase(d));
    return out;
  }
  std::vector<std::string> out = s.customHosts;
  for (const auto& [number, addresses] : s.table.environments) {
    for (const auto* base : {&addresses.apiBase, &addresses.downloadBase}) {
      if (auto host = hostOf(*base)) out.push_back(*host);
    }
  }
  return out;
}

/// A host name as the service writes it: letters, digits, ".", "-" and an
/// optional ":port"; nothing that could carry a path, user or scheme.
bool isPlainHostName(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '-' || c == ':';
  });
}

/// The host names of an array with the scheme put in front; nullopt when an
/// entry is not a plain host name or lies outside the allowed domains.
std::optional<plat::Array> schemedHosts(const plat::Value& names, const std::string& scheme) {
  if (!names.isArray()) return std::nullopt;
  plat::Array out;
  for (const auto& name : names.asArray()) {
    const auto* text = name.getString();
    if (text == nullptr || !isPlainHostName(*text)) return std::nullopt;
    std::string address = scheme + *text;
    if (!CSEnvironment::isAllowedHostAddress(address)) return std::nullopt;
    out.emplace_back(address);
  }
  return out;
}

std::optional<plat::Dictionary> schemedTable(const plat::Value& object, const std::string& scheme) {
  if (!isTwoKeyTable(object)) return std::nullopt;
  plat::Dictionary out;
  for (const auto& [key, names] : object.asDictionary()) {
    auto hosts = schemedHosts(names, scheme);
    if (!hosts) return std::nullopt;
    out.set(key, plat::Value(std::move(*hosts)));
  }
  return out;
}

plat::Value urlAnswer(const std::string& address) {
  plat::Dictionary d;
  d.set("url", plat::Value(address));
  return plat::Value(std::move(d));
}

std::string scheme(bool https) { return https ? "https://" : "http://"; }

/// GET of API base + "hosts": the "data" object, or the error.
std::optional<plat::Value> fetchHostsData(std::string* errorText) {
  auto api = CSEnvironment::currentAPIURL();
  if (!api) {
    *errorText = "no API base";
    return std::nullopt;
  }
  auto result = CSHTTPExchange::get(*api + "/hosts");
  if (!result.isSuccess()) {
    *errorText = result.error ? result.error->localizedDescription()
                              : "status " + std::to_string(result.statusCode());
    return std::nullopt;
  }
  auto parsed = plat::Json::parse(result.body.value_or(plat::Data{}));
  if (!parsed.ok() || !parsed.value().isDictionary()) {
    *errorText = "unreadable hosts answer";
    return std::nullopt;
  }
  return parsed.value()["data"];
}

bool checkReachable(const std::string& address) { return CSHTTPExchange::get(address, 10).isSuccess(); }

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
  table.environments[17] = same("https://cs-devqa.content.kxp.example/");
  return table;
}

CSEnvironment::CSEnvironment() : queue_(plat::DispatchQueue::makeSerial(kQueueLabel)) {}

void CSEnvironment::setServiceEnvironment(std::int64_t environment) {
  bool makeInstance = false;
  {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    s.environment = environment;
    const auto& addresses = addressesFor(s, environment);
    s.apiBase = addresses.apiBase;
    s.downloadBase = addresses.downloadBase;
    makeInstance = environment == 2 || environment == 4 || environment == 10 || environment == 16 ||
                   environment == 17;
  }
  // Made outside the lock: its creation reads the addresses.
  if (makeInstance) shareInstance();
}

void CSEnvironment::setServiceDownEnvironment(std::int64_t environment) {
  {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    s.environment = environment;
    s.downloadBase = addressesFor(s, environment).downloadBase;
  }
  if (environment == kProduction) shareInstance();
}

std::int64_t CSEnvironment::currentServiceEnvironment() {
  std::lock_guard lock(stateMutex());
  return state().environment;
}

std::shared_ptr<CSEnvironment> CSEnvironment::shareInstance() {
  static std::once_flag once;
  static std::shared_ptr<CSEnvironment> instance;
  std::call_once(once, [] { instance = make(); });
  return instance;
}

std::shared_ptr<CSEnvironment> CSEnvironment::make(std::shared_ptr<MUPNetworkReachabilityManager> reachability) {
  auto environment = std::make_shared<CSEnvironment>();
  environment->reachability_ =
      reachability ? std::move(reachability) : MUPNetworkReachabilityManager::sharedManager();
  environment->runCreationSteps();
  return environment;
}

void CSEnvironment::runCreationSteps() {
  // 1. The log upload's hook: the recorder, whose creation starts the upload
  //    schedule (first pass, timer, the "UploadExceptionLog" notification).
  exceptionManager_ = CSException::exceptionManager();

  // 2. The download hosts, fetched on the queue.
  bool fetch = false;
  bool builtInBase = false;
  {
    std::lock_guard lock(stateMutex());
    const auto& s = state();
    fetch = s.fetchOnCreation;
    const auto production = s.table.environments.find(kProduction);
    const auto beta = s.table.environments.find(kBeta);
    builtInBase = (production != s.table.environments.end() && s.apiBase == production->second.apiBase) ||
                  (beta != s.table.environments.end() && s.apiBase == beta->second.apiBase);
  }
  std::weak_ptr<CSEnvironment> weak = std::static_pointer_cast<CSEnvironment>(shared_from_this());
  if (fetch) {
    queue_->async([weak] {
      if (auto self = weak.lock()) self->setDownloadHosts(reqContentServiceDownloadHost());
    });
  }

  // 3. Reachability changes, for the table's production and beta services only
  //    (custom addresses have no such watch). 4. Every activation.
  const auto controller = notificationController(*this);
  if (builtInBase) {
    observesReachability_ = true;
    controller->observeNotification(MUPNetworkReachabilityManager::kDidChangeNotification, reachability_,
                                    [weak](const plat::Notification& notification) {
                                      if (auto self = weak.lock()) self->reachabilityChanged(notification.userInfo);
                                    });
  }
  controller->observeNotification(plat::kApplicationDidBecomeActiveNotification, nullptr,
                                  [weak](const plat::Notification&) {
                                    if (auto self = weak.lock()) self->appBecomeActive();
                                  });
}

void CSEnvironment::reachabilityChanged(const plat::Value& userInfo) {
  if (MUPNetworkReachabilityManager::statusFromNotificationValue(userInfo) ==
      MUPNetworkReachabilityManager::Status::NotReachable) {
    return;
  }
  refreshDownloadHosts();
}

bool CSEnvironment::checkAndThrowExpressionWithURL(const plat::Value& value, const std::string& key) {
  if (isBlank(value)) {
    throw plat::Exception(CSEnvironmentExceptionName, plat::format("设定地址需要提供key为【%@】的值", key));
  }
  return true;
}

void CSEnvironment::setServiceURLs(const plat::Value& urls) {
  if (!urls.isDictionary()) return;
  setServiceEnvironment(std::numeric_limits<std::int64_t>::max());
  checkAndThrowExpressionWithURL(urls[CSCustomServerURLKey], CSCustomServerURLKey);
  {
    std::lock_guard lock(stateMutex());
    state().apiBase = urls[CSCustomServerURLKey].asString();
    if (auto host = hostOf(state().apiBase)) state().customHosts.push_back(*host);
  }
  checkAndThrowExpressionWithURL(urls[CSCustomCDNServerURLKey], CSCustomCDNServerURLKey);
  std::lock_guard lock(stateMutex());
  state().downloadBase = urls[CSCustomCDNServerURLKey].asString();
  if (auto host = hostOf(state().downloadBase)) state().customHosts.push_back(*host);
}

std::optional<std::string> CSEnvironment::currentAPIURL() {
  std::lock_guard lock(stateMutex());
  return withVersion(state().apiBase, state().version);
}

std::optional<std::string> CSEnvironment::currentDownURL() {
  std::lock_guard lock(stateMutex());
  return withVersion(state().downloadBase, state().version);
}

std::optional<std::string> CSEnvironment::currentDownURLWithIndex(std::uint64_t index, bool withSession) {
  std::lock_guard lock(stateMutex());
  const auto& s = state();
  std::string host = s.downloadBase;
  if (isTwoKeyTable(s.downloadHosts)) {
    const auto& list = chosenList(s.downloadHosts, withSession);
    if (!list.isArray() || index >= list.asArray().size()) return std::nullopt;
    host = list.asArray()[index].asString();
  }
  return withVersion(host, s.version);
}

std::optional<std::string> CSEnvironment::currentUploadURLWithIndex(std::uint64_t index, bool withSession) {
  std::lock_guard lock(stateMutex());
  const auto& s = state();
  std::string host;
  if (isTwoKeyTable(s.uploadHosts)) {
    const auto& list = chosenList(s.uploadHosts, withSession);
    if (!list.isArray() || index >= list.asArray().size()) return std::nullopt;
    host = list.asArray()[index].asString();
  } else {
    const auto& list = s.uploadHosts["upload"];
    if (!list.isArray() || list.asArray().empty()) return std::nullopt;
    const auto& hosts = list.asArray();
    host = hosts[std::min<std::uint64_t>(index, hosts.size() - 1)].asString();
  }
  return withVersion(host, s.version);
}

bool CSEnvironment::isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) {
  std::lock_guard lock(stateMutex());
  const auto& s = state();
  if (!isTwoKeyTable(s.downloadHosts)) return true;
  const auto& list = chosenList(s.downloadHosts, hasSession);
  return index == (list.isArray() ? list.asArray().size() : 0);
}

bool CSEnvironment::hasDownloadHostTable() {
  std::lock_guard lock(stateMutex());
  return isTwoKeyTable(state().downloadHosts);
}

std::vector<std::string> CSEnvironment::failoverHostsWithIndex(std::uint64_t count, bool hasSession) {
  std::lock_guard lock(stateMutex());
  const auto& s = state();
  std::vector<std::string> out;
  if (!isTwoKeyTable(s.downloadHosts) || count == 0) return out;
  const auto& list = chosenList(s.downloadHosts, hasSession);
  if (!list.isArray()) return out;
  const std::size_t take = count >= 3 ? 2 : 1;
  for (std::size_t i = 0; i < take && i < list.asArray().size(); ++i) {
    const std::string address = list.asArray()[i].asString();
    if (plat::hasPrefix(address, "http://")) out.push_back(address.substr(7));
  }
  return out;
}

std::string CSEnvironment::sdkDefaultDownloadHost() {
  std::lock_guard lock(stateMutex());
  return defaultDownloadHostLocked(state());
}

bool CSEnvironment::isAllowedHostAddress(const std::string& address) {
  auto components = plat::URLComponents::componentsWithString(address);
  if (!components || !components->scheme() || !components->host()) return false;
  const std::string schemeName = lowercase(*components->scheme());
  if (schemeName != "https" && schemeName != "http") return false;
  const std::string host = lowercase(*components->host());
  std::vector<std::string> domains;
  {
    std::lock_guard lock(stateMutex());
    domains = allowedDomainsLocked(state());
  }
  return std::any_of(domains.begin(), domains.end(), [&](const std::string& domain) {
    if (domain.empty()) return false;
    if (host == domain) return true;
    return host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
  });
}

plat::Value CSEnvironment::downloadHostsFromAnswer(const plat::Value& data, bool https) {
  const char* group = https ? "sslHosts" : "hosts";
  if (auto table = schemedTable(data[group]["download"], scheme(https))) return plat::Value(std::move(*table));
  return plat::Value();
}

plat::Value CSEnvironment::uploadHostsFromAnswer(const plat::Value& data, bool https) {
  const char* group = https ? "sslHosts" : "hosts";
  const plat::Value& upload = data[group]["upload"];
  if (upload.isArray()) {
    if (auto hosts = schemedHosts(upload, scheme(https))) {
      plat::Dictionary d;
      d.set("upload", plat::Value(std::move(*hosts)));
      return plat::Value(std::move(d));
    }
    return plat::Value();
  }
  if (auto table = schemedTable(upload, scheme(https))) return plat::Value(std::move(*table));
  return plat::Value();
}

plat::Value CSEnvironment::reqContentServiceDownloadHostWithHttps(bool https) {
  std::string errorText;
  auto data = fetchHostsData(&errorText);
  if (!data) {
    MUPLogError("get host failure：%@", errorText);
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

plat::Value CSEnvironment::reqContentServiceDownloadHost() {
  auto api = currentAPIURL();
  return reqContentServiceDownloadHostWithHttps(api && plat::hasPrefix(lowercase(*api), "https://"));
}

plat::Value CSEnvironment::reqContentServiceUploadHostWithHttps(bool https) {
  std::string errorText;
  auto data = fetchHostsData(&errorText);
  if (!data) {
    MUPLogError("get host failure：%@", errorText);
    return urlAnswer(sdkDefaultDownloadHost());
  }
  return uploadHostsFromAnswer(*data, https);
}

plat::Value CSEnvironment::reqContentServiceUploadHost() {
  auto api = currentAPIURL();
  return reqContentServiceUploadHostWithHttps(api && plat::hasPrefix(lowercase(*api), "https://"));
}

void CSEnvironment::setDownloadHost(const std::string& address) {
  if (address.empty()) return;
  {
    std::lock_guard lock(stateMutex());
    if (state().downloadBase == address) return;
    state().downloadBase = address;
  }
  if (auto d = delegate()) d->changeCSHostURL(address);
}

void CSEnvironment::setDownloadHosts(const plat::Value& answer) {
  keepHostTable(answer, &State::downloadHosts, [this](const std::string& url) { setDownloadHost(url); });
}

void CSEnvironment::setUploadHosts(const plat::Value& answer) {
  keepHostTable(answer, &State::uploadHosts, [this](const std::string& url) { setDownloadHost(url); });
}

void CSEnvironment::setDefaultDownloadHost() { setDownloadHost(sdkDefaultDownloadHost()); }

void CSEnvironment::refreshDownloadHosts() {
  setDefaultDownloadHost();
  std::weak_ptr<CSEnvironment> weak = std::static_pointer_cast<CSEnvironment>(shared_from_this());
  queue_->async([weak] {
    if (auto self = weak.lock()) self->setDownloadHosts(reqContentServiceDownloadHost());
  });
}

void CSEnvironment::appBecomeActive() {
  if (reachability_ && reachability_->networkReachabilityStatus() == MUPNetworkReachabilityManager::Status::NotReachable) {
    return;
  }
  refreshDownloadHosts();
}

std::shared_ptr<CSChangeHostURLDelegate> CSEnvironment::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_.lock();
}

void CSEnvironment::setDelegate(std::weak_ptr<CSChangeHostURLDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(delegate);
}

void CSEnvironment::setEnvironmentTable(CSEnvironmentTable table) {
  std::lock_guard lock(stateMutex());
  auto& s = state();
  s.table = std::move(table);
  const auto& addresses = addressesFor(s, s.environment);
  s.apiBase = addresses.apiBase;
  s.downloadBase = addresses.downloadBase;
}

void CSEnvironment::setFetchesHostsOnCreation(bool fetches) {
  std::lock_guard lock(stateMutex());
  state().fetchOnCreation = fetches;
}

void CSEnvironment::resetForTesting() {
  {
    std::lock_guard lock(stateMutex());
    auto& s = state();
    const bool fetch = s.fetchOnCreation;
    s = State{};
    s.fetchOnCreation = fetch;
    s.apiBase = addressesFor(s, kProduction).apiBase;
    s.downloadBase = addressesFor(s, kProduction).downloadBase;
  }
  shareInstance()->setDelegate({});
}
