#include "VirtualOrgSDK/VORGEnvironment.h"

#include <array>
#include <mutex>

#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "UCSDK/UCServiceHosts.h"
#include "VirtualOrgSDK/VORGDaoHelper.h"

namespace {

constexpr std::int64_t kEnvironmentCount = 6;

struct State {
    State() { load(); }

    std::mutex mutex;
    std::array<std::string, kEnvironmentCount> bases;
    std::int64_t environment = VORGEnvironment::kInitialEnvironment;
    std::string baseURL;
    std::string versionPath = VORGEnvironment::kDefaultVersionPath;
    std::int64_t version = 0;

    /// The state at class load: the settings' bases, the debug base in force.
    void load() {
        const plat::Value settings = VORGDaoHelper::settings();
        for (std::int64_t i = 0; i < kEnvironmentCount; ++i) {
            bases[static_cast<std::size_t>(i)] = settings["environments"][std::to_string(i)].asString();
        }
        environment = VORGEnvironment::kInitialEnvironment;
        baseURL = bases[VORGEnvironment::kDebugEnvironment];
        versionPath = VORGEnvironment::kDefaultVersionPath;
        version = 0;
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void VORGEnvironment::setServerEnvironment(std::int64_t environment) {
    std::string base;
    {
        std::lock_guard lock(state().mutex);
        state().environment = environment;
        if (environment < 0 || environment >= kEnvironmentCount) return;
        state().baseURL = state().bases[static_cast<std::size_t>(environment)];
        base = state().baseURL;
    }
    // The selected base replaces the one selected before: an abandoned base is
    // no longer signed for.
    UCServiceHosts::shared().setOwnedServiceBaseURL(kServiceHostOwner, base);
}

std::int64_t VORGEnvironment::serverEnvironment() {
    std::lock_guard lock(state().mutex);
    return state().environment;
}

void VORGEnvironment::setServerVersion(std::int64_t version) {
    std::lock_guard lock(state().mutex);
    state().version = version;
    if (version == 0) state().versionPath = kDefaultVersionPath;
}

std::int64_t VORGEnvironment::serverVersion() {
    std::lock_guard lock(state().mutex);
    return state().version;
}

std::optional<std::string> VORGEnvironment::currentAPIURL() {
    std::lock_guard lock(state().mutex);
    if (mup_stringIsEmpty(plat::Value(state().baseURL))) return std::nullopt;
    std::string url = state().baseURL;
    if (url.back() != '/') url += '/';
    return url + state().versionPath;
}

void VORGEnvironment::setEnvironmentBase(std::int64_t environment, std::string base) {
    if (environment < 0 || environment >= kEnvironmentCount) return;
    std::lock_guard lock(state().mutex);
    state().bases[static_cast<std::size_t>(environment)] = std::move(base);
}

void VORGEnvironment::resetForTesting() {
    {
        std::lock_guard lock(state().mutex);
        state().load();
    }
    UCServiceHosts::shared().setOwnedServiceBaseURL(kServiceHostOwner, "");
}
