#include "account-client/VEHSettings.h"

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/SettingsDocument.h"

namespace {

plat::SettingsDocument& settings() {
    static plat::SettingsDocument document([] {
        auto read = plat::readNestedBundleJsonDictionary(VEHSettings::kBundleName, VEHSettings::kFileName);
        if (read) return *read;
        MUPLogWarn("account client settings not read: %@", read.error().localizedDescription());
        return plat::Value(plat::Dictionary{});
    });
    return document;
}

std::string pem(const char* key, const char* label) {
    const plat::Value lines = VEHSettings::document()[key];
    if (!lines.isArray() || lines.asArray().empty()) return {};
    std::string text = std::string("-----BEGIN ") + label + "-----";
    for (const auto& line : lines.asArray()) text += "\n" + line.asString();
    return text + "\n-----END " + label + "-----";
}

}  // namespace

plat::Value VEHSettings::document() { return settings().get(); }

std::string VEHSettings::keychainService() { return document()["keychain_service"].asString(); }
std::string VEHSettings::userApiBaseTest() { return document()["user_api_base_test"].asString(); }
std::string VEHSettings::userApiBaseRelease() { return document()["user_api_base_release"].asString(); }
std::string VEHSettings::appID() { return document()["app_id"].asString(); }
std::string VEHSettings::appSecret() { return document()["app_secret"].asString(); }
std::string VEHSettings::accountPublicKeyPEM() { return pem("account_public_key_lines", "PUBLIC KEY"); }
std::string VEHSettings::clientPrivateKeyPEM() { return pem("client_private_key_lines", "RSA PRIVATE KEY"); }

void VEHSettings::resetForTesting() { settings().reset(); }
