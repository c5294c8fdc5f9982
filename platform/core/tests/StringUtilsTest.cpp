#include "plat/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

// "a", U+1F600 (two UTF-16 units, four bytes), "b", "é" (two bytes), "中" (three bytes)
const std::string kMixed =
    "a\xF0\x9F\x98\x80"
    "b\xC3\xA9\xE4\xB8\xAD";

TEST(StringUtilsTest, LengthsCountUtf16Units) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length(kMixed), 6u);
    EXPECT_EQ(utf8CharacterCount(kMixed), 5u);
    EXPECT_EQ(utf16Length("\xFF\xFE"), 2u);  // each malformed byte is one U+FFFD
    EXPECT_EQ(utf16Length("\xE4\xB8"), 2u);  // truncated sequence
    EXPECT_EQ(utf16FromUtf8(kMixed), u"a\U0001F600b\u00E9\u4E2D");
    EXPECT_EQ(utf8FromUtf16(u"a\U0001F600b\u00E9\u4E2D"), kMixed);
    EXPECT_EQ(utf8FromUtf16(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(StringUtilsTest, IndexConversionsBothWays) {
    struct Case {
        std::size_t utf16Index;
        std::size_t byteOffset;
    };
    // Index 2 is between the halves of the emoji: it maps to the emoji's start.
    const Case toBytes[] = {{0, 0}, {1, 1}, {2, 1}, {3, 5}, {4, 6}, {5, 8}, {6, 11}, {99, 11}};
    for (const auto& c : toBytes)
        EXPECT_EQ(utf8OffsetForUtf16Index(kMixed, c.utf16Index), c.byteOffset) << c.utf16Index;

    // Offsets inside a character map to that character's index.
    const Case toUnits[] = {{0, 0}, {1, 1}, {1, 3}, {3, 5}, {4, 6}, {4, 7}, {5, 8}, {5, 10}, {6, 11}, {6, 50}};
    for (const auto& c : toUnits)
        EXPECT_EQ(utf16IndexForUtf8Offset(kMixed, c.byteOffset), c.utf16Index) << c.byteOffset;

    EXPECT_EQ(utf16CharacterAt(kMixed, 0), u'a');
    EXPECT_EQ(utf16CharacterAt(kMixed, 1), 0xD83D);
    EXPECT_EQ(utf16CharacterAt(kMixed, 2), 0xDE00);
    EXPECT_EQ(utf16CharacterAt(kMixed, 5), 0x4E2D);
    EXPECT_EQ(utf16CharacterAt(kMixed, 6), 0);
}

TEST(StringUtilsTest, SubstringsNeverSplitSurrogatePairs) {
    struct Case {
        std::size_t location, length;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, "a"},
        {0, 2, "a\xF0\x9F\x98\x80"},  // ends inside the pair: the pair is kept whole
        {2, 1, "\xF0\x9F\x98\x80"},   // starts inside the pair
        {1, 2, "\xF0\x9F\x98\x80"},
        {3, 2, "b\xC3\xA9"},
        {4, 100, "\xC3\xA9\xE4\xB8\xAD"},  // clamped to the end
        {6, 1, ""},
        {50, 1, ""},
        {0, 0, ""},
        {2, kNotFound,
         "\xF0\x9F\x98\x80"
         "b\xC3\xA9\xE4\xB8\xAD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Substring(kMixed, c.location, c.length), c.expected) << c.location << "," << c.length;
    }
    EXPECT_EQ(utf16SubstringFrom(kMixed, 3), "b\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(utf16SubstringTo(kMixed, 1), "a");
    EXPECT_EQ(utf16Substring(kMixed, Range{5, 1}), "\xE4\xB8\xAD");
}

TEST(StringUtilsTest, RangeOfStringInUtf16Units) {
    EXPECT_EQ(rangeOfString(kMixed, "b"), (Range{3, 1}));
    EXPECT_EQ(rangeOfString(kMixed, "\xE4\xB8\xAD"), (Range{5, 1}));
    EXPECT_EQ(rangeOfString(kMixed, "\xF0\x9F\x98\x80"), (Range{1, 2}));
    EXPECT_FALSE(rangeOfString(kMixed, "z").found());
    EXPECT_FALSE(rangeOfString(kMixed, "").found());
    EXPECT_EQ(rangeOfString("Hello hello", "HELLO", true), (Range{0, 5}));
    EXPECT_EQ(rangeOfString("Hello hello", "hello", false, true), (Range{6, 5}));
    EXPECT_EQ(rangeOfString("Hello hello", "HELLO", true, true), (Range{6, 5}));
    EXPECT_FALSE(rangeOfString("ab", "abc").found());
}

TEST(StringUtilsTest, TrimmingUsesThePlatformsCharacterSets) {
    struct Case {
        std::string input;
        std::string both;    // white space and new lines
        std::string blanks;  // white space only
    };
    const Case cases[] = {
        {"  hello  ", "hello", "hello"},
        {"\n\t hi there \r\n", "hi there", "\n\t hi there \r\n"},
        {"\xE3\x80\x80"
         "x"
         "\xC2\xA0",
         "x", "x"},  // ideographic space, no-break space
        {"\xE2\x80\xA8"
         "x"
         "\xC2\x85",
         "x",
         "\xE2\x80\xA8"
         "x"
         "\xC2\x85"},  // line separator, NEL
        {"\x0B\x0C"
         "v",
         "v",
         "\x0B\x0C"
         "v"},  // vertical tab and form feed are line ends here
        {"   ", "", ""},
        {"", "", ""},
        {"\xE2\x80\x8B"
         "x",
         "\xE2\x80\x8B"
         "x",
         "\xE2\x80\x8B"
         "x"},  // zero-width space is not white space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(c.input), c.both);
        EXPECT_EQ(trimWhitespace(c.input), c.blanks);
    }
    EXPECT_TRUE(isBlank(" \n\t\xE3\x80\x80"));
    EXPECT_TRUE(isBlank(""));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_EQ(trimCharacters("--a-b--", [](char32_t c) { return c == U'-'; }), "a-b");
}

TEST(StringUtilsTest, Comparisons) {
    EXPECT_EQ(caseInsensitiveCompare("HELLO", "hello"), 0);
    EXPECT_EQ(caseInsensitiveCompare("Stra\xC3\x9F"
                                     "e",
                                     "STRASSE"),
              0);  // full folding of sharp s
    EXPECT_EQ(caseInsensitiveCompare("apple", "Banana"), -1);
    EXPECT_EQ(caseInsensitiveCompare("b", "A"), 1);
    EXPECT_TRUE(equalsIgnoringCase("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(equalsIgnoringCase("a", "b"));

    // UTF-16 order puts U+FF5E before U+1F600, unlike byte order.
    EXPECT_EQ(utf16Compare("\xEF\xBD\x9E", "\xF0\x9F\x98\x80"), 1);
    EXPECT_LT(std::string("\xEF\xBD\x9E"), std::string("\xF0\x9F\x98\x80"));
    EXPECT_EQ(utf16Compare("a", "a"), 0);
    EXPECT_EQ(utf16Compare("a", "ab"), -1);

    EXPECT_TRUE(hasPrefix("http://x", "http"));
    EXPECT_FALSE(hasPrefix("http://x", ""));
    EXPECT_FALSE(hasPrefix("ht", "http"));
    EXPECT_TRUE(hasSuffix("file.json", ".json"));
    EXPECT_FALSE(hasSuffix("file.json", ""));
    EXPECT_TRUE(containsString("abc", "b"));
    EXPECT_FALSE(containsString("abc", ""));
}

TEST(StringUtilsTest, CaseMapping) {
    EXPECT_EQ(lowercase("HeLLo \xC3\x89"), "hello \xC3\xA9");
    EXPECT_EQ(uppercase("stra\xC3\x9F"
                        "e"),
              "STRASSE");
    EXPECT_EQ(uppercase(""), "");
}

TEST(StringUtilsTest, SplitJoinReplace) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(split("a,,b", ","), (Parts{"a", "", "b"}));
    EXPECT_EQ(split("", ","), (Parts{""}));
    EXPECT_EQ(split(",a,", ","), (Parts{"", "a", ""}));
    EXPECT_EQ(split("a::b", "::"), (Parts{"a", "b"}));
    EXPECT_EQ(split("abc", ""), (Parts{"abc"}));
    EXPECT_EQ(splitByCharacters("a b\tc", isWhitespace), (Parts{"a", "b", "c"}));
    EXPECT_EQ(splitByCharacters("a  b", isWhitespace), (Parts{"a", "", "b"}));
    EXPECT_EQ(join(Parts{"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(join(Parts{}, ","), "");
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("a.b.c", ".", "::"), "a::b::c");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(StringUtilsTest, Utf8Validation) {
    EXPECT_TRUE(isValidUtf8(kMixed));
    EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));       // U+FFFD itself is valid
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // encoded surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_EQ(utf8FromCodePoint(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8FromCodePoint(0xD800), "\xEF\xBF\xBD");
}

// The two decoders differ only on encoded surrogates; malformed bytes give
// U+FFFD and one byte of progress in both.
TEST(StringUtilsTest, DecodingWithAndWithoutSurrogates) {
    struct Case {
        std::string_view bytes;
        char32_t strict;
        char32_t allowing;
        std::size_t strictOffset;
        std::size_t allowingOffset;
    };
    const Case cases[] = {
        {"A", U'A', U'A', 1, 1},
        {"\xC3\xA9", 0xE9, 0xE9, 2, 2},
        {"\xF0\x9F\x98\x80", 0x1F600, 0x1F600, 4, 4},
        {"\xED\xA0\x80", 0xFFFD, 0xD800, 1, 3},
        {"\xED\xBF\xBF", 0xFFFD, 0xDFFF, 1, 3},
        {"\xC0\xAF", 0xFFFD, 0xFFFD, 1, 1},          // overlong
        {"\xF4\x90\x80\x80", 0xFFFD, 0xFFFD, 1, 1},  // above U+10FFFF
        {"\xF5\x80\x80\x80", 0xFFFD, 0xFFFD, 1, 1},
        {"\xE2\x82", 0xFFFD, 0xFFFD, 1, 1},      // cut short
        {"\xE2\x41\x41", 0xFFFD, 0xFFFD, 1, 1},  // not a continuation byte
        {"\x80", 0xFFFD, 0xFFFD, 1, 1},
    };
    for (const auto& c : cases) {
        std::size_t strictOffset = 0;
        std::size_t allowingOffset = 0;
        EXPECT_EQ(decodeUtf8(c.bytes, strictOffset), c.strict) << testing::PrintToString(c.bytes);
        EXPECT_EQ(strictOffset, c.strictOffset) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decodeUtf8AllowingSurrogates(c.bytes, allowingOffset), c.allowing) << testing::PrintToString(c.bytes);
        EXPECT_EQ(allowingOffset, c.allowingOffset) << testing::PrintToString(c.bytes);
    }
}

TEST(StringUtilsTest, TransliteratesToAscii) {
    EXPECT_EQ(transliterate("Zürich 测试", "Any-Latin; Latin-ASCII"), "Zurich ce shi");
    EXPECT_EQ(transliterate("plain", "Any-Latin; Latin-ASCII"), "plain");
    EXPECT_EQ(transliterate("kept", "No-Such-Rule"), "kept");
}
}  // namespace
}  // namespace plat
