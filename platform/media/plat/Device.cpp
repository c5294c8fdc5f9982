#include "plat/Device.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <unistd.h>

#include "plat/Bundle.h"
#include "plat/Digest.h"
#include "plat/Uuid.h"

namespace plat {
namespace {

struct DeviceState {
    std::mutex mutex;
    std::string systemName = "iOS";
    std::string systemVersion = "9.3";
    std::string model = "iPhone";
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    std::string hardwareModel = "iPhone8,1";
    std::string seed;
    bool hasIdentifierForVendor = true;
};

DeviceState& state() {
    static DeviceState instance;
    return instance;
}

// The machine's identity: /etc/machine-id, else the host name.
std::string machineIdentity() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) return host;
    return "localhost";
}

}  // namespace

std::string Device::systemName() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.systemName;
}

std::string Device::systemVersion() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.systemVersion;
}

std::string Device::model() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.model;
}

UserInterfaceIdiom Device::userInterfaceIdiom() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.idiom;
}

std::string Device::hardwareModelIdentifier() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.hardwareModel;
}

void Device::setUserInterfaceIdiom(UserInterfaceIdiom idiom) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.idiom = idiom;
}

void Device::setHardwareModelIdentifier(std::string identifier) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.hardwareModel = std::move(identifier);
}

std::string Device::vendorOfBundleIdentifier(const std::string& bundleIdentifier) {
    const auto first = bundleIdentifier.find('.');
    if (first == std::string::npos) return bundleIdentifier;
    const auto second = bundleIdentifier.find('.', first + 1);
    return second == std::string::npos ? bundleIdentifier : bundleIdentifier.substr(0, second);
}

std::optional<std::string> Device::identifierForVendor() {
    std::string seed;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.hasIdentifierForVendor) return std::nullopt;
        seed = s.seed;
    }
    if (seed.empty()) seed = machineIdentity();
    const std::string vendor = vendorOfBundleIdentifier(Bundle::mainBundle()->bundleIdentifier());
    const Data digest = Digest::compute(DigestAlgorithm::MD5, seed + "\n" + vendor);
    Uuid::Bytes bytes{};
    std::copy_n(digest.begin(), bytes.size(), bytes.begin());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x30);  // version 3: name-based (MD5)
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes).UUIDString();
}

void Device::setSystem(std::string name, std::string version) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.systemName = std::move(name);
    s.systemVersion = std::move(version);
}

void Device::setModel(std::string model) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.model = std::move(model);
}

void Device::setDeviceSeed(std::string seed) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.seed = std::move(seed);
}

void Device::setHasIdentifierForVendor(bool has) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.hasIdentifierForVendor = has;
}

void Device::reset() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.systemName = "iOS";
    s.systemVersion = "9.3";
    s.model = "iPhone";
    s.idiom = UserInterfaceIdiom::Phone;
    s.hardwareModel = "iPhone8,1";
    s.seed.clear();
    s.hasIdentifierForVendor = true;
}

}  // namespace plat
