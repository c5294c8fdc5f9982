#pragma once
// The account client's settings file, "veh_settings.json" in its resource
// bundle ("VEHSDKBundle.bundle"), read once:
//   "keychain_service"          service name of the stored tokens' keychain items
//   "user_api_base_test"        user-API base URL of the test deployment
//   "user_api_base_release"     user-API base URL of the release deployment
//   "account_public_key_lines"  Base64 lines of the account service's public key
//                               (X.509, 512 bits), which encrypts passwords
//   "client_private_key_lines"  Base64 lines of the client's private key (PKCS#1,
//                               1024 bits), which decrypts texts sent to the client
//   "app_id", "app_secret"      the application's credentials at the account service
// Keys are secrets of the build: nothing logs them.
//
// Thread safety: any thread.

#include <string>
#include <vector>

#include "plat/Value.h"

class VEHSettings {
public:
    VEHSettings() = delete;

    static constexpr const char* kBundleName = "VEHSDKBundle.bundle";
    static constexpr const char* kFileName = "veh_settings";

    static plat::Value document();
    static std::string keychainService();
    static std::string userApiBaseTest();
    static std::string userApiBaseRelease();
    static std::string appID();
    static std::string appSecret();
    /// The PEM texts: header line, Base64 lines, footer line joined by "\n", no
    /// final line feed; the empty text when the setting holds no lines.
    static std::string accountPublicKeyPEM();
    static std::string clientPrivateKeyPEM();

    static void resetForTesting();
};
