#include "IMSDK/src/IMCore/IMPacketSettings.h"

#include "IMSDK/src/IMEnvironment/IMSettings.h"

IMPacketSettings IMPacketSettings::current() {
    IMPacketSettings settings;
    const plat::Value document = IMSettings::document();
    const plat::Value& packets = document["packets"];
    if (!packets.isDictionary()) return settings;
    if (packets["rsa_modulus"].isString()) settings.rsaModulus = packets["rsa_modulus"].asString();
    if (packets["fallback_key16"].isString()) settings.fallbackKey16 = packets["fallback_key16"].asString();
    if (packets["fallback_key32"].isString()) settings.fallbackKey32 = packets["fallback_key32"].asString();
    if (packets["mac_host"].isString() && !packets["mac_host"].asString().empty()) {
        settings.macHost = packets["mac_host"].asString();
    }
    if (packets["max_frame_body"].isInteger() && packets["max_frame_body"].asInt() > 0) {
        settings.maxFrameBody = static_cast<std::uint64_t>(packets["max_frame_body"].asInt());
    }
    return settings;
}
