#include "WFMKit/WFMEnvironment.h"

#include <mutex>

namespace {
struct State {
    std::mutex mutex;
    std::optional<bool> disabled;
    WFMEnvironment::DisableHostAddressRewriting handler;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

bool WFMEnvironment::hostAddressRewritingEnabled(std::int64_t stageType, std::int64_t environment) {
    constexpr std::int64_t kRelease = 3;
    if (stageType != kRelease) {
        return false;
    }
    return environment == 5 || environment == 8 || environment == 9 || environment == 10 || environment == 16;
}

void WFMEnvironment::applyHostAddressRewriting(std::int64_t stageType, std::int64_t environment) {
    const bool disable = !hostAddressRewritingEnabled(stageType, environment);
    DisableHostAddressRewriting handler;
    {
        std::lock_guard lock(state().mutex);
        state().disabled = disable;
        handler = state().handler;
    }
    if (handler) {
        handler(disable);
    }
}

std::optional<bool> WFMEnvironment::hostAddressRewritingDisabled() {
    std::lock_guard lock(state().mutex);
    return state().disabled;
}

void WFMEnvironment::setHostAddressRewritingSwitch(DisableHostAddressRewriting handler) {
    std::lock_guard lock(state().mutex);
    state().handler = std::move(handler);
}
