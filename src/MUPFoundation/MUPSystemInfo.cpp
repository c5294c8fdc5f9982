#include "MUPFoundation/MUPSystemInfo.h"

#include <mutex>

#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/Exception.h"
#include "plat/Format.h"
#include "plat/Screen.h"
#include "plat/StringUtils.h"

namespace {

std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MUPSystemInfo>& instanceSlot() {
    static std::shared_ptr<MUPSystemInfo> instance;
    return instance;
}

std::optional<std::string>& identifierSlot() {
    static std::optional<std::string> identifier;
    return identifier;
}

bool identifierRead = false;  // guarded by stateMutex()

std::optional<std::string> infoString(const char* key) {
    const plat::Value value = plat::Bundle::mainBundle()->objectForInfoDictionaryKey(key);
    if (const auto* text = value.getString()) return *text;
    return std::nullopt;
}

bool containsIgnoringCase(const std::string& text, std::string_view part) {
    return plat::lowercase(text).find(plat::lowercase(std::string(part))) != std::string::npos;
}

}  // namespace

std::shared_ptr<MUPSystemInfo> MUPSystemInfo::singleton() {
    std::lock_guard lock(stateMutex());
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<MUPSystemInfo>(PrivateTag{});
    return slot;
}

std::shared_ptr<MUPSystemInfo> MUPSystemInfo::init() {
    std::lock_guard lock(stateMutex());
    if (!instanceSlot()) {
        throw plat::Exception("NSInvalidArgumentException",
                              "-[MUPSystemInfo init]: unrecognized selector sent to instance");
    }
    return instanceSlot();
}

std::string MUPSystemInfo::OSVersion() {
    return plat::format("%@ %@", plat::Device::systemName(), plat::Device::systemVersion());
}

std::optional<std::string> MUPSystemInfo::appVersion() { return infoString("CFBundleVersion"); }

std::optional<std::string> MUPSystemInfo::appShortVersion() { return infoString("CFBundleShortVersionString"); }

std::optional<std::string> MUPSystemInfo::appIdentifier() {
    std::lock_guard lock(stateMutex());
    if (!identifierRead) {
        identifierSlot() = infoString("CFBundleIdentifier");
        identifierRead = true;
    }
    return identifierSlot();
}

std::optional<std::string> MUPSystemInfo::appSchema() { return appSchema(std::nullopt); }

std::optional<std::string> MUPSystemInfo::appSchema(const std::optional<std::string>& name) {
    const plat::Value types = plat::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleURLTypes");
    const auto* list = types.getArray();
    if (!list) return std::nullopt;
    for (const auto& type : *list) {
        if (name && type["CFBundleURLName"].asString() != *name) continue;
        const auto* schemes = type["CFBundleURLSchemes"].getArray();
        if (!schemes || schemes->empty()) continue;
        const auto* first = (*schemes)[0].getString();
        if (first && !first->empty()) return *first;
    }
    return std::nullopt;
}

std::string MUPSystemInfo::deviceModel() { return plat::Device::model(); }

bool MUPSystemInfo::isDevicePhone() {
    const std::string model = deviceModel();
    return containsIgnoringCase(model, "iPhone") || containsIgnoringCase(model, "iPod") ||
           containsIgnoringCase(model, "iTouch");
}

bool MUPSystemInfo::isDevicePad() { return containsIgnoringCase(deviceModel(), "iPad"); }

bool MUPSystemInfo::requiresPhoneOS() {
    return plat::Bundle::mainBundle()->objectForInfoDictionaryKey("LSRequiresIPhoneOS").asBool();
}

bool MUPSystemInfo::isPhone() { return isPhone35() || isPhoneRetina35() || isPhoneRetina4(); }

bool MUPSystemInfo::isPhone35() {
    if (!isDevicePad()) return isScreenSize(320, 480);
    return requiresPhoneOS() && isPad();
}

bool MUPSystemInfo::isPhoneRetina35() {
    if (!isDevicePad()) return isScreenSize(640, 960);
    return requiresPhoneOS() && isPadRetina();
}

bool MUPSystemInfo::isPhoneRetina4() { return !isDevicePad() && isScreenSize(640, 1136); }

bool MUPSystemInfo::isPad() { return isScreenSize(768, 1024); }

bool MUPSystemInfo::isPadRetina() { return isScreenSize(1536, 2048); }

bool MUPSystemInfo::isScreenSize(double width, double height) {
    const auto screen = plat::Screen::mainScreen();
    if (!screen) return false;
    const auto mode = screen->currentModeSize();
    return (mode.width == width && mode.height == height) || (mode.width == height && mode.height == width);
}

void MUPSystemInfo::resetForTesting() {
    std::lock_guard lock(stateMutex());
    identifierSlot().reset();
    identifierRead = false;
    instanceSlot().reset();
}
