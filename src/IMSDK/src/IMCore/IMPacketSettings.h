#pragma once
// The packet settings of im_settings.json, under "packets":
//   "rsa_modulus"      the server key's modulus as decimal digits ("" shipped;
//                      each deployment sets the value agreed with its server)
//   "fallback_key16"   the login key used when a UUID text is too short
//   "fallback_key32"
//   "mac_host"         the one-word host of the MAC pseudo-URL
//   "max_frame_body"   the largest frame body accepted (bytes)
// A missing value reads as its default below. The key texts are never logged.

#include <cstdint>
#include <string>

struct IMPacketSettings {
    std::string rsaModulus;
    std::string fallbackKey16 = "D3F1A07E-92C4-B7";
    std::string fallbackKey32 = "A17C4E02-5B9D-4F36-8E21-7C0D94B5";
    std::string macHost = "imauth";
    std::uint64_t maxFrameBody = 4ull * 1024 * 1024;

    /// The values of the current settings document (IMSettings).
    static IMPacketSettings current();
};
