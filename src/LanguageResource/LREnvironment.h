#pragma once
// The agent service's base per environment, from
// "LanguageResource.bundle/lr_settings.json" of the main bundle.

#include <cstdint>
#include <optional>
#include <string>

class LREnvironment {
public:
    LREnvironment() = delete;
    static constexpr const char* kBundleName = "LanguageResource.bundle";
    static constexpr const char* kFileName = "lr_settings";

    // "<base>/v0.2/api" of the current environment; an environment without an
    // entry takes the release deployment's (8) after a warning.
    static std::string agentHost();
    static std::string agentHost(std::int64_t environment);
    // The content-service name of agent avatars.
    static std::string agentServiceHost();
    static std::string agentServiceHost(std::int64_t environment);
    // The avatar content-service name of an environment that has one of its
    // own; nothing for the others (callers warn under their own tag).
    static std::optional<std::string> agentAvatarServiceName(std::int64_t environment);
};
