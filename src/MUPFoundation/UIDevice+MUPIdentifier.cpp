#include "MUPFoundation/UIDevice+MUPIdentifier.h"

#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <memory>
#include <net/if.h>
#include <sys/socket.h>

#include "plat/Bundle.h"
#include "plat/Device.h"
#include "plat/Digest.h"
#include "plat/Format.h"

namespace {

std::optional<std::string> deviceText() {
    if (auto vendor = plat::Device::identifierForVendor()) return vendor;
    return mup_hardwareAddressOfInterface("en0");
}

struct InterfaceListDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

std::optional<std::string> mup_hardwareAddressOfInterface(const std::string& interfaceName) {
    const unsigned index = if_nametoindex(interfaceName.c_str());
    if (index == 0) {
        std::printf("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) {
        std::printf("Error: sysctl, take 1\n");
        return std::nullopt;
    }
    std::unique_ptr<ifaddrs, InterfaceListDeleter> list(raw);
    for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || interfaceName != entry->ifa_name) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen < 6) break;
        const unsigned char* a = link->sll_addr;
        return plat::format("%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    }
    std::printf("Error: sysctl, take 2\n");
    return std::nullopt;
}

std::optional<std::string> mup_uniqueDeviceIdentifier() {
    const std::string text = deviceText().value_or("") + plat::Bundle::mainBundle()->bundleIdentifier();
    if (text.empty()) return std::nullopt;
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, text);
}

std::optional<std::string> mup_uniqueGlobalDeviceIdentifier() {
    const auto text = deviceText();
    if (!text || text->empty()) return std::nullopt;
    return plat::Digest::hexString(plat::DigestAlgorithm::MD5, *text);
}
