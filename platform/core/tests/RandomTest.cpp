#include "plat/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "plat/Uuid.h"

namespace plat {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::unseed(); }
};

std::vector<std::uint64_t> draws(int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::next64());
    return out;
}

TEST_F(RandomTest, SeedingRepeatsTheSequence) {
    EXPECT_FALSE(Random::isSeeded());
    Random::seed(7);
    EXPECT_TRUE(Random::isSeeded());
    const auto first = draws(20);
    const auto bytes = Random::bytes(13);
    Random::seed(7);
    EXPECT_EQ(draws(20), first);
    EXPECT_EQ(Random::bytes(13), bytes);
    Random::seed(8);
    EXPECT_NE(draws(20), first);
    Random::unseed();
    EXPECT_FALSE(Random::isSeeded());
    EXPECT_NE(draws(20), draws(20));  // the cryptographic source does not repeat
}

TEST_F(RandomTest, BoundedDrawsStayInRangeAndCoverIt) {
    for (bool seeded : {true, false}) {
        if (seeded)
            Random::seed(1);
        else
            Random::unseed();
        std::vector<int> counts(6, 0);
        for (int i = 0; i < 6000; ++i) {
            const std::uint32_t v = Random::uniform(6);
            ASSERT_LT(v, 6u);
            ++counts[v];
        }
        // Each face turns up; a fair die gives 1000 +- a few dozen.
        for (int c : counts) EXPECT_GT(c, 800);
        std::set<std::int64_t> seen;
        for (int i = 0; i < 500; ++i) {
            const std::int64_t v = Random::inRange(-2, 2);
            ASSERT_GE(v, -2);
            ASSERT_LE(v, 2);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), 5u);
        for (int i = 0; i < 100; ++i) {
            const double d = Random::nextDouble();
            ASSERT_GE(d, 0.0);
            ASSERT_LT(d, 1.0);
        }
    }
    EXPECT_EQ(Random::uniform(0), 0u);
    EXPECT_EQ(Random::uniform(1), 0u);
    EXPECT_EQ(Random::inRange(5, 5), 5);
    EXPECT_EQ(Random::inRange(5, 1), 5);
    // The full 64-bit span does not overflow.
    Random::inRange(INT64_MIN, INT64_MAX);
}

TEST_F(RandomTest, UuidsAreVersion4AndPrintUppercase) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const Uuid u = Uuid::random();
        const std::string s = u.UUIDString();
        ASSERT_EQ(s.size(), 36u);
        EXPECT_EQ(s[8], '-');
        EXPECT_EQ(s[13], '-');
        EXPECT_EQ(s[14], '4');
        EXPECT_NE(std::string("89AB").find(s[19]), std::string::npos) << s;
        EXPECT_EQ(s, [&] {
            std::string upper = s;
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            return upper;
        }());
        EXPECT_EQ(u.version(), 4);
        EXPECT_EQ(Uuid::fromString(s), u);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 200u);

    Random::seed(99);
    const std::string a = Uuid::randomString();
    Random::seed(99);
    EXPECT_EQ(Uuid::randomString(), a);
}

TEST_F(RandomTest, UuidTextIsCheckedWhenRead) {
    const auto u = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(u->bytes()[0], 0xE6);
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8_C36C-495A-93FC-0C247A3E6E5F"}) {
        EXPECT_EQ(Uuid::fromString(bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(Uuid().isNil());
    EXPECT_EQ(Uuid().UUIDString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
}  // namespace plat
