#include <gtest/gtest.h>

#include "UCSDK/UCEnvironment.h"
#include "UCSDK/UCServiceHosts.h"

namespace {

class UCServiceHostsTest : public ::testing::Test {
protected:
    void TearDown() override {
        UCServiceHosts::shared().removeAllServiceBases();
        UCEnvironment::resetForTesting();
    }
};

TEST_F(UCServiceHostsTest, OnlyTheSameSchemeHostAndPortMatch) {
    UCServiceHosts hosts;
    ASSERT_TRUE(hosts.addServiceBaseURL("https://uc.example.com/v0.93"));
    ASSERT_TRUE(hosts.addServiceBaseURL("http://127.0.0.1:8123"));
    struct Case {
        const char* url;
        bool matches;
    } cases[] = {
        {"https://uc.example.com/users/1", true},
        {"https://UC.Example.com:443/other/path?q=1", true},
        {"http://uc.example.com/users/1", false},  // not over plain http
        {"https://uc.example.com:8443/", false},   // another port
        {"https://uc.example.com.evil.test/", false},
        {"https://evil.test/uc.example.com", false},
        {"https://evil.test/?u=https://uc.example.com", false},
        {"https://user@evil.test/", false},
        {"http://127.0.0.1:8123/tokens", true},
        {"http://127.0.0.1:8124/tokens", false},
        {"http://localhost:8123/tokens", false},
        {"ftp://uc.example.com/", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts.isServiceURL(c.url), c.matches) << c.url;
    EXPECT_FALSE(hosts.addServiceBaseURL("file:///etc"));
    EXPECT_FALSE(hosts.addServiceBaseURL("uc.example.com"));
}

TEST_F(UCServiceHostsTest, ConfigurationPropertiesAtAnyDepthGiveHosts) {
    UCServiceHosts hosts;
    plat::Value properties(plat::Dictionary{
        {"cs_host", "https://cs.example.com/v0.1"},
        {"timeout", 30},
        {"note", "not a url"},
        {"mirrors", plat::Value(plat::Array{plat::Value("https://m1.example.com"),
                                            plat::Value(plat::Dictionary{{"url", "http://m2.example.com:81"}})})},
    });
    EXPECT_EQ(hosts.addServiceBasesFromProperties(properties), 3u);
    EXPECT_TRUE(hosts.isServiceURL("https://cs.example.com/x"));
    EXPECT_TRUE(hosts.isServiceURL("https://m1.example.com/x"));
    EXPECT_TRUE(hosts.isServiceURL("http://m2.example.com:81/x"));
    EXPECT_FALSE(hosts.isServiceURL("http://m2.example.com/x"));
}

TEST_F(UCServiceHostsTest, EnvironmentSelectsBasesAndTheAPIURL) {
    EXPECT_EQ(UCEnvironment::currentServiceEnvironment(), UCEnvironment::kUnset);
    EXPECT_EQ(UCEnvironment::currentAPIURL(), std::nullopt);

    UCEnvironment::setEnvironmentBases(16, {"https://uc16.example.com", "https://cs16.example.com", "", ""});
    UCEnvironment::setDefaultEnvironmentBases({"https://uc.example.com/base/", "", "https://avatar.example.com", ""});
    UCEnvironment::setServiceEnvironment(16);
    EXPECT_EQ(UCEnvironment::currentServiceEnvironment(), 16);
    EXPECT_EQ(UCEnvironment::currentAPIURL(), "https://uc16.example.com/v0.93");
    EXPECT_TRUE(UCServiceHosts::shared().isServiceURL("https://cs16.example.com/x"));

    UCEnvironment::setServiceEnvironment(4);  // no entry of its own: the default
    EXPECT_EQ(UCEnvironment::currentAPIURL(), "https://uc.example.com/base/v0.93");
    EXPECT_FALSE(UCServiceHosts::shared().isServiceURL("https://cs16.example.com/x"));
    EXPECT_TRUE(UCServiceHosts::shared().isServiceURL("https://avatar.example.com/x"));

    UCEnvironment::setUCServerAvatarCDNURLKey("https://cdn.example.com");
    EXPECT_EQ(UCEnvironment::currentBases().avatarCDN, "https://cdn.example.com");
    EXPECT_TRUE(UCServiceHosts::shared().isServiceURL("https://cdn.example.com/a.jpg"));
}

}  // namespace
