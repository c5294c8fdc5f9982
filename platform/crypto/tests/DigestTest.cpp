#include "plat/Digest.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "PeerTools.h"
#include "plat/Hex.h"

namespace plat {
namespace {

using test::PeerFolder;
using test::runCommand;

constexpr DigestAlgorithm kAlgorithms[] = {DigestAlgorithm::MD5,    DigestAlgorithm::SHA1,   DigestAlgorithm::SHA224,
                                           DigestAlgorithm::SHA256, DigestAlgorithm::SHA384, DigestAlgorithm::SHA512};

Data sampleBytes(std::size_t size, unsigned seed) {
    Data bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

TEST(DigestTest, StandardVectors) {
    struct Case {
        DigestAlgorithm algorithm;
        const char* input;
        const char* hex;
    };
    const Case cases[] = {
        {DigestAlgorithm::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestAlgorithm::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {DigestAlgorithm::SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {DigestAlgorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {DigestAlgorithm::SHA224, "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
        {DigestAlgorithm::SHA224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {DigestAlgorithm::SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestAlgorithm::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {DigestAlgorithm::SHA384, "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {DigestAlgorithm::SHA384, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {DigestAlgorithm::SHA512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
         "63b931bd47417a81a538327af927da3e"},
        {DigestAlgorithm::SHA512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(digestName(c.algorithm)) + " of \"" + c.input + "\"");
        EXPECT_EQ(Digest::hexString(c.algorithm, c.input), c.hex);
        EXPECT_EQ(Digest::compute(c.algorithm, c.input).size(), digestLength(c.algorithm));
    }
}

TEST(DigestTest, LengthsAndNames) {
    const std::size_t lengths[] = {16, 20, 28, 32, 48, 64};
    const char* names[] = {"MD5", "SHA1", "SHA224", "SHA256", "SHA384", "SHA512"};
    for (std::size_t i = 0; i < std::size(kAlgorithms); ++i) {
        EXPECT_EQ(digestLength(kAlgorithms[i]), lengths[i]);
        EXPECT_EQ(digestName(kAlgorithms[i]), names[i]);
    }
}

// Sizes around the 64- and 128-byte block boundaries, where padding bugs live.
const std::size_t kSizes[] = {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 1000, 1 << 20};

TEST(DigestTest, AgreesWithPythonHashlibOnFiles) {
    PeerFolder folder;
    std::string files;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        files += " " + folder.write("in" + std::to_string(i), sampleBytes(kSizes[i], static_cast<unsigned>(i)));
    }
    const auto peer = runCommand(
        "python3 -c 'import hashlib,sys\n"
        "for f in sys.argv[1:]:\n"
        "  d=open(f,\"rb\").read()\n"
        "  print(\" \".join(hashlib.new(a,d).hexdigest() for a in "
        "(\"md5\",\"sha1\",\"sha224\",\"sha256\",\"sha384\",\"sha512\")))'" +
        files);
    ASSERT_EQ(peer.exitCode, 0);
    std::istringstream lines(peer.output);
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        SCOPED_TRACE("size " + std::to_string(kSizes[i]));
        const Data bytes = sampleBytes(kSizes[i], static_cast<unsigned>(i));
        for (const DigestAlgorithm algorithm : kAlgorithms) {
            SCOPED_TRACE(digestName(algorithm));
            std::string expected;
            lines >> expected;
            EXPECT_EQ(Digest::hexString(algorithm, bytes), expected);
            auto fromFile = Digest::ofFile(algorithm, folder.path("in" + std::to_string(i)));
            ASSERT_TRUE(fromFile) << fromFile.error().description();
            EXPECT_EQ(hexEncode(*fromFile), expected);
        }
    }
}

TEST(DigestTest, StreamingEqualsOneShotWhateverTheSplits) {
    const Data bytes = sampleBytes(10000, 7);
    for (const DigestAlgorithm algorithm : kAlgorithms) {
        SCOPED_TRACE(digestName(algorithm));
        const Data expected = Digest::compute(algorithm, bytes);
        for (const std::size_t step :
             {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{127}, std::size_t{4096}}) {
            Digest digest(algorithm);
            for (std::size_t offset = 0; offset < bytes.size(); offset += step) {
                digest.update(ByteView(bytes.data() + offset, std::min(step, bytes.size() - offset)));
            }
            EXPECT_EQ(digest.finish(), expected) << "pieces of " << step;
        }
    }
}

TEST(DigestTest, FinishStartsAFreshMessage) {
    Digest digest(DigestAlgorithm::SHA256);
    digest.update("ab").update("c");
    EXPECT_EQ(hexEncode(digest.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hexEncode(digest.finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    digest.update("abc");
    Digest moved = std::move(digest);
    EXPECT_EQ(hexEncode(moved.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(DigestTest, UnreadableFileIsAnError) {
    PeerFolder folder;
    const auto missing = Digest::ofFile(DigestAlgorithm::MD5, folder.path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain(), kPOSIXErrorDomain);
    EXPECT_EQ(missing.error().code(), ENOENT);

    const auto directory = Digest::ofFile(DigestAlgorithm::MD5, folder.path(""));
    ASSERT_FALSE(directory);
    EXPECT_EQ(directory.error().code(), EISDIR);
}

}  // namespace
}  // namespace plat
