#pragma once
// The packet tests' independent reader (data/packet_tool.py over python3 with
// the generated messages, the cryptography package and the shared XXTEA) and
// small byte helpers.

#include <gtest/gtest.h>

#include <string>

#include "plat/Hex.h"
#include "plat/Json.h"
#include "support/RunProgram.h"

namespace ims::test {

inline std::string hexOf(std::string_view bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

inline std::string bytesOfHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return out;
}

/// Runs one request of the python reader; the parsed answer (Nil and a test
/// failure when python failed).
inline plat::Value packetTool(const plat::Dictionary& request) {
    plat::test::ProgramOptions options;
    options.input = plat::Json::write(plat::Value(request)).valueOr(std::string("{}"));
    auto result = plat::test::runProgram({"env", std::string("IMSDK_SUPPORT_DIR=") + IMSDK_SUPPORT_DIR,
                                          std::string("IMSDK_PROTO_PY_DIR=") + IMSDK_PROTO_PY_DIR, IMSDK_PYTHON3,
                                          std::string(APP_TEST_DATA_DIR) + "/packet_tool.py"},
                                         options);
    EXPECT_TRUE(result.succeeded()) << result.output;
    if (!result.succeeded()) return plat::Value();
    auto parsed = plat::Json::parse(result.trimmedOutput());
    EXPECT_TRUE(parsed) << result.output;
    return parsed ? *parsed : plat::Value();
}

inline std::string toolHex(const plat::Dictionary& request) {
    return bytesOfHex(packetTool(request)["hex"].asString());
}

}  // namespace ims::test
