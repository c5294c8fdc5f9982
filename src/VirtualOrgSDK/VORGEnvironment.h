#pragma once
// The environment of the virtual-organisation service: the selected number,
// its base URL and the version path.
//
// Base URL per number 0 development, 1 debug (in force until an environment
// is set), 2 test, 3 beta, 4 release, 5 a customer deployment's release:
// deployment settings read from "vorg_settings.json" ("environments": {"<n>":
// "<base URL>"}) in the virtual organisation's resource bundle, replaceable
// with setEnvironmentBase. The selected base is also a configured service
// host of the user centre (UCServiceHosts), so its requests are signed and
// carry the organisation header; no other host gets them. Selecting another
// environment replaces it there (the earlier base is signed for no more).
//
// Thread safety: any thread; one lock guards the four values.

#include <cstdint>
#include <optional>
#include <string>

class VORGEnvironment {
public:
    VORGEnvironment() = delete;

    static constexpr const char* kDefaultVersionPath = "v0.1";
    static constexpr std::int64_t kInitialEnvironment = 4;
    static constexpr std::int64_t kDebugEnvironment = 1;
    /// The name under which the selected base is kept among the user centre's
    /// service hosts.
    static constexpr const char* kServiceHostOwner = "VirtualOrgSDK";

    /// Stores the number; for 0 to 5 that environment's base becomes the base URL.
    static void setServerEnvironment(std::int64_t environment);
    static std::int64_t serverEnvironment();
    /// Stores the number; 0 puts the version path back to "v0.1".
    static void setServerVersion(std::int64_t version);
    static std::int64_t serverVersion();
    /// The base URL, a "/" added when missing, then the version path; none
    /// when the base is empty.
    static std::optional<std::string> currentAPIURL();

    /// Sets the base of one environment number (0 to 5).
    static void setEnvironmentBase(std::int64_t environment, std::string base);
    /// Back to the state at class load (tests).
    static void resetForTesting();
};
