#include <gtest/gtest.h>

#include <set>

#include "MUPFoundationUtils/NSArray+MUPCreated.h"
#include "MUPFoundationUtils/NSString+MUPCreated.h"
#include "MUPFoundationUtils/NSString+MUPHelper.h"
#include "plat/Locale.h"
#include "plat/Random.h"

namespace {

TEST(NSStringHelperTests, EmptinessWithAndWithoutTrimming) {
    struct Case {
        const char* text;
        bool trimmed;
        bool untrimmed;
    };
    const Case cases[] = {
        {"", true, true},        {" ", true, false},    {" \n\t\r\n ", true, false},
        {"\u3000", true, false}, {" a ", false, false}, {"0", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mup_isEmpty(c.text), c.trimmed) << c.text;
        EXPECT_EQ(mup_isEmptyShouldTrimBlankCharacter(c.text, true), c.trimmed) << c.text;
        EXPECT_EQ(mup_isEmptyShouldTrimBlankCharacter(c.text, false), c.untrimmed) << c.text;
        EXPECT_EQ(mup_stringIsEmpty(plat::Value(c.text)), c.trimmed) << c.text;
        EXPECT_EQ(mup_stringIsEmpty(plat::Value(c.text), false), c.untrimmed) << c.text;
    }
}

TEST(NSStringHelperTests, NothingNullAndOtherKindsAreBlankTexts) {
    EXPECT_TRUE(mup_stringIsEmpty(plat::Value()));
    EXPECT_TRUE(mup_stringIsEmpty(plat::Value::null()));
    EXPECT_TRUE(mup_stringIsEmpty(plat::Value(12), false));
    EXPECT_TRUE(mup_stringIsEmpty(plat::Value::array({"a"})));
}

TEST(NSStringHelperTests, IntegerTextsOfAnyScript) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"0123", true},
        {"\u0661\u0662\u0663", true},  // Arabic-Indic digits
        {"\uff11\uff12", true},        // full-width digits
        {"12a", false},
        {"-1", false},
        {"1.5", false},
        {" 1", false},
        {"\u00b2", false},  // superscript two
    };
    for (auto [text, expected] : cases) EXPECT_EQ(mup_stringIsInteger(text), expected) << text;
}

TEST(NSStringHelperTests, UnsignedValuesReadTheWholeTextInTheCurrentLocale) {
    plat::Locale::setCurrentLocale(plat::Locale("en_US"));
    const std::tuple<const char*, std::uint32_t, std::uint64_t> cases[] = {
        {"123", 123u, 123u},
        {"1,234", 1234u, 1234u},
        {"12.9", 12u, 12u},
        {"-1", 4294967295u, 18446744073709551615ull},
        {"4294967296", 0u, 4294967296ull},
        {"12abc", 0u, 0u},
        {"abc", 0u, 0u},
        {"", 0u, 0u},
    };
    for (auto [text, u32, u64] : cases) {
        EXPECT_EQ(mup_unsignedIntValue(text), u32) << text;
        EXPECT_EQ(mup_unsignedLongLongValue(text), u64) << text;
    }
    plat::Locale::resetCurrentLocale();
}

TEST(NSStringHelperTests, CharacterCountCountsWhatReadersSee) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\u0301", 1},
        {"\U0001F44D\U0001F3FD", 1},
        {"\u4e2d\u6587", 2},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
        {"\r\n", 1},
    };
    for (auto [text, count] : cases) EXPECT_EQ(mup_characterCount(text), count) << text;
}

TEST(NSStringHelperTests, TelephoneNumbersAreMaskedInTheMiddle) {
    const std::pair<const char*, const char*> cases[] = {
        {"13812345678", "138*****678"},
        {"8613812345678", "86138*****678"},
        {"1381234567", ""},   // 10 digits
        {"1381234567a", ""},  // a letter
        {"", ""},
        {"138 1234 567", ""},
    };
    for (auto [text, expected] : cases) EXPECT_EQ(mup_stringByGlossTelephone(text), expected) << text;
}

TEST(NSStringHelperTests, PinyinAndItsInitials) {
    EXPECT_EQ(mup_pinyinString("\u4e2d\u56fd"), "zhong guo");
    EXPECT_EQ(mup_pinyinFirstLetter("\u4e2d\u56fd"), "zg");
    // Tone marks stay in the initials: "ā" of "ài"-like syllables is kept as written.
    EXPECT_EQ(mup_pinyinFirstLetter("\u7231"), "\u00e0");
    // Latin text passes through; two blanks in a row give no empty initial.
    EXPECT_EQ(mup_pinyinFirstLetter("ab  cd"), "ac");
    EXPECT_EQ(mup_pinyinString("Caf\u00e9"), "Cafe");
}

TEST(NSStringHelperTests, IPv4TextsAsInetAtonReadsThem) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"192.168.1.1", true, true},    {"10.1.2.3", true, true},    {"172.16.0.1", true, true},
        {"172.31.255.255", true, true}, {"172.32.0.1", true, false}, {"8.8.8.8", true, false},
        {"127.1", true, false},         {"0x0A000001", true, true},  {"192.168.1", true, true},  // 192.168.0.1
        {"256.1.1.1", false, false},    {"abc", false, false},       {"", false, false},
        {"1.2.3.4.5", false, false},
    };
    for (auto [text, isIPv4, isInternal] : cases) {
        EXPECT_EQ(mup_stringIsIPV4(text), isIPv4) << text;
        EXPECT_EQ(mup_stringIsInternalIPV4(text), isInternal) << text;
    }
}

TEST(NSStringHelperTests, TrimAndNullableCString) {
    EXPECT_EQ(mup_trimString(" \n a b \t"), "a b");
    EXPECT_EQ(mup_stringWithNullableCString(nullptr), "");
    EXPECT_EQ(mup_stringWithNullableCString("\xe4\xb8\xad"), "\xe4\xb8\xad");
}

TEST(NSStringHelperTests, RandomCodesHaveTheRangesLocationAsLength) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto code = mup_randomCodeWithLenghtInterval(plat::Range{6, 10});
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(code->size(), 6u);
        EXPECT_EQ(code->find_first_not_of(kMUPRandomCodeAlphabet), std::string::npos);
        seen.insert(*code);
    }
    EXPECT_GT(seen.size(), 45u);  // drawn, not fixed
    EXPECT_FALSE(mup_randomCodeWithLenghtInterval(plat::Range{0, 10}).has_value());
    EXPECT_EQ(mup_blowFishString()->size(), 16u);
}

TEST(NSStringHelperTests, RandomCodesRepeatUnderASeededSource) {
    plat::Random::seed(42);
    const auto first = mup_blowFishString();
    plat::Random::seed(42);
    const auto second = mup_blowFishString();
    plat::Random::unseed();
    EXPECT_EQ(first, second);
}

TEST(NSStringHelperTests, CallStackCaptions) {
    EXPECT_EQ(mup_stringByCallstackSymbols({"2", "App", "0x1", "Foo", "bar:", "42"}), "[Foo bar:]:42");
    EXPECT_EQ(mup_stringByCallstackSymbols({"2", "App", "0x1", "Foo", "bar:"}), "");
    EXPECT_EQ(mup_stringByCallstackSymbols({}), "");
}

__attribute__((noinline)) std::vector<std::string> callerOfTheCaller() {
    auto parts = mup_parentCallerSymbolArray();
    asm volatile("" ::: "memory");  // keep this frame
    return parts;
}

TEST(NSStringHelperTests, ParentCallerLineIsSplitAtSeparators) {
    const auto parts = callerOfTheCaller();
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0], "2");  // the third line of the stack
    for (const auto& part : parts) {
        EXPECT_FALSE(part.empty());
        EXPECT_EQ(part.find_first_of(kMUPCallStackSeparators), std::string::npos) << part;
    }
}

}  // namespace
