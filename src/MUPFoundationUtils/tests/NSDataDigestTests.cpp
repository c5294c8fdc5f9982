#include <gtest/gtest.h>

#include <sstream>

#include "MUPFoundationUtils/NSData+MUPEncrypt.h"
#include "MUPFoundationUtils/NSString+MUPEncrypt.h"
#include "PythonPeer.h"

namespace {

std::vector<std::string> sampleInputs() {
    std::string binary;
    for (int i = 0; i < 1000; ++i) binary += static_cast<char>((i * 37) & 0xff);
    return {"",
            "abc",
            "The quick brown fox jumps over the lazy dog",
            "\xe4\xb8\xad\xe6\x96\x87",
            binary,
            std::string(1 << 20, 'z')};
}

using DigestFunction = std::string (*)(const plat::Data&);

TEST(NSDataDigestTests, DigestsAgreeWithPythonsHashlib) {
    const std::pair<const char*, DigestFunction> algorithms[] = {
        {"md5", mup_md5String},       {"sha1", mup_sha1String},     {"sha224", mup_sha224String},
        {"sha256", mup_sha256String}, {"sha384", mup_sha384String}, {"sha512", mup_sha512String},
    };
    std::ostringstream script;
    script << "import hashlib\n";
    for (const auto& input : sampleInputs()) {
        for (const auto& [name, fn] : algorithms) {
            script << "print(hashlib." << name << "(bytes.fromhex('" << hexOf(input) << "')).hexdigest())\n";
        }
    }
    std::istringstream expected(runPython(script.str()));
    for (const auto& input : sampleInputs()) {
        for (const auto& [name, fn] : algorithms) {
            std::string line;
            ASSERT_TRUE(std::getline(expected, line)) << "python3 gave too few lines";
            const auto digest = fn(plat::dataFromString(input));
            EXPECT_EQ(digest, line) << name << " of " << input.size() << " bytes";
            EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
        }
    }
}

TEST(NSDataDigestTests, MD2AndMD4FollowTheirRFCs) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "8350e5a3e24c153df2275c9f80692773", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"abc", "da853b0d3f88d99b30283a69e6ded6bb", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "ab4f496bfb2a530b219ff33031fe06b0", "d9130a8164549fe818874806e1c7014b"},
    };
    for (auto [input, md2, md4] : cases) {
        EXPECT_EQ(mup_md2String(plat::dataFromString(input)), md2);
        EXPECT_EQ(mup_md4String(plat::dataFromString(input)), md4);
    }
}

TEST(NSDataDigestTests, HexadecimalTextOfBytes) {
    EXPECT_EQ(mup_hexadedimalString(plat::Data{0, 171, 16}), "00ab10");
    EXPECT_EQ(mup_hexadedimalString(plat::Data{}), "");
    const std::uint8_t bytes[] = {0xde, 0xad};
    EXPECT_EQ(mup_stringFromDigest(bytes, 2), "dead");
    EXPECT_EQ(mup_stringFromDigest(bytes, 0), "");
    EXPECT_EQ(mup_stringFromDigest(bytes, -1), "");
}

TEST(NSDataDigestTests, TextMD5InFullAndItsMiddle) {
    for (const char* text : {"a", "hello world", "\xe4\xb8\xad"}) {
        const auto full = mup_md5String32(text);
        ASSERT_TRUE(full.has_value());
        EXPECT_EQ(*full, mup_md5String(plat::dataFromString(text)));
        EXPECT_EQ(mup_md5String16(text), full->substr(8, 16));
    }
    EXPECT_EQ(mup_md5String32("hello world"), "5eb63bbbe01eeed093cb22bb8f5acdc3");
    EXPECT_FALSE(mup_md5String32("").has_value());
    EXPECT_FALSE(mup_md5String16("").has_value());
}

}  // namespace
