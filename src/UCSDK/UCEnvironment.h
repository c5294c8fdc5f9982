#pragma once
// The environment of the user centre's services: which deployment (a
// number) is selected, and its base URLs for the user centre, the content
// service and avatars (direct and CDN).
//
// The table comes from the "environments" object of the user centre's
// settings file (UCSettings), keyed by the environment number as text, each
// entry {"uc", "cs", "avatar", "avatar_cdn"} (full base URLs with their
// scheme); the entry "default" serves every number without an entry of its
// own. Entries may also be set in code (setEnvironmentBases). No environment
// is selected at start (currentServiceEnvironment() is -1 and
// currentAPIURL() none) until setServiceEnvironment is called.
//
// currentAPIURL() is the user-centre base of the selected environment, a "/"
// added when it does not end with one, then the version path "v0.93" (or
// the settings' "api_version").
//
// Thread safety: any thread; the selection and the table are guarded by one
// lock.

#include <cstdint>
#include <optional>
#include <string>

struct UCEnvironmentBases {
    std::string userCenter;      ///< "uc"
    std::string contentService;  ///< "cs"
    std::string avatar;          ///< "avatar": direct avatar host
    std::string avatarCDN;       ///< "avatar_cdn"
};

class UCEnvironment {
public:
    UCEnvironment() = delete;

    static constexpr std::int64_t kUnset = -1;
    static constexpr const char* kDefaultAPIVersion = "v0.93";

    /// Selects environment `environment` and its bases.
    static void setServiceEnvironment(std::int64_t environment);
    /// The selected number; kUnset before any selection.
    static std::int64_t currentServiceEnvironment();
    /// The user-centre base with the version path; none when unset.
    static std::optional<std::string> currentAPIURL();
    /// The selected environment's bases (all empty when unset).
    static UCEnvironmentBases currentBases();
    /// Sets the avatar CDN base URL of the selection (until the next
    /// selection).
    static void setUCServerAvatarCDNURLKey(std::string url);

    /// Sets (replaces) the bases of one environment number.
    static void setEnvironmentBases(std::int64_t environment, UCEnvironmentBases bases);
    /// Sets the bases of every number without an entry.
    static void setDefaultEnvironmentBases(UCEnvironmentBases bases);

    /// Back to the state at start: nothing selected, the table read afresh
    /// from the settings (for tests).
    static void resetForTesting();
};
