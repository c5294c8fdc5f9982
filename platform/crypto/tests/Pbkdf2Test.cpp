#include "plat/Pbkdf2.h"

#include <gtest/gtest.h>

#include "PeerTools.h"
#include "plat/CryptoError.h"
#include "plat/Hex.h"

namespace plat {
namespace {

using test::runCommand;

// RFC 6070 (PBKDF2 with HMAC-SHA1), all cases but the one of 16777216 rounds.
TEST(Pbkdf2Test, Rfc6070Vectors) {
    struct Case {
        std::string password;
        std::string salt;
        std::uint32_t iterations;
        std::size_t length;
        const char* hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iterations) + " rounds");
        auto key = pbkdf2(DigestAlgorithm::SHA1, c.password, c.salt, c.iterations, c.length);
        ASSERT_TRUE(key) << key.error().description();
        EXPECT_EQ(hexEncode(*key), c.hex);
    }
}

TEST(Pbkdf2Test, Sha256AgreesWithPythonHashlib) {
    struct Case {
        std::string password;
        std::string salt;
        std::uint32_t iterations;
        std::size_t length;
    };
    // Lengths below, at and above one SHA-256 block of output; an empty password and salt.
    const Case cases[] = {
        {"correct horse", "0123456789abcdef", 1000, 16},
        {"correct horse", "0123456789abcdef", 1000, 32},
        {"correct horse", "0123456789abcdef", 1000, 100},
        {"", "", 1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes");
        const auto peer = runCommand(
            "python3 -c 'import hashlib,sys; print(hashlib.pbkdf2_hmac(\"sha256\", "
            "bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2]), int(sys.argv[3]), "
            "int(sys.argv[4])).hex())' '" +
            hexEncode(c.password) + "' '" + hexEncode(c.salt) + "' " + std::to_string(c.iterations) + " " +
            std::to_string(c.length));
        ASSERT_EQ(peer.exitCode, 0);
        auto key = pbkdf2(DigestAlgorithm::SHA256, c.password, c.salt, c.iterations, c.length);
        ASSERT_TRUE(key);
        EXPECT_EQ(hexEncode(*key) + "\n", peer.output);
    }
}

TEST(Pbkdf2Test, RejectsZeroRoundsAndZeroLength) {
    EXPECT_TRUE(
        isCryptoError(pbkdf2(DigestAlgorithm::SHA256, "p", "s", 0, 32).error(), CryptoErrorCode::InvalidParameter));
    EXPECT_TRUE(
        isCryptoError(pbkdf2(DigestAlgorithm::SHA256, "p", "s", 10, 0).error(), CryptoErrorCode::InvalidParameter));
}

}  // namespace
}  // namespace plat
