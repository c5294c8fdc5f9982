#include <gtest/gtest.h>

#include <string>

#include "IMSDK/src/Manager/IMSMyAuthorities.h"
#include "IMSDK/src/MyGroups/IMSMyAuthoritiesDao.h"
#include "IMSDKTestSupport.h"
#include "support/OffMain.h"
#include "support/TestServer.h"

namespace ims::test {
namespace {

class IMSMyAuthoritiesTests : public IMSDKFixture {
protected:
    void SetUp() override {
        IMSDKFixture::SetUp();
        // The messaging tools of environment 5 at the loopback server.
        useEnvironment(5, "{\"environments\": {\"5\": {\"tool\": \"" + server_.baseURL() + "\"}}}");
    }

    // Asks from a background queue, as the screens do.
    bool ask() {
        bool answer = true;
        plat::test::offMain([&] { answer = IMSMyAuthorities::sharedInstance()->hasPhoneCallAuthority(); }, 30);
        return answer;
    }

    plat::test::TestServer server_;
};

TEST_F(IMSMyAuthoritiesTests, PhoneCallsAreAllowedOnlyForTheTextOne) {
    EXPECT_EQ(std::make_shared<IMSMyAuthoritiesDao>()->resourceURI(), server_.baseURL() + "/v0.1/api/authorities");
    struct Case {
        plat::test::Reply reply;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {plat::test::Reply::json(R"({"PHONE_CALL":"1"})"), true},
        {plat::test::Reply::json(R"({"PHONE_CALL":"0"})"), false},
        {plat::test::Reply::json(R"({"OTHER":"1"})"), false},
        {plat::test::Reply::json(R"({"PHONE_CALL":"1"})", 500), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server_.removeAllRoutes();
        server_.on("GET", "/v0.1/api/authorities", cases[i].reply);
        EXPECT_EQ(ask(), cases[i].allowed) << i;
    }
    const auto requests = server_.requestsTo("/v0.1/api/authorities");
    ASSERT_EQ(requests.size(), cases.size());
    EXPECT_EQ(requests[0].method, "GET");
}

}  // namespace
}  // namespace ims::test
