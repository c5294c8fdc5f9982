#include "CSObjectSDK/CSObjectEnvironment.h"

#include <mutex>

#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/JSONResponseSerializer.h"
#include "plat/StringUtils.h"

namespace {

struct State {
    std::mutex mutex;
    CSObjectEnvironment::Settings settings;
    std::optional<plat::Dictionary> downloadTable;
    std::optional<plat::Dictionary> uploadTable;
};

State& state() {
    static State s;
    return s;
}

std::optional<std::string> join(const std::string& base) {
    if (base.empty()) return std::nullopt;
    std::string text = base;
    if (text.back() != '/') text += '/';
    return text + CSObjectEnvironment::kVersion;
}

const plat::Array* group(const plat::Dictionary& table, bool withSession) {
    return table.get(withSession ? "private" : "public").getArray();
}

std::optional<plat::Array> schemed(const plat::Value& names, const std::string& scheme) {
    const plat::Array* list = names.getArray();
    if (!list) return std::nullopt;
    plat::Array out;
    for (const auto& name : *list) {
        if (!name.isString() || !CSObjectEnvironment::isAllowedHost(name.asString())) return std::nullopt;
        out.push_back(scheme + name.asString());
    }
    return out;
}

/// {key: [scheme + name]} for a two-key dictionary of host lists.
std::optional<plat::Dictionary> twoGroups(const plat::Value& value, const std::string& scheme) {
    const plat::Dictionary* groups = value.getDictionary();
    if (!groups || groups->size() != 2) return std::nullopt;
    plat::Dictionary out;
    for (const auto& [key, names] : *groups) {
        auto list = schemed(names, scheme);
        if (!list) return std::nullopt;
        out.set(key, *list);
    }
    return out;
}

std::optional<plat::Dictionary> hostsData(plat::Error* error) {
    const auto api = CSObjectEnvironment::currentAPIURL();
    if (!api) {
        if (error) *error = plat::Error::make("CSObjectErrorDomain", 0, "no API base");
        return std::nullopt;
    }
    auto manager = MUPHttpRequestOperationManager::init();
    plat::URLRequest request(*api + "/hosts");
    auto op = manager->HTTPRequestOperationWithRequestSynchronous(
        request, nullptr, nullptr, plat::JSONResponseSerializer::serializer(), error);
    if (!op || op->error()) {
        if (error && op && op->error()) *error = *op->error();
        return std::nullopt;
    }
    const plat::Dictionary* data = op->responseObject()["data"].getDictionary();
    return data ? std::optional<plat::Dictionary>(*data) : plat::Dictionary{};
}

bool reachable(const std::string& url) {
    plat::URLRequest request(url);
    plat::Error error;
    auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
        request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
    return op && !op->error();
}

} // namespace

void CSObjectEnvironment::configure(Settings settings) {
    std::lock_guard lock(state().mutex);
    state().settings = std::move(settings);
    state().downloadTable.reset();
    state().uploadTable.reset();
}

CSObjectEnvironment::Settings CSObjectEnvironment::settings() {
    std::lock_guard lock(state().mutex);
    return state().settings;
}

bool CSObjectEnvironment::isAllowedHost(const std::string& host) {
    std::string name = host.substr(0, host.find(':'));
    if (name.empty() || host.find_first_of("/@?#\\ ") != std::string::npos) return false;
    name = plat::lowercase(name);
    for (const auto& domain : settings().allowedDomains) {
        const std::string d = plat::lowercase(domain);
        if (name == d || (name.size() > d.size() && plat::hasSuffix(name, "." + d))) return true;
    }
    return false;
}

std::optional<std::string> CSObjectEnvironment::currentAPIURL() { return join(settings().apiBase); }
std::optional<std::string> CSObjectEnvironment::currentDownURL() { return join(settings().downloadBase); }

std::optional<std::string> CSObjectEnvironment::currentDownURLWithIndex(std::uint64_t index, bool withSession) {
    auto table = downloadHostTable();
    if (table && table->size() == 2) {
        const plat::Array* hosts = group(*table, withSession);
        if (!hosts || index >= hosts->size()) return std::nullopt;
        return join((*hosts)[index].asString());
    }
    return currentDownURL();
}

std::optional<std::string> CSObjectEnvironment::currentUploadURLWithIndex(std::uint64_t index, bool withSession) {
    auto table = uploadHostTable();
    if (!table) return std::nullopt;
    if (table->size() == 2) {
        const plat::Array* hosts = group(*table, withSession);
        if (!hosts || index >= hosts->size()) return std::nullopt;
        return join((*hosts)[index].asString());
    }
    const plat::Array* hosts = table->get("upload").getArray();
    if (!hosts || hosts->empty()) return std::nullopt;
    return join((*hosts)[std::min<std::uint64_t>(index, hosts->size() - 1)].asString());
}

bool CSObjectEnvironment::isNoMoreDownURLIndex(std::uint64_t index, bool hasSession) {
    auto table = downloadHostTable();
    if (!table || table->size() != 2) return true;
    const plat::Array* hosts = group(*table, hasSession);
    return index == (hosts ? hosts->size() : 0);
}

std::vector<std::string> CSObjectEnvironment::failoverHostsWithIndex(std::uint64_t index, bool hasSession) {
    auto table = downloadHostTable();
    std::vector<std::string> out;
    if (!table || table->size() != 2 || index == 0) return out;
    const plat::Array* hosts = group(*table, hasSession);
    const std::size_t wanted = index >= 3 ? 2 : 1;
    for (std::size_t i = 0; hosts && i < std::min(wanted, hosts->size()); ++i) {
        const std::string& url = (*hosts)[i].asString();
        for (const char* scheme : {"https://", "http://"}) {
            if (plat::hasPrefix(url, scheme)) {
                out.push_back(url.substr(std::string(scheme).size()));
                break;
            }
        }
    }
    return out;
}

plat::Dictionary CSObjectEnvironment::reqContentServiceDownloadHostWithHttps(bool https) {
    const auto config = settings();
    const plat::Dictionary fallback{{"url", config.defaultDownloadHost}};
    plat::Error error;
    auto data = hostsData(&error);
    if (!data) {
        MUPLogError("get host failure：%@", error.localizedDescription());
        return fallback;
    }
    const plat::Value& ssl = (*data)["sslHosts"]["download"];
    // https is taken whenever offered, whatever the caller asked for.
    if (auto table = twoGroups(ssl, "https://")) return *table;
    // Plain http only where the deployment allows it and the service offered no https groups.
    if (config.allowPlainHTTP && !ssl.getDictionary()) {
        if (auto table = twoGroups((*data)["hosts"]["download"], "http://")) return *table;
    }
    const std::string scheme = config.allowPlainHTTP ? "http://" : "https://";
    for (const char* key : {"proxy", "default"}) {
        const std::string name = (*data)[key]["download"].asString();
        if (name.empty()) {
            MUPLogError("proxy url is empty：%@", name);
            continue;
        }
        if (!isAllowedHost(name)) continue;
        const std::string url = scheme + name;
        if (reachable(url)) return plat::Dictionary{{"url", url}};
        MUPLogError(std::string(key) == "proxy" ? "check proxy url failure：%@" : "check default url failure：%@", url);
    }
    return fallback;
}

std::optional<plat::Dictionary> CSObjectEnvironment::reqContentServiceUploadHostWithHttps(bool https) {
    const auto config = settings();
    plat::Error error;
    auto data = hostsData(&error);
    if (!data) {
        MUPLogError("get host failure：%@", error.localizedDescription());
        return plat::Dictionary{{"url", config.defaultDownloadHost}};
    }
    auto build = [](const plat::Value& upload, const std::string& scheme) -> std::optional<plat::Dictionary> {
        if (auto table = twoGroups(upload, scheme)) return table;
        if (auto list = schemed(upload, scheme)) return plat::Dictionary{{"upload", *list}};
        return std::nullopt;
    };
    const plat::Value& ssl = (*data)["sslHosts"]["upload"];
    if (auto table = build(ssl, "https://")) return table;
    if (config.allowPlainHTTP && ssl.isNil()) return build((*data)["hosts"]["upload"], "http://");
    return std::nullopt;
}

void CSObjectEnvironment::setDownloadHost(const std::string& host) {
    std::lock_guard lock(state().mutex);
    if (host.empty() || host == state().settings.downloadBase) return;
    state().settings.downloadBase = host;
}

void CSObjectEnvironment::setDownloadHosts(const std::optional<plat::Dictionary>& table) {
    if (!table) return;
    if (table->size() == 1 && table->contains("url")) return setDownloadHost(table->get("url").asString());
    std::lock_guard lock(state().mutex);
    state().downloadTable = table;
}

void CSObjectEnvironment::setUploadHosts(const std::optional<plat::Dictionary>& table) {
    if (!table) return;
    if (table->size() == 1 && table->contains("url")) return setDownloadHost(table->get("url").asString());
    std::lock_guard lock(state().mutex);
    state().uploadTable = table;
}

std::optional<plat::Dictionary> CSObjectEnvironment::downloadHostTable() {
    std::lock_guard lock(state().mutex);
    return state().downloadTable;
}

std::optional<plat::Dictionary> CSObjectEnvironment::uploadHostTable() {
    std::lock_guard lock(state().mutex);
    return state().uploadTable;
}
