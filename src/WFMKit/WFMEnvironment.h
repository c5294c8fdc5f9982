#pragma once

#include <cstdint>

// Applies the build's environment to the process: host-to-address rewriting
// of requests (the networking layer's DNS optimisation) is on only for a
// "release" stage (3) with environment 5, 8, 9, 10 or 16, off in every other
// case.
//
// Thread safety: callable from any thread.
class WFMEnvironment {
public:
    WFMEnvironment() = delete;

    static bool hostAddressRewritingEnabled(std::int64_t stageType, std::int64_t environment);
    // Switches the rewriting on or off for the whole process.
    static void applyHostAddressRewriting(std::int64_t stageType, std::int64_t environment);
};
