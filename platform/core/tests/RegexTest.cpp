#include "plat/Regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace plat {
namespace {

Regex make(std::string_view pattern, unsigned options = 0) {
    auto r = Regex::make(pattern, options);
    EXPECT_TRUE(r.ok()) << pattern << ": " << r.error().localizedDescription();
    return r.ok() ? *r : *Regex::make("");
}

TEST(RegexTest, RangesCountUTF16Units) {
    // "😀" is two UTF-16 units, "中" one: the digits start at unit 4.
    const Regex re = make(R"((\d+)-(x)?(\d+))");
    const auto m = re.firstMatch("😀中 12-345 tail");
    ASSERT_TRUE(m);
    EXPECT_EQ(re.numberOfCaptureGroups(), 3u);
    EXPECT_EQ(m->numberOfRanges(), 4u);
    EXPECT_EQ(m->range(), (Range{4, 6}));
    EXPECT_EQ(m->rangeAtIndex(1), (Range{4, 2}));
    EXPECT_EQ(m->rangeAtIndex(2), (Range{kNotFound, 0}));
    EXPECT_FALSE(m->rangeAtIndex(2).found());
    EXPECT_EQ(m->rangeAtIndex(3), (Range{7, 3}));
    EXPECT_EQ(m->rangeAtIndex(9), (Range{kNotFound, 0}));
    EXPECT_EQ(m->text(), "12-345");
    EXPECT_EQ(m->text(2), std::nullopt);
    EXPECT_EQ(m->text(3), "345");
    EXPECT_EQ(re.rangeOfFirstMatch("none"), (Range{kNotFound, 0}));
}

TEST(RegexTest, OptionsChangeWhatMatches) {
    struct Case {
        const char* pattern;
        unsigned options;
        const char* text;
        std::size_t matches;
    };
    const Case cases[] = {
        {"abc", 0, "ABC abc", 1},
        {"abc", Regex::CaseInsensitive, "ABC abc", 2},
        {"^line", 0, "line1\nline2", 1},
        {"^line", Regex::AnchorsMatchLines, "line1\nline2", 2},
        {"a.b", 0, "a\nb", 0},
        {"a.b", Regex::DotMatchesLineSeparators, "a\nb", 1},
        {"a.c", Regex::IgnoreMetacharacters, "abc a.c", 1},
        {"a b # comment", Regex::AllowCommentsAndWhitespace, "ab a b", 1},
        {"\\w+", 0, "héllo 世界", 2},
        {"", 0, "ab", 3},  // empty matches at every position
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make(c.pattern, c.options).numberOfMatches(c.text), c.matches) << c.pattern << " in " << c.text;
    }
}

TEST(RegexTest, SearchRangesAndMatchingOptions) {
    const Regex re = make("\\d");
    const std::string text = "1a2b3c4";
    std::vector<Range> found;
    for (const auto& m : re.matches(text, 0, Range{1, 4})) found.push_back(m.range());
    EXPECT_EQ(found, (std::vector<Range>{{2, 1}, {4, 1}}));
    EXPECT_EQ(re.numberOfMatches(text, 0, Range{5, 100}), 1u);  // clipped to the text
    EXPECT_EQ(re.numberOfMatches(text, 0, Range{50, 2}), 0u);

    EXPECT_EQ(make("\\d").numberOfMatches("12a3", Regex::Anchored), 2u);  // contiguous from the start
    EXPECT_EQ(make("\\d").numberOfMatches("a123", Regex::Anchored), 0u);
    EXPECT_EQ(make("^b").numberOfMatches("ab", 0, Range{1, 1}), 1u);
    EXPECT_EQ(make("^b").numberOfMatches("ab", Regex::WithoutAnchoringBounds, Range{1, 1}), 0u);
    EXPECT_EQ(make("\\bb").numberOfMatches("ab", 0, Range{1, 1}), 1u);
    EXPECT_EQ(make("\\bb").numberOfMatches("ab", Regex::WithTransparentBounds, Range{1, 1}), 0u);
}

TEST(RegexTest, EnumerationStopsWhenAsked) {
    const Regex re = make("[a-z]+");
    std::vector<std::string> words;
    re.enumerateMatches("one two three four", [&](const RegexMatch& m, bool& stop) {
        words.push_back(*m.text());
        stop = words.size() == 2;
    });
    EXPECT_EQ(words, (std::vector<std::string>{"one", "two"}));
}

TEST(RegexTest, ReplacementTemplates) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* tpl;
        const char* expected;
    };
    const Case cases[] = {
        {"(\\w+)@(\\w+)", "mail a@b and c@d", "$2 at $1", "mail b at a and d at c"},
        {"(a)(b)?", "ac ab", "[$2]", "[]c [b]"},
        {"x", "axbx", "\\$1 \\\\ $ end$", "a$1 \\ $ end$b$1 \\ $ end$"},
        {"(a)", "a", "$10", "a0"},  // only group 1 exists: "$1" then "0"
        {"(a)", "a", "$5", ""},     // a group beyond the expression gives nothing
        {"中", "😀中😀", "<$0>", "😀<中>😀"},
        {"none", "text", "x", "text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make(c.pattern).stringByReplacingMatches(c.text, c.tpl), c.expected) << c.pattern;
    }
    const Regex re = make("(b+)");
    EXPECT_EQ(re.stringByReplacingMatches("abbcb", "<$1>", 0, Range{2, 3}), "ab<b>c<b>");
    const auto m = re.firstMatch("abbb");
    EXPECT_EQ(re.replacementString(*m, "[$1|$0]"), "[bbb|bbb]");
}

TEST(RegexTest, EscapingMakesTextLiteral) {
    const std::string tricky = "a.b*c+(d)[e]{f}^$|\\?/-#";
    const Regex re = make(Regex::escapedPattern(tricky));
    EXPECT_EQ(re.numberOfMatches("xx" + tricky + "yy" + tricky), 2u);
    EXPECT_EQ(re.numberOfMatches("aXb"), 0u);
    const std::string literal = "cost $1 \\ more";
    EXPECT_EQ(make("X").stringByReplacingMatches("[X]", Regex::escapedTemplate(literal)), "[" + literal + "]");
}

TEST(RegexTest, NamedGroups) {
    const Regex re = make("(?<year>\\d{4})-(?<month>\\d\\d)");
    EXPECT_EQ(re.groupIndex("year"), 1u);
    EXPECT_EQ(re.groupIndex("month"), 2u);
    EXPECT_EQ(re.groupIndex("day"), std::nullopt);
    EXPECT_EQ(re.firstMatch("on 2024-05")->text(*re.groupIndex("month")), "05");
}

TEST(RegexTest, InvalidPatternsGiveAnError) {
    for (const char* pattern : {"(", "a{2,1}", "[z-a]", "*a", "(?<n>a)(?<n>b)", "\\"}) {
        auto r = Regex::make(pattern);
        ASSERT_FALSE(r.ok()) << pattern;
        EXPECT_EQ(r.error().domain(), kCocoaErrorDomain);
        EXPECT_EQ(r.error().code(), 2048);
        EXPECT_EQ(r.error().localizedDescription(), std::string("The value \u201C") + pattern + "\u201D is invalid.");
        EXPECT_EQ(r.error().userInfo()["NSInvalidValue"], Value(pattern));
        EXPECT_NE(r.error().userInfo()["NSDebugDescription"].asString().find("U_REGEX"), std::string::npos);
    }
}

TEST(RegexTest, OneExpressionServesManyThreads) {
    const Regex re = make("(\\d+)");
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string n = std::to_string(t * 1000 + i);
                if (re.stringByReplacingMatches("n=" + n + ";", "<$1>") == "n=<" + n + ">;") ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 800);
}

}  // namespace
}  // namespace plat

TEST(RegexTimeLimit, MatchesWithinTheLimitAndGivesUpWhenItRunsOut) {
    auto simple = plat::Regex::make("ab+");
    ASSERT_TRUE(simple.ok());
    auto found = simple->matchesWithinTimeLimit("xab abbb", 50);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ(found->at(1).range(), (plat::Range{4, 4}));

    // Catastrophic backtracking: thirty "a" and a "b" against "(a+)+$".
    auto slow = plat::Regex::make("(a+)+$");
    ASSERT_TRUE(slow.ok());
    EXPECT_FALSE(slow->matchesWithinTimeLimit(std::string(30, 'a') + "b", 20));
    // Without a limit a harmless text still matches.
    auto quick = slow->matchesWithinTimeLimit("aaa", 0);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->size(), 1u);
}
