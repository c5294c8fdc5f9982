#include "UCSDK/UCEnvironment.h"

#include <map>
#include <mutex>

#include "UCSDK/UCServiceHosts.h"
#include "UCSDK/UCSettings.h"

namespace {

struct State {
    std::mutex mutex;
    bool tableRead = false;
    std::map<std::int64_t, UCEnvironmentBases> table;
    std::optional<UCEnvironmentBases> fallback;
    std::string apiVersion = UCEnvironment::kDefaultAPIVersion;
    std::int64_t selected = UCEnvironment::kUnset;
    UCEnvironmentBases current;
};

State& state() {
    static State s;
    return s;
}

UCEnvironmentBases basesOf(const plat::Value& entry) {
    return {entry["uc"].asString(), entry["cs"].asString(), entry["avatar"].asString(), entry["avatar_cdn"].asString()};
}

/// Reads the settings' table once; called with the lock held.
void readTable(State& s) {
    if (s.tableRead) return;
    s.tableRead = true;
    const plat::Value settings = UCSettings::document();
    if (const auto* version = settings["api_version"].getString(); version && !version->empty()) {
        s.apiVersion = *version;
    }
    const plat::Value& environments = settings["environments"];
    if (!environments.isDictionary()) return;
    for (const auto& [key, entry] : environments.asDictionary()) {
        if (!entry.isDictionary()) continue;
        if (key == "default") {
            s.fallback = basesOf(entry);
            continue;
        }
        char* end = nullptr;
        const long long number = std::strtoll(key.c_str(), &end, 10);
        if (end != key.c_str() && *end == '\0') s.table.emplace(number, basesOf(entry));
    }
}

}  // namespace

void UCEnvironment::setServiceEnvironment(std::int64_t environment) {
    UCEnvironmentBases bases;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        readTable(s);
        s.selected = environment;
        auto found = s.table.find(environment);
        s.current = found != s.table.end() ? found->second : s.fallback.value_or(UCEnvironmentBases{});
        bases = s.current;
    }
    UCServiceHosts::shared().setEnvironmentBases(bases);
}

std::int64_t UCEnvironment::currentServiceEnvironment() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.selected;
}

std::optional<std::string> UCEnvironment::currentAPIURL() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.selected == kUnset || s.current.userCenter.empty()) return std::nullopt;
    std::string url = s.current.userCenter;
    if (url.back() != '/') url += '/';
    return url + s.apiVersion;
}

UCEnvironmentBases UCEnvironment::currentBases() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void UCEnvironment::setUCServerAvatarCDNURLKey(std::string url) {
    UCEnvironmentBases bases;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.current.avatarCDN = std::move(url);
        bases = s.current;
    }
    UCServiceHosts::shared().setEnvironmentBases(bases);
}

void UCEnvironment::setEnvironmentBases(std::int64_t environment, UCEnvironmentBases bases) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    readTable(s);
    s.table[environment] = std::move(bases);
}

void UCEnvironment::setDefaultEnvironmentBases(UCEnvironmentBases bases) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    readTable(s);
    s.fallback = std::move(bases);
}

void UCEnvironment::resetForTesting() {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.tableRead = false;
        s.table.clear();
        s.fallback.reset();
        s.apiVersion = kDefaultAPIVersion;
        s.selected = kUnset;
        s.current = {};
    }
    UCServiceHosts::shared().setEnvironmentBases({});
}
