#include <gtest/gtest.h>

#include <string>

#include "MUPFoundationUtils/MUPMD2.h"
#include "MUPFoundationUtils/MUPMD4.h"

namespace {

template <class Digest>
std::string hex(const Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : d) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

struct Vector {
    const char* input;
    const char* md2;
    const char* md4;
};

// The test suites of RFC 1319 (section A.5) and RFC 1320 (section A.5).
const Vector kRFCVectors[] = {
    {"", "8350e5a3e24c153df2275c9f80692773", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {"a", "32ec01ec4a6dac72c0ab96fb34c0b5d1", "bde52cb31de33e46245e05fbdbd6fb24"},
    {"abc", "da853b0d3f88d99b30283a69e6ded6bb", "a448017aaf21d8525fc10ae87aa6729d"},
    {"message digest", "ab4f496bfb2a530b219ff33031fe06b0", "d9130a8164549fe818874806e1c7014b"},
    {"abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b", "d79e1c308aa5bbcdeea8ed63df412da9"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "da33def2a42df13975352846c30338cd",
     "043f8582f241db351ce627e153e7f0e4"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "d5976f79d83d3a0dc9806c3c66f3efd8", "e33b4ddc9c38f2199c3e7b164fcc0536"},
};

TEST(MUPRFCDigestTests, RFCTestSuites) {
    for (const auto& v : kRFCVectors) {
        const std::string input = v.input;
        EXPECT_EQ(hex(MUPMD2::digest(input.data(), input.size())), v.md2) << input;
        EXPECT_EQ(hex(MUPMD4::digest(input.data(), input.size())), v.md4) << input;
    }
}

// Feeding the bytes in pieces that straddle block boundaries gives the same
// digest as one call.
TEST(MUPRFCDigestTests, IncrementalUpdatesMatchOneShot) {
    std::string input;
    for (int i = 0; i < 300; ++i) input += static_cast<char>(i * 7);
    for (std::size_t piece : {1u, 3u, 15u, 16u, 17u, 63u, 64u, 65u}) {
        MUPMD2 md2;
        MUPMD4 md4;
        for (std::size_t at = 0; at < input.size(); at += piece) {
            const auto n = std::min(piece, input.size() - at);
            md2.update(input.data() + at, n);
            md4.update(input.data() + at, n);
        }
        EXPECT_EQ(hex(md2.finish()), hex(MUPMD2::digest(input.data(), input.size()))) << piece;
        EXPECT_EQ(hex(md4.finish()), hex(MUPMD4::digest(input.data(), input.size()))) << piece;
    }
}

}  // namespace
