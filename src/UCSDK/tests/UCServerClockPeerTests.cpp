#include <gtest/gtest.h>

#include <cmath>

#include "UCSessionFixture.h"

namespace {

class UCClockAheadTest : public uc::test::UCSessionFixture {
protected:
    UCClockAheadTest() : UCSessionFixture({"--clock-offset", "3600"}) {}
};

std::int64_t nonceMilliseconds(const plat::Value& answer) {
    const std::string nonce = answer["nonce"].asString();
    return std::stoll(nonce.substr(0, nonce.find(':')));
}

TEST_F(UCClockAheadTest, NoncesFollowThePeersClock) {
    ASSERT_TRUE(signIn());
    EXPECT_NEAR(UCServerClock::sharedClock().offset(), 3600, 60);
    plat::Error error;
    plat::Value answer = get(peer_.baseURL() + "/v0.93/echo", &error);
    ASSERT_TRUE(answer["ok"].asBool()) << error.description();
    // The nonce's time is the peer's, an hour ahead of the local clock.
    EXPECT_LT(std::llabs(nonceMilliseconds(answer) - answer["peer_ms"].asInt()), 60'000);
}

TEST_F(UCClockAheadTest, AnInvalidTimeStampResynchronisesTheClock) {
    ASSERT_TRUE(signIn());
    peer_.control({{"clock_offset", 7200.0}});

    // A request of the data layer fails once; the signer sets the clock from
    // the error's server time, so the caller's next try passes.
    plat::Error error;
    get(peer_.baseURL() + "/v0.93/echo", &error);
    EXPECT_EQ(tdw_errorCode(error), "UC/AUTH_INVALID_TIMESTAMP");
    EXPECT_NEAR(UCServerClock::sharedClock().offset(), 7200, 60);
    error = plat::Error();
    plat::Value answer = get(peer_.baseURL() + "/v0.93/echo", &error);
    ASSERT_TRUE(answer["ok"].asBool()) << error.description();

    // The user centre's own requests retry by themselves.
    peer_.control({{"clock_offset", 0.0}});
    std::shared_ptr<UCUser> bob;
    uc::test::offMain([&] { bob = UCManager::getUserByID(1002, std::nullopt, false, &error); });
    ASSERT_TRUE(bob) << error.description();
    EXPECT_NEAR(UCServerClock::sharedClock().offset(), 0, 60);
}

TEST_F(UCClockAheadTest, WithoutAServerTimeTheClockAsksTheServer) {
    bool set = false;
    uc::test::offMain([&] { set = UCManager::resynchronizeServerClock(std::nullopt); });
    EXPECT_TRUE(set);
    EXPECT_NEAR(UCServerClock::sharedClock().offset(), 3600, 60);
}

}  // namespace
