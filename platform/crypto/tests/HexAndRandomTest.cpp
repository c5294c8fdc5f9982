#include <gtest/gtest.h>

#include <set>

#include "plat/CryptoError.h"
#include "plat/Hex.h"
#include "plat/SecureRandom.h"

namespace plat {
namespace {

TEST(HexTest, EncodesInEitherCase) {
    const Data bytes{0x00, 0xab, 0x10};
    EXPECT_EQ(hexEncode(bytes), "00ab10");
    EXPECT_EQ(hexEncode(bytes, HexCase::Upper), "00AB10");
    EXPECT_EQ(hexEncode(Data()), "");
    Data all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(hexDecode(hexEncode(all)).value(), all);
    EXPECT_EQ(hexDecode(hexEncode(all, HexCase::Upper)).value(), all);
}

TEST(HexTest, DecodesOnlyWellFormedText) {
    EXPECT_EQ(hexDecode("00aB10").value(), (Data{0x00, 0xab, 0x10}));
    EXPECT_EQ(hexDecode("").value(), Data());
    for (const char* bad : {"abc", "zz", "0x12", " 12", "12 ", "1g", "\xc3\xa9"}) {
        SCOPED_TRACE(bad);
        const auto decoded = hexDecode(bad);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(isCryptoError(decoded.error(), CryptoErrorCode::InvalidEncoding));
    }
}

TEST(SecureRandomTest, GivesFreshBytesOfTheLengthAsked) {
    EXPECT_EQ(secureRandomBytes(0).value(), Data());
    std::set<Data> seen;
    for (int i = 0; i < 20; ++i) {
        const Data bytes = secureRandomBytes(16).value();
        ASSERT_EQ(bytes.size(), 16u);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 20u);

    Data buffer(4096, 0);
    ASSERT_TRUE(secureRandomFill(buffer));
    std::set<std::uint8_t> values(buffer.begin(), buffer.end());
    EXPECT_GT(values.size(), 200u) << "4096 random bytes take nearly every value";
}

}  // namespace
}  // namespace plat
