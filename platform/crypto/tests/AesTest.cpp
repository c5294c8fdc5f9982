#include "plat/Aes.h"

#include <gtest/gtest.h>

#include "PeerTools.h"
#include "plat/CryptoError.h"
#include "plat/Hex.h"

namespace plat {
namespace {

using test::PeerFolder;
using test::runCommand;

Data hex(std::string_view text) { return hexDecode(text).value(); }

Data sampleBytes(std::size_t size, std::uint8_t seed) {
    Data bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31 + i / 7);
    return bytes;
}

const char* kNistPlaintext =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";

// NIST SP 800-38A, F.2.1 to F.2.6 (CBC without padding).
TEST(AesTest, CbcNistVectors) {
    struct Case {
        const char* key;
        const char* ciphertext;
    };
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
         "3ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e0"
         "08b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461"
         "b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    const Data iv = hex("000102030405060708090a0b0c0d0e0f");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto encrypted = Aes::encryptCBC(hex(c.key), iv, hex(kNistPlaintext), AesPadding::None);
        ASSERT_TRUE(encrypted) << encrypted.error().description();
        EXPECT_EQ(hexEncode(*encrypted), c.ciphertext);
        auto decrypted = Aes::decryptCBC(hex(c.key), iv, hex(c.ciphertext), AesPadding::None);
        ASSERT_TRUE(decrypted);
        EXPECT_EQ(hexEncode(*decrypted), kNistPlaintext);
    }
}

// NIST SP 800-38A, F.1.1 and F.1.5 (ECB without padding).
TEST(AesTest, EcbNistVectors) {
    struct Case {
        const char* key;
        const char* ciphertext;
    };
    const Case cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed030688"
         "7b0c785e27e8ad3f8223207104725dd4"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870b6ed21b99ca6f4f9f153e7b1beafed1d"
         "23304b7a39f9f3ff067d8d8f9e24ecc7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(hexEncode(Aes::encryptECB(hex(c.key), hex(kNistPlaintext), AesPadding::None).value()), c.ciphertext);
        EXPECT_EQ(hexEncode(Aes::decryptECB(hex(c.key), hex(c.ciphertext), AesPadding::None).value()), kNistPlaintext);
    }
}

// Padded CBC and ECB against the openssl command in both directions, for every key
// size and for lengths around the block boundary.
TEST(AesTest, PaddedModesInteroperateWithOpensslEnc) {
    PeerFolder folder;
    const Data iv = sampleBytes(16, 200);
    for (const bool cbc : {true, false}) {
        for (const std::size_t keyLength : {16u, 24u, 32u}) {
            const Data key = sampleBytes(keyLength, 7);
            const std::string cipher = "-aes-" + std::to_string(keyLength * 8) + (cbc ? "-cbc" : "-ecb");
            const std::string keyOptions = " -K " + hexEncode(key) + (cbc ? " -iv " + hexEncode(iv) : "");
            for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
                SCOPED_TRACE(cipher + " with " + std::to_string(length) + " bytes");
                const Data plaintext = sampleBytes(length, static_cast<std::uint8_t>(length));

                auto encrypted = cbc ? Aes::encryptCBC(key, iv, plaintext) : Aes::encryptECB(key, plaintext);
                ASSERT_TRUE(encrypted);
                EXPECT_EQ(encrypted->size(), (length / 16 + 1) * 16);
                const auto ours = folder.write("ours.bin", *encrypted);
                const auto opened = runCommand("openssl enc -d " + cipher + keyOptions + " -in " + ours);
                ASSERT_EQ(opened.exitCode, 0);
                EXPECT_EQ(opened.output, stringFromData(plaintext));

                const auto plainFile = folder.write("plain.bin", plaintext);
                const auto theirs = runCommand("openssl enc -e " + cipher + keyOptions + " -in " + plainFile);
                ASSERT_EQ(theirs.exitCode, 0);
                EXPECT_EQ(theirs.output, stringFromData(*encrypted));
                auto decrypted = cbc ? Aes::decryptCBC(key, iv, theirs.output) : Aes::decryptECB(key, theirs.output);
                ASSERT_TRUE(decrypted);
                EXPECT_EQ(*decrypted, plaintext);
            }
        }
    }
}

TEST(AesTest, CbcRejectsBadArguments) {
    const Data key = sampleBytes(16, 1);
    const Data iv = sampleBytes(16, 2);
    const Data block = sampleBytes(16, 3);
    struct Case {
        const char* name;
        Result<Data> result;
        CryptoErrorCode code;
    };
    const Case cases[] = {
        {"key of 15 bytes", Aes::encryptCBC(sampleBytes(15, 1), iv, block), CryptoErrorCode::InvalidKey},
        {"key of 0 bytes", Aes::decryptCBC(Data(), iv, block), CryptoErrorCode::InvalidKey},
        {"IV of 8 bytes", Aes::encryptCBC(key, sampleBytes(8, 2), block), CryptoErrorCode::InvalidIV},
        {"IV of 0 bytes", Aes::decryptCBC(key, Data(), block), CryptoErrorCode::InvalidIV},
        {"unpadded 17 bytes", Aes::encryptCBC(key, iv, sampleBytes(17, 3), AesPadding::None),
         CryptoErrorCode::InvalidInput},
        {"ciphertext of 17 bytes", Aes::decryptCBC(key, iv, sampleBytes(17, 3)), CryptoErrorCode::InvalidInput},
        {"empty padded ciphertext", Aes::decryptCBC(key, iv, Data()), CryptoErrorCode::InvalidInput},
        {"ECB key of 20 bytes", Aes::encryptECB(sampleBytes(20, 1), block), CryptoErrorCode::InvalidKey},
        {"ECB ciphertext of 15 bytes", Aes::decryptECB(key, sampleBytes(15, 3)), CryptoErrorCode::InvalidInput},
        {"last block without valid padding",
         Aes::decryptCBC(key, iv, Aes::encryptCBC(key, iv, block, AesPadding::None).value()),
         CryptoErrorCode::DecryptionFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result);
        EXPECT_TRUE(isCryptoError(c.result.error(), c.code)) << c.result.error().description();
        EXPECT_FALSE(c.result.error().localizedDescription().empty());
    }
    // Without padding, empty input is a valid (empty) message.
    EXPECT_EQ(Aes::encryptCBC(key, iv, Data(), AesPadding::None).value(), Data());
}

struct GcmVector {
    const char* name;
    const char* key;
    const char* iv;
    const char* plaintext;
    const char* aad;
    const char* ciphertext;
    const char* tag;
};

const char* kGcmPlain64 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
    "b16aedf5aa0de657ba637b391aafd255";
const char* kGcmPlain60 =
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525"
    "b16aedf5aa0de657ba637b39";
const char* kGcmAad = "feedfacedeadbeeffeedfacedeadbeefabaddad2";

// The test cases of the GCM specification submitted to NIST (McGrew and Viega).
const GcmVector kGcmVectors[] = {
    {"case 1", "00000000000000000000000000000000", "000000000000000000000000", "", "", "",
     "58e2fccefa7e3061367f1d57a4e7455a"},
    {"case 2", "00000000000000000000000000000000", "000000000000000000000000", "00000000000000000000000000000000", "",
     "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
    {"case 3", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", kGcmPlain64, "",
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa05"
     "1ba30b396a0aac973d58e091473f5985",
     "4d5c2af327cd64a62cf35abd2ba6fab4"},
    {"case 4", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", kGcmPlain60, kGcmAad,
     "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa05"
     "1ba30b396a0aac973d58e091",
     "5bc94fbc3221a5db94fae95ae7121a47"},
    {"case 5 (8-byte IV)", "feffe9928665731c6d6a8f9467308308", "cafebabefacedbad", kGcmPlain60, kGcmAad,
     "61353b4c2806934a777ff51fa22a4755699b2a714fcdc6f83766e5f97b6c742373806900e49f24b22b097544d4896b42"
     "4989b5e1ebac0f07c23f4598",
     "3612d2e79e3b0785561be14aaca2fccb"},
    {"case 6 (60-byte IV)", "feffe9928665731c6d6a8f9467308308",
     "9313225df88406e555909c5aff5269aa6a7a9538534f7da1e4c303d2a318a728c3c0c95156809539fcf0e2429a6b5254"
     "16aedbf5a0de6a57a637b39b",
     kGcmPlain60, kGcmAad,
     "8ce24998625615b603a033aca13fb894be9112a5c3a211a8ba262a3cca7e2ca701e4a9a4fba43c90ccdcb281d48c7c6f"
     "d62875d2aca417034c34aee5",
     "619cc5aefffe0bfa462af43c1699d050"},
    {"case 13", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
     "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case 14", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     kGcmPlain64, "",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
     "c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"case 16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     kGcmPlain60, kGcmAad,
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838"
     "c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(AesTest, GcmNistVectors) {
    for (const auto& v : kGcmVectors) {
        SCOPED_TRACE(v.name);
        auto sealed = Aes::encryptGCM(hex(v.key), hex(v.iv), hex(v.plaintext), hex(v.aad));
        ASSERT_TRUE(sealed) << sealed.error().description();
        EXPECT_EQ(hexEncode(sealed->ciphertext), v.ciphertext);
        EXPECT_EQ(hexEncode(sealed->tag), v.tag);

        auto opened = Aes::decryptGCM(hex(v.key), hex(v.iv), hex(v.ciphertext), hex(v.tag), hex(v.aad));
        ASSERT_TRUE(opened) << opened.error().description();
        EXPECT_EQ(hexEncode(*opened), v.plaintext);
    }
}

TEST(AesTest, GcmDetectsEveryChange) {
    const auto& v = kGcmVectors[3];  // has plaintext and additional data
    const Data key = hex(v.key), iv = hex(v.iv), ciphertext = hex(v.ciphertext), tag = hex(v.tag), aad = hex(v.aad);
    auto flipped = [](Data bytes, std::size_t index) {
        bytes[index] ^= 0x80;
        return bytes;
    };
    struct Case {
        const char* name;
        Result<Data> result;
    };
    const Case cases[] = {
        {"ciphertext", Aes::decryptGCM(key, iv, flipped(ciphertext, 10), tag, aad)},
        {"tag", Aes::decryptGCM(key, iv, ciphertext, flipped(tag, 15), aad)},
        {"additional data", Aes::decryptGCM(key, iv, ciphertext, tag, flipped(aad, 0))},
        {"missing additional data", Aes::decryptGCM(key, iv, ciphertext, tag)},
        {"IV", Aes::decryptGCM(key, flipped(iv, 11), ciphertext, tag, aad)},
        {"key", Aes::decryptGCM(flipped(key, 0), iv, ciphertext, tag, aad)},
        {"truncated ciphertext", Aes::decryptGCM(key, iv, Data(ciphertext.begin(), ciphertext.end() - 1), tag, aad)},
        {"shortened tag", Aes::decryptGCM(key, iv, ciphertext, Data(tag.begin(), tag.begin() + 12), aad)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.result);
        EXPECT_TRUE(isCryptoError(c.result.error(), CryptoErrorCode::AuthenticationFailed))
            << c.result.error().description();
    }
}

TEST(AesTest, GcmShortTagsAndBadArguments) {
    const Data key = sampleBytes(32, 9);
    const Data iv = sampleBytes(12, 3);
    auto sealed = Aes::encryptGCM(key, iv, "secret", "context", 12);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->tag.size(), 12u);
    // A short tag is the prefix of the full one.
    const Data fullTag = Aes::encryptGCM(key, iv, "secret", "context").value().tag;
    EXPECT_EQ(sealed->tag, Data(fullTag.begin(), fullTag.begin() + 12));
    EXPECT_EQ(stringFromData(Aes::decryptGCM(key, iv, sealed->ciphertext, sealed->tag, "context", 12).value()),
              "secret");
    // The receiver fixes the tag length: a tag cut to a prefix is not accepted.
    EXPECT_TRUE(isCryptoError(
        Aes::decryptGCM(key, iv, sealed->ciphertext, Data(fullTag.begin(), fullTag.begin() + 8), "context", 12).error(),
        CryptoErrorCode::AuthenticationFailed));

    EXPECT_TRUE(isCryptoError(Aes::encryptGCM(sampleBytes(20, 1), iv, "x").error(), CryptoErrorCode::InvalidKey));
    EXPECT_TRUE(isCryptoError(Aes::encryptGCM(key, Data(), "x").error(), CryptoErrorCode::InvalidIV));
    EXPECT_TRUE(isCryptoError(Aes::encryptGCM(key, iv, "x", {}, 10).error(), CryptoErrorCode::InvalidParameter));
    EXPECT_TRUE(isCryptoError(Aes::encryptGCM(key, iv, "x", {}, 17).error(), CryptoErrorCode::InvalidParameter));
    EXPECT_TRUE(isCryptoError(Aes::decryptGCM(key, iv, sealed->ciphertext, Data(3), {}, 3).error(),
                              CryptoErrorCode::InvalidParameter));
}

}  // namespace
}  // namespace plat
