#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "IMPacketSupport.h"
#include "IMSDK/src/IMCore/IMProtocolCipher.h"
#include "IMSDK/src/Util/IMStringHelpers.h"
#include "plat/Random.h"

namespace ims::test {
namespace {

std::string patterned(std::size_t n) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}

TEST(IMProtocolCipherTests, AesBothWaysWithPython) {
    const std::string key = "0123456789ABCDEF0123456789ABCDEF";
    for (auto [n, expected] :
         std::vector<std::pair<std::size_t, std::size_t>>{{0, 16}, {16, 32}, {17, 32}, {1000, 1008}}) {
        const std::string plain = patterned(n);
        auto sealed = AES256Algorithm::encrypt(plain, key);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), expected) << n;
        EXPECT_EQ(toolHex({{"op", "aes-dec"}, {"key", key}, {"hex", hexOf(*sealed)}}), plain) << n;
        const std::string fromPython = toolHex({{"op", "aes-enc"}, {"key", key}, {"hex", hexOf(plain)}});
        EXPECT_EQ(AES256Algorithm::decrypt(fromPython, key), plain) << n;
    }
}

TEST(IMProtocolCipherTests, AesKeysAndLenientUnpadding) {
    const std::string plain = patterned(40);
    // A short key is zero-filled, a long one cut to 32 bytes.
    EXPECT_EQ(AES256Algorithm::encrypt(plain, "0123456789"),
              AES256Algorithm::encrypt(plain, std::string("0123456789") + std::string(22, '\0')));
    EXPECT_EQ(AES256Algorithm::encrypt(plain, std::string(32, 'k') + "EXTRAEXT"),
              AES256Algorithm::encrypt(plain, std::string(32, 'k')));
    EXPECT_EQ(
        toolHex(
            {{"op", "aes-dec"}, {"key", "0123456789"}, {"hex", hexOf(*AES256Algorithm::encrypt(plain, "0123456789"))}}),
        plain);

    const std::string key = "K";
    // One block with a bad padding gives the empty result.
    const std::string badBlock = AES256Algorithm::aes256EcbEncryptBytes(std::string(16, 'x'), std::string(32, '\0'));
    // (encrypting 16 bytes gives two blocks; the first alone deciphers to 16 'x', not a padding)
    EXPECT_EQ(AES256Algorithm::decrypt(badBlock.substr(0, 16), std::string(32, '\0')), std::string());
    // Two blocks whose last has a bad padding give the first block.
    const std::string twoBad = AES256Algorithm::aes256EcbEncryptBytes(std::string(32, 'y'), std::string(32, '\0'));
    EXPECT_EQ(AES256Algorithm::decrypt(twoBad.substr(0, 32), std::string(32, '\0')), std::string(16, 'y'));
    // A trailing partial block is dropped.
    auto sealed = *AES256Algorithm::encrypt(plain, key);
    EXPECT_EQ(AES256Algorithm::decrypt(sealed + "abc", key), plain);
    EXPECT_EQ(AES256Algorithm::decrypt(std::string("abc"), key), std::string());
    // Absent bytes or key give none.
    EXPECT_FALSE(AES256Algorithm::encrypt(std::nullopt, key));
    EXPECT_FALSE(AES256Algorithm::decrypt(plain, std::nullopt));
}

TEST(IMProtocolCipherTests, XxteaBothWaysWithPython) {
    const std::string key = "5F2A09C1-77B3-4D";
    for (auto [n, expected] : std::vector<std::pair<std::size_t, std::size_t>>{{1, 16}, {8, 16}, {9, 24}, {100, 112}}) {
        const std::string plain = patterned(n);
        auto sealed = XXTea::encrypt(plain, key);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), expected) << n;
        EXPECT_EQ(toolHex({{"op", "xxtea-dec"}, {"key", key}, {"hex", hexOf(*sealed)}}), plain) << n;
        const std::string fromPython = toolHex({{"op", "xxtea-enc"}, {"key", key}, {"hex", hexOf(plain)}});
        EXPECT_EQ(fromPython, *sealed) << "the cipher is deterministic";
        EXPECT_EQ(XXTea::decrypt(fromPython, key), plain) << n;
    }
    // Only the first 16 key bytes count.
    EXPECT_EQ(XXTea::encrypt(patterned(20), key), XXTea::encrypt(patterned(20), key + "0123456789ABCDEF"));
}

TEST(IMProtocolCipherTests, XxteaRejectsWhatCannotBeAFramedCiphertext) {
    const std::string key = "5F2A09C1-77B3-4D";
    EXPECT_EQ(XXTea::decrypt(patterned(12), key), std::string());
    EXPECT_EQ(XXTea::decrypt(std::string(), key), std::string());
    // A length word forged by python (beyond the data words, or negative)
    // gives the empty result, never a read past the buffer.
    for (std::int64_t forged : {17, 1000, -1, 0x7FFFFFFF}) {
        const std::string sealed =
            toolHex({{"op", "xxtea-forge"}, {"key", key}, {"hex", hexOf(patterned(16))}, {"length", forged}});
        ASSERT_EQ(sealed.size(), 24u);
        EXPECT_EQ(XXTea::decrypt(sealed, key), std::string()) << forged;
    }
    const std::string honest =
        toolHex({{"op", "xxtea-forge"}, {"key", key}, {"hex", hexOf(patterned(16))}, {"length", 16}});
    EXPECT_EQ(XXTea::decrypt(honest, key), patterned(16));
    EXPECT_FALSE(XXTea::decrypt(std::nullopt, key));
}

class IMRsaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pem_ = ::testing::TempDir() + "/im_rsa_" + std::to_string(::getpid()) + ".pem";
        auto made = plat::test::runProgram({"openssl", "genrsa", "-out", pem_, "2048"}, {"", true});
        ASSERT_TRUE(made.succeeded()) << made.output;
        modulus_ = packetTool({{"op", "rsa-modulus"}, {"pem", pem_}})["modulus"].asString();
    }
    static void TearDownTestSuite() { std::filesystem::remove(pem_); }
    static inline std::string pem_;
    static inline std::string modulus_;
};

TEST_F(IMRsaTest, SealsWhatPythonOpensWithThePrivateKey) {
    ASSERT_EQ(modulus_.size(), 617u);
    const std::string plain = patterned(245);
    const std::string sealed = RSAAlgorithm::encryptWithModulus(plain, modulus_);
    ASSERT_EQ(sealed.size(), 344u);
    EXPECT_EQ(toolHex({{"op", "rsa-dec"}, {"pem", pem_}, {"b64", sealed}}), plain);
    EXPECT_NE(RSAAlgorithm::encryptWithModulus(plain, modulus_), sealed) << "random padding";
    EXPECT_EQ(RSAAlgorithm::encryptWithModulus(patterned(246), modulus_), "");
    EXPECT_EQ(RSAAlgorithm::encryptWithModulus(plain, ""), "") << "no modulus configured";
    EXPECT_EQ(RSAAlgorithm::encryptWithModulus(plain, "12x4"), "");
}

TEST(IMProtocolCipherTests, SessionKeysComeFromTheSeedableUuidSource) {
    const std::string k16 = UUIDAlgorithm::generateUUID16();
    const std::string k32 = UUIDAlgorithm::generateUUID32();
    ASSERT_EQ(k16.size(), 16u);
    ASSERT_EQ(k32.size(), 32u);
    EXPECT_EQ(k16[8], '-');
    EXPECT_EQ(k16[13], '-');
    for (std::size_t i : {0u, 7u, 9u, 14u, 15u}) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(k16[i]))) << i;
    EXPECT_EQ(k32.substr(0, 9).back(), '-');
    EXPECT_NE(UUIDAlgorithm::generateUUID16(), k16);
    EXPECT_EQ(imsdk::cpp_getstring(k16).size(), 16u);
}

TEST(IMStringHelperTests, EdgeCaseTable) {
    using namespace imsdk;
    EXPECT_EQ(md5String32("abc"), std::optional<std::string>("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5String16("abc"), std::optional<std::string>("3CD24FB0D6963F7D"));
    EXPECT_FALSE(md5String32(""));
    EXPECT_EQ(getMd5ValueFromData(std::nullopt), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(escapeHTML("a<b c"), "a&lt;b&nbsp;c");
    EXPECT_EQ(unescapeHTML("a&lt;b&nbsp;c"), "a<b c");
    EXPECT_EQ(unescapeHTML("&x;"), "&x;");
    EXPECT_EQ(unescapeHTML("&amp;lt;&#39;&hellip;"), "&lt;'\xE2\x80\xA6");
    EXPECT_EQ(escapeHTML("'\""), "'&quot;");
    EXPECT_EQ(URLEncodedString(" "), "%20");
    EXPECT_EQ(URLEncodedString("~"), "%7E");
    EXPECT_EQ(URLEncodedString("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(URLEncodedString("a-b.c_d/?"), "a-b.c_d%2F%3F");
    EXPECT_EQ(stringByGlossTelephone("1234567890"), std::nullopt);
    EXPECT_EQ(stringByGlossTelephone("13812345678"), std::optional<std::string>("138*****678"));
    EXPECT_EQ(stringByGlossTelephone("8613812345678"), std::optional<std::string>("86138*****678"));
    EXPECT_EQ(stringByGlossTelephone(""), std::optional<std::string>(""));
    EXPECT_EQ(characterCount("e\xCC\x81"), 1u);
    EXPECT_EQ(characterCount(""), 0u);
    EXPECT_EQ(cpp_getstring("D3F1A07E-92C4-B7").size(), 16u);
    EXPECT_EQ(cpp_getwstring("a\xC3\xA9"), std::u32string(U"a\u00E9"));
    EXPECT_EQ(cpp_stringWithwstring(U"a\u00E9"), "a\xC3\xA9");
    EXPECT_EQ(cpp_stringWithstring(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(stringByRepeatCompent("ab", ",", 3), "ab,ab,ab");
    EXPECT_EQ(stringByRepeatCompent("ab", ",", 0), "");
    EXPECT_EQ(qj_stringByCallstackSymbols(plat::Value::array({"0", "1", "2", "3", "4"})), "");
    EXPECT_EQ(qj_stringByCallstackSymbols(plat::Value("text")), "");
    EXPECT_EQ(qj_stringByCallstackSymbols(plat::Value::array({"0", "1", "2", "A", "B", "C"})), "[A B]:C");
    EXPECT_EQ(hostForURLString("http://example.org:80/x"), std::optional<std::string>("example.org"));
    EXPECT_FALSE(hostForURLString(""));
    const std::string fish = blowFishString();
    EXPECT_GE(fish.size(), 16u);
    EXPECT_LE(fish.size(), 62u);
    EXPECT_EQ(fish.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

}  // namespace
}  // namespace ims::test
