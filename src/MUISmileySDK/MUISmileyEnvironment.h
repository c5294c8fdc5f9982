#pragma once

#include <cstdint>
#include <string>

// The emoticon service and the on-device folder of one environment number
// (the framework's environment number).
//
// Stateless; every member may be called from any thread.
class MUISmileyEnvironment {
public:
    MUISmileyEnvironment() = delete;

    static constexpr const char* kSandboxName = "com.qj.im.muismiley.sandbox";

    // The emoticon service's base URL (ending in "/v0.3", no trailing slash).
    // An unknown number logs the warning "无此环境配置, %lu" and answers the
    // release base.
    static std::string smileyHostWithType(std::int64_t type);
    // Documents/"com.qj.im.muismiley.sandbox.<type>", created when missing;
    // the path is answered whether or not that succeeded.
    static std::string smileyPathWithType(std::int64_t type);
    // True when the folder exists or was created (with its parents).
    static bool touch(const std::string& path);
};
