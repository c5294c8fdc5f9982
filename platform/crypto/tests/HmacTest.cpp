#include "plat/Hmac.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PeerTools.h"
#include "plat/Hex.h"

namespace plat {
namespace {

using test::PeerFolder;
using test::runCommand;

Data repeated(std::uint8_t byte, std::size_t count) { return Data(count, byte); }

Data counting(std::uint8_t first, std::uint8_t last) {
    Data bytes;
    for (int b = first; b <= last; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
    return bytes;
}

// RFC 4231, test cases 1 to 7 (case 5 is truncated to 128 bits).
TEST(HmacTest, Rfc4231Vectors) {
    struct Case {
        Data key;
        std::string data;
        const char* sha224;
        const char* sha256;
        const char* sha384;
        const char* sha512;
    };
    const std::string largeKeyData = "Test Using Larger Than Block-Size Key - Hash Key First";
    const std::string largeKeyAndData =
        "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
        "hashed before being used by the HMAC algorithm.";
    const Case cases[] = {
        {repeated(0x0b, 20), "Hi There", "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4"
         "be9d914eeb61f1702e696c203a126854"},
        {dataFromString("Jefe"), "what do ya want for nothing?",
         "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
         "caeab1a34d4a6b4b636e070a38bce737"},
        {repeated(0xaa, 20), std::string(50, '\xdd'), "7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea",
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
         "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807"
         "b946a337bee8942674278859e13292fb"},
        {counting(0x01, 0x19), std::string(50, '\xcd'), "6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
         "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063"
         "a5f19741120c4f2de2adebeb10a298dd"},
        {repeated(0x0c, 20), "Test With Truncation", "0e2aea68a90c8d37c988bcdb9fca6fa8",
         "a3b6167473100ee06e0c796c2955552b", "3abf34c3503b2a23a46efc619baef897", "415fad6271580a531d4179bc891d87a6"},
        {repeated(0xaa, 131), largeKeyData, "95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
         "95e64f73f63f0aec8b915a985d786598"},
        {repeated(0xaa, 131), largeKeyAndData, "3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
         "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15"
         "134676fb6de0446065c97440fa8c6a58"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("test case " + std::to_string(++number));
        const std::pair<DigestAlgorithm, const char*> expectations[] = {
            {DigestAlgorithm::SHA224, c.sha224},
            {DigestAlgorithm::SHA256, c.sha256},
            {DigestAlgorithm::SHA384, c.sha384},
            {DigestAlgorithm::SHA512, c.sha512},
        };
        for (const auto& [algorithm, hex] : expectations) {
            const std::string computed = hexEncode(Hmac::compute(algorithm, c.key, c.data));
            EXPECT_EQ(computed.substr(0, std::string_view(hex).size()), hex) << digestName(algorithm);
        }
    }
}

// RFC 2202 test cases 1 and 2 for the older digests.
TEST(HmacTest, Rfc2202Vectors) {
    EXPECT_EQ(hexEncode(Hmac::compute(DigestAlgorithm::MD5, repeated(0x0b, 16), "Hi There")),
              "9294727a3638bb1c13f48ef8158bfc9d");
    EXPECT_EQ(hexEncode(Hmac::compute(DigestAlgorithm::MD5, "Jefe", "what do ya want for nothing?")),
              "750c783e6ab0b503eaa86e310a5db738");
    EXPECT_EQ(hexEncode(Hmac::compute(DigestAlgorithm::SHA1, repeated(0x0b, 20), "Hi There")),
              "b617318655057264e28bc0b6fb378c8ef146be00");
    EXPECT_EQ(hexEncode(Hmac::compute(DigestAlgorithm::SHA1, "Jefe", "what do ya want for nothing?")),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(HmacTest, AgreesWithPythonHmacForEveryAlgorithmAndKeyLength) {
    // Key lengths: empty, short, exactly one SHA-256 block, longer than a SHA-512 block.
    const std::size_t keyLengths[] = {0, 5, 64, 200};
    const std::string message = "message body \x01\x02\xff with bytes";
    PeerFolder folder;
    const auto messageFile = folder.write("message", message);
    std::string keyFiles;
    for (std::size_t i = 0; i < std::size(keyLengths); ++i) {
        keyFiles +=
            " " + folder.write("key" + std::to_string(i), Data(keyLengths[i], static_cast<std::uint8_t>(0x30 + i)));
    }
    const auto peer = runCommand(
        "python3 -c 'import hmac,sys\n"
        "m=open(sys.argv[1],\"rb\").read()\n"
        "for f in sys.argv[2:]:\n"
        "  k=open(f,\"rb\").read()\n"
        "  print(\" \".join(hmac.new(k,m,a).hexdigest() for a in "
        "(\"md5\",\"sha1\",\"sha224\",\"sha256\",\"sha384\",\"sha512\")))' " +
        messageFile + keyFiles);
    ASSERT_EQ(peer.exitCode, 0);
    std::istringstream lines(peer.output);
    for (std::size_t i = 0; i < std::size(keyLengths); ++i) {
        const Data key(keyLengths[i], static_cast<std::uint8_t>(0x30 + i));
        for (const DigestAlgorithm algorithm :
             {DigestAlgorithm::MD5, DigestAlgorithm::SHA1, DigestAlgorithm::SHA224, DigestAlgorithm::SHA256,
              DigestAlgorithm::SHA384, DigestAlgorithm::SHA512}) {
            std::string expected;
            lines >> expected;
            EXPECT_EQ(hexEncode(Hmac::compute(algorithm, key, message)), expected)
                << digestName(algorithm) << " with a key of " << keyLengths[i] << " bytes";
        }
    }
}

TEST(HmacTest, StreamingKeepsTheKeyAcrossMessages) {
    Hmac mac(DigestAlgorithm::SHA256, "Jefe");
    mac.update("what do ya ").update("want for nothing?");
    const Data first = mac.finish();
    EXPECT_EQ(hexEncode(first), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    mac.update("what do ya want for nothing?");
    EXPECT_EQ(mac.finish(), first);
    EXPECT_EQ(mac.finish(), Hmac::compute(DigestAlgorithm::SHA256, "Jefe", ""));
}

TEST(HmacTest, VerifyAcceptsOnlyTheExactCode) {
    const Data code = Hmac::compute(DigestAlgorithm::SHA1, "key", "payload");
    EXPECT_TRUE(Hmac::verify(DigestAlgorithm::SHA1, "key", "payload", code));
    Data changed = code;
    changed.back() ^= 0x01;
    EXPECT_FALSE(Hmac::verify(DigestAlgorithm::SHA1, "key", "payload", changed));
    EXPECT_FALSE(Hmac::verify(DigestAlgorithm::SHA1, "key", "payload!", code));
    EXPECT_FALSE(Hmac::verify(DigestAlgorithm::SHA1, "key", "payload", Data(code.begin(), code.end() - 1)));
    EXPECT_FALSE(Hmac::verify(DigestAlgorithm::SHA1, "key", "payload", Data()));
    EXPECT_TRUE(constantTimeEquals(Data(), ""));
}

}  // namespace
}  // namespace plat
