#include <gtest/gtest.h>

#include <sstream>

#include "MUPFoundationUtils/NSData+MUPCodec.h"
#include "MUPFoundationUtils/NSString+MUPCodec.h"
#include "PythonPeer.h"

namespace {

// Base64 with the wrapping rule of mup_base64EncodedStringWithWrapWidth,
// computed by python3's base64 module.
std::string pythonWrapped(const std::string& bytes, std::size_t width) {
    std::ostringstream script;
    script << "import base64\n"
           << "s = base64.b64encode(bytes.fromhex('" << hexOf(bytes) << "')).decode()\n"
           << "w = " << width << "\n"
           << "p = w if w in (64, 76) else max(w // 4 * 4, 4)\n"
           << "print(s if w == 0 or (w not in (64, 76) and w >= len(s)) else "
              "'\\r\\n'.join(s[i:i+p] for i in range(0, len(s), p)), end='')\n";
    return runPython(script.str());
}

TEST(NSDataBase64Tests, LineWidthsAgreeWithPython) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
    const plat::Data data = plat::dataFromString(bytes);
    for (std::size_t width : {0u, 1u, 3u, 4u, 10u, 63u, 64u, 76u, 100u, 400u, 1000u}) {
        EXPECT_EQ(mup_base64EncodedStringWithWrapWidth(data, width), pythonWrapped(bytes, width)) << width;
    }
}

TEST(NSDataBase64Tests, WidthTenOnTwentyFourCharactersGivesLinesOfEight) {
    const auto encoded = mup_base64EncodedStringWithWrapWidth(plat::dataFromString("123456789012345678"), 10);
    EXPECT_EQ(encoded, "MTIzNDU2\r\nNzg5MDEy\r\nMzQ1Njc4");
}

TEST(NSDataBase64Tests, DecodingSkipsForeignCharacters) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"SGVsbG8=", "Hello"}, {"SGVs\r\nbG8=", "Hello"}, {" S*G-V_s!b G 8 = ", "Hello"}, {"", std::nullopt},
        {"!!!", std::nullopt}, {"====", std::nullopt},    {"SGVsbG8", "Hello"},
    };
    for (const auto& [text, expected] : cases) {
        const auto data = mup_dataWithBase64EncodedString(text);
        EXPECT_EQ(data ? std::optional<std::string>(plat::stringFromData(*data)) : std::nullopt, expected) << text;
        EXPECT_EQ(mup_base64DecodedString(text), expected) << text;
    }
}

TEST(NSDataBase64Tests, TextsRoundTrip) {
    for (const char* text : {"a", "\xe4\xb8\xad\xe6\x96\x87 text", "line\nbreaks"}) {
        const auto encoded = mup_base64EncodedString(text);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(mup_stringWithBase64EncodedString(*encoded), text);
        EXPECT_EQ(mup_base64DecodedData(*encoded), plat::dataFromString(text));
    }
    EXPECT_FALSE(mup_base64EncodedString(std::string_view()).has_value());
    EXPECT_FALSE(mup_base64EncodedString(plat::Data()).has_value());
    // Bytes that are not UTF-8 are not a text.
    EXPECT_FALSE(mup_stringWithBase64EncodedString("/w==").has_value());
    // Invalid UTF-8 is encoded with replacement characters.
    EXPECT_EQ(mup_base64EncodedString(std::string_view("a\xff")), "Ye+/vQ==");
}

}  // namespace
