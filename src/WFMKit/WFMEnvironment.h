#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// Applies the build's environment to the process: host-to-address rewriting
// of requests is on only for a "release" stage (3) with environment 5, 8, 9,
// 10 or 16, off in every other case.
//
// The networking layer installs the switch that does the rewriting; until
// then the decision is only kept.
//
// Thread safety: callable from any thread.
class WFMEnvironment {
public:
    // Receives "disable" (true: rewriting off).
    using DisableHostAddressRewriting = std::function<void(bool disable)>;

    WFMEnvironment() = delete;

    static bool hostAddressRewritingEnabled(std::int64_t stageType, std::int64_t environment);
    // Decides, keeps the decision and hands it to the installed switch.
    static void applyHostAddressRewriting(std::int64_t stageType, std::int64_t environment);
    // The last decision (true: rewriting off); none before one was made.
    static std::optional<bool> hostAddressRewritingDisabled();
    static void setHostAddressRewritingSwitch(DisableHostAddressRewriting handler);
};
