#include "account-client/VEHSettings.h"

#include <mutex>
#include <optional>

#include "MUPFoundationProfiler/MUPLog.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/NestedBundle.h"

namespace {

std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<plat::Value>& cachedDocument() {
    static std::optional<plat::Value> document;
    return document;
}

plat::Value readDocument() {
    auto path =
        plat::nestedBundleOfMainBundle(VEHSettings::kBundleName)->pathForResource(VEHSettings::kFileName, "json");
    if (!path) {
        MUPLogWarn("account client settings not found");
        return plat::Value(plat::Dictionary{});
    }
    auto bytes = plat::FileManager::readFile(*path);
    auto parsed = bytes ? plat::Json::parse(*bytes) : plat::Result<plat::Value>(bytes.error());
    if (!parsed || !parsed->isDictionary()) {
        MUPLogWarn("account client settings not read from %@", *path);
        return plat::Value(plat::Dictionary{});
    }
    return *parsed;
}

std::string pem(const char* key, const char* label) {
    const plat::Value lines = VEHSettings::document()[key];
    if (!lines.isArray() || lines.asArray().empty()) return {};
    std::string text = std::string("-----BEGIN ") + label + "-----";
    for (const auto& line : lines.asArray()) text += "\n" + line.asString();
    return text + "\n-----END " + label + "-----";
}

}  // namespace

plat::Value VEHSettings::document() {
    std::lock_guard lock(settingsMutex());
    auto& cached = cachedDocument();
    if (!cached) cached = readDocument();
    return *cached;
}

std::string VEHSettings::keychainService() { return document()["keychain_service"].asString(); }
std::string VEHSettings::userApiBaseTest() { return document()["user_api_base_test"].asString(); }
std::string VEHSettings::userApiBaseRelease() { return document()["user_api_base_release"].asString(); }
std::string VEHSettings::appID() { return document()["app_id"].asString(); }
std::string VEHSettings::appSecret() { return document()["app_secret"].asString(); }
std::string VEHSettings::accountPublicKeyPEM() { return pem("account_public_key_lines", "PUBLIC KEY"); }
std::string VEHSettings::clientPrivateKeyPEM() { return pem("client_private_key_lines", "RSA PRIVATE KEY"); }

void VEHSettings::resetForTesting() {
    std::lock_guard lock(settingsMutex());
    cachedDocument().reset();
}
