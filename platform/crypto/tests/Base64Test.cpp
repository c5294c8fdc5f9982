#include "plat/Base64.h"

#include <gtest/gtest.h>

#include <sstream>

#include "PeerTools.h"
#include "plat/CryptoError.h"

namespace plat {
namespace {

using test::PeerFolder;
using test::runCommand;

Data sampleBytes(std::size_t size) {
    Data bytes(size);
    std::uint32_t state = static_cast<std::uint32_t>(size) + 17;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// RFC 4648, section 10.
TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(plain), encoded);
        auto decoded = base64Decode(encoded);
        ASSERT_TRUE(decoded) << decoded.error().description();
        EXPECT_EQ(stringFromData(*decoded), plain);
    }
}

// Sizes around the 3-byte groups, a wrapped line of 57 bytes and OpenSSL's piece size.
const std::size_t kSizes[] = {0, 1, 2, 3, 47, 48, 49, 57, 58, 1000, 49151, 49152, 100000};

TEST(Base64Test, EncodingAgreesWithPythonAndOpenssl) {
    PeerFolder folder;
    std::string files;
    for (std::size_t size : kSizes) files += " " + folder.write("in" + std::to_string(size), sampleBytes(size));
    // Per file: standard, URL-safe, URL-safe without padding, 76-column lines (LF, "|" for the breaks).
    const auto peer = runCommand(
        "python3 -c 'import base64,sys\n"
        "for f in sys.argv[1:]:\n"
        "  d=open(f,\"rb\").read()\n"
        "  print(base64.b64encode(d).decode() or \"-\", base64.urlsafe_b64encode(d).decode() or \"-\",\n"
        "        base64.urlsafe_b64encode(d).decode().rstrip(\"=\") or \"-\",\n"
        "        base64.encodebytes(d).decode().rstrip(\"\\n\").replace(\"\\n\",\"|\") or \"-\")'" +
        files);
    ASSERT_EQ(peer.exitCode, 0);
    std::istringstream lines(peer.output);
    auto orEmpty = [](const std::string& word) { return word == "-" ? std::string() : word; };
    for (std::size_t size : kSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const Data bytes = sampleBytes(size);
        std::string standard, urlSafe, urlSafeBare, wrapped76;
        lines >> standard >> urlSafe >> urlSafeBare >> wrapped76;
        EXPECT_EQ(base64Encode(bytes), orEmpty(standard));
        EXPECT_EQ(base64Encode(bytes, {.alphabet = Base64Alphabet::URLSafe}), orEmpty(urlSafe));
        EXPECT_EQ(base64Encode(bytes, {.alphabet = Base64Alphabet::URLSafe, .padding = false}), orEmpty(urlSafeBare));
        const std::string lf76 = replaceAll(orEmpty(wrapped76), "|", "\n");
        EXPECT_EQ(base64Encode(bytes, {.lineLength = 76, .lineEnding = LineEnding::LF}), lf76);
        EXPECT_EQ(base64Encode(bytes, {.lineLength = 76}), replaceAll(lf76, "\n", "\r\n"));

        // openssl base64 writes lines of 64 characters, each ended by a line feed.
        const auto openssl = runCommand("openssl base64 -e -in " + folder.path("in" + std::to_string(size)));
        ASSERT_EQ(openssl.exitCode, 0);
        const std::string lf64 = base64Encode(bytes, {.lineLength = 64, .lineEnding = LineEnding::LF});
        EXPECT_EQ(lf64.empty() ? lf64 : lf64 + "\n", openssl.output);

        // Everything written decodes back, wrapped text in the tolerant modes.
        EXPECT_EQ(base64Decode(orEmpty(standard)).value(), bytes);
        EXPECT_EQ(base64Decode(orEmpty(urlSafeBare), {.alphabet = Base64Alphabet::URLSafe}).value(), bytes);
        EXPECT_EQ(
            base64Decode(base64Encode(bytes, {.lineLength = 64}), {.mode = Base64DecodeMode::IgnoreWhitespace}).value(),
            bytes);
    }
}

TEST(Base64Test, DecodingModes) {
    constexpr auto strict = Base64DecodeMode::Strict;
    constexpr auto whitespace = Base64DecodeMode::IgnoreWhitespace;
    constexpr auto unknown = Base64DecodeMode::IgnoreUnknownCharacters;
    constexpr auto standard = Base64Alphabet::Standard;
    constexpr auto urlSafe = Base64Alphabet::URLSafe;
    struct Case {
        std::string text;
        Base64Alphabet alphabet;
        Base64DecodeMode mode;
        std::optional<std::string> expected;  // nullopt: InvalidEncoding
    };
    const Case cases[] = {
        {"Zm9v\r\nYmFy", standard, strict, std::nullopt},
        {"Zm9v\r\nYmFy", standard, whitespace, "foobar"},
        {" Zm9v YmFy\t\n", standard, whitespace, "foobar"},
        {"Zm9v*YmFy", standard, whitespace, std::nullopt},
        {"Zm9v*Ym.Fy", standard, unknown, "foobar"},
        {"Zm9vYg", standard, strict, std::nullopt},
        {"Zm9vYg", standard, whitespace, "foob"},
        {"Zm9vYg", urlSafe, strict, "foob"},
        {"Zm9vYg=", standard, whitespace, std::nullopt},
        {"Zm9vYg===", standard, unknown, std::nullopt},
        {"Zg==Zg==", standard, unknown, std::nullopt},
        {"Zm9vYg==\n", standard, whitespace, "foob"},
        {"Zm9vY g = =", standard, whitespace, "foob"},
        {"Z", standard, whitespace, std::nullopt},
        {"Zm9vY", standard, unknown, std::nullopt},
        {"====", standard, whitespace, std::nullopt},
        {"", standard, strict, ""},
        {"+/8=", standard, strict, "\xfb\xff"},
        {"-_8=", standard, strict, std::nullopt},
        {"-_8", urlSafe, strict, "\xfb\xff"},
        {"+/8=", urlSafe, strict, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" mode " + std::to_string(static_cast<int>(c.mode)));
        auto decoded = base64Decode(c.text, {.alphabet = c.alphabet, .mode = c.mode});
        if (c.expected) {
            ASSERT_TRUE(decoded) << decoded.error().description();
            EXPECT_EQ(stringFromData(*decoded), *c.expected);
        } else {
            ASSERT_FALSE(decoded);
            EXPECT_TRUE(isCryptoError(decoded.error(), CryptoErrorCode::InvalidEncoding));
        }
    }
}

TEST(Base64Test, EveryLengthRoundTripsWithEveryOption) {
    for (std::size_t size = 0; size <= 200; ++size) {
        const Data bytes = sampleBytes(size);
        for (const auto alphabet : {Base64Alphabet::Standard, Base64Alphabet::URLSafe}) {
            for (const bool padding : {true, false}) {
                for (const std::size_t lineLength : {std::size_t{0}, std::size_t{64}, std::size_t{76}}) {
                    const std::string text =
                        base64Encode(bytes, {.alphabet = alphabet, .padding = padding, .lineLength = lineLength});
                    auto decoded =
                        base64Decode(text, {.alphabet = alphabet, .mode = Base64DecodeMode::IgnoreWhitespace});
                    ASSERT_TRUE(decoded) << size << " bytes: " << text;
                    EXPECT_EQ(*decoded, bytes) << size << " bytes: " << text;
                }
            }
        }
    }
}

TEST(Base64Test, AlphabetOnlyDecodingAndRoundedLineWidths) {
    const Data bytes = sampleBytes(50);
    const std::string text = base64Encode(bytes);
    std::string noisy = text;
    noisy.insert(10, "=\r\n ==");
    EXPECT_EQ(base64Decode(noisy, {.mode = Base64DecodeMode::AlphabetOnly}).value(), bytes);
    EXPECT_FALSE(base64Decode(noisy, {.mode = Base64DecodeMode::IgnoreUnknownCharacters}));
    EXPECT_TRUE(base64Decode("=*=", {.mode = Base64DecodeMode::AlphabetOnly}).value().empty());
    EXPECT_EQ(base64Decode("QUJDR", {.mode = Base64DecodeMode::AlphabetOnly}).value(), dataFromString("ABC"));

    // Widths are rounded down to whole groups of four.
    const std::string wrapped = base64Encode(bytes, {.lineLength = 66});
    EXPECT_EQ(wrapped.find("\r\n"), 64u);
    EXPECT_EQ(base64Encode(bytes, {.lineLength = 2}).find("\r\n"), 4u);
}
}  // namespace
}  // namespace plat
