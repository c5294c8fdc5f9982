#include <gtest/gtest.h>

#include "ContentServiceSDK/CSEnvironment.h"
#include "plat/Exception.h"
#include "plat/Json.h"

namespace {

using plat::Value;

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSEnvironment::setFetchesHostsOnCreation(false);
    CSEnvironment::resetForTesting();
  }
  void TearDown() override { CSEnvironment::resetForTesting(); }
  static Value json(const char* text) { return plat::Json::parse(std::string_view(text)).value(); }
};

TEST_F(EnvironmentTest, InitialAndTableEnvironments) {
  const auto shipped = CSEnvironmentTable::shipped();
  EXPECT_EQ(CSEnvironment::currentServiceEnvironment(), 2);
  EXPECT_EQ(*CSEnvironment::currentAPIURL(), shipped.environments.at(2).apiBase + "v0.1");
  EXPECT_EQ(*CSEnvironment::currentDownURL(), shipped.environments.at(2).downloadBase + "v0.1");
  EXPECT_EQ(shipped.environments.at(2).apiBase.rfind("https://", 0), 0u);

  CSEnvironment::setServiceEnvironment(0);
  EXPECT_EQ(CSEnvironment::currentAPIURL(), CSEnvironment::currentDownURL());
  CSEnvironment::setServiceEnvironment(42);
  EXPECT_EQ(CSEnvironment::currentServiceEnvironment(), 42);
  EXPECT_EQ(*CSEnvironment::currentAPIURL(), shipped.environments.at(2).apiBase + "v0.1");
  EXPECT_EQ(CSEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(2).downloadBase);
  CSEnvironment::setServiceEnvironment(10);
  EXPECT_EQ(CSEnvironment::sdkDefaultDownloadHost(), shipped.environments.at(10).downloadBase);
}

TEST_F(EnvironmentTest, CustomAddressesAndTrailingSlash) {
  CSEnvironment::setServiceURLs(json(R"({"CSCustomServerURLKey":"https://a.example","CSCustomCDNServerURLKey":"https://b.example/"})"));
  EXPECT_EQ(*CSEnvironment::currentAPIURL(), "https://a.example/v0.1");
  EXPECT_EQ(*CSEnvironment::currentDownURL(), "https://b.example/v0.1");
  try {
    CSEnvironment::setServiceURLs(json(R"({"CSCustomServerURLKey":"https://c.example"})"));
    FAIL() << "no exception";
  } catch (const plat::Exception& e) {
    EXPECT_EQ(e.name(), "CSEnvironmentExceptionName");
    EXPECT_EQ(e.reason(), "设定地址需要提供key为【CSCustomCDNServerURLKey】的值");
  }
  EXPECT_EQ(*CSEnvironment::currentAPIURL(), "https://c.example/v0.1");
}

TEST_F(EnvironmentTest, HostListsByIndexAndFailoverHosts) {
  CSEnvironmentTable table;
  table.environments[2] = {"http://api.cs.test/", "http://dl.cs.test/"};
  CSEnvironment::setEnvironmentTable(table);
  auto env = CSEnvironment::shareInstance();
  // Without lists every index gives the download base and no fail-over happens.
  EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(7, false), "http://dl.cs.test/v0.1");
  EXPECT_TRUE(CSEnvironment::isNoMoreDownURLIndex(0, false));
  env->setDownloadHosts(json(
      R"({"public":["http://p0.cs.test","http://p1.cs.test","https://p2.cs.test"],"private":["http://q0.cs.test"]})"));
  EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(0, false), "http://p0.cs.test/v0.1");
  EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(2, false), "https://p2.cs.test/v0.1");
  EXPECT_FALSE(CSEnvironment::currentDownURLWithIndex(3, false));
  EXPECT_EQ(*CSEnvironment::currentDownURLWithIndex(0, true), "http://q0.cs.test/v0.1");
  EXPECT_FALSE(CSEnvironment::isNoMoreDownURLIndex(2, false));
  EXPECT_TRUE(CSEnvironment::isNoMoreDownURLIndex(3, false));
  const std::vector<std::pair<std::uint64_t, std::vector<std::string>>> cases = {
      {0, {}}, {1, {"p0.cs.test"}}, {2, {"p0.cs.test"}}, {3, {"p0.cs.test", "p1.cs.test"}}};
  for (const auto& [count, hosts] : cases) EXPECT_EQ(CSEnvironment::failoverHostsWithIndex(count, false), hosts) << count;

  env->setUploadHosts(json(R"({"upload":["http://u0.cs.test","http://u1.cs.test"]})"));
  EXPECT_EQ(*CSEnvironment::currentUploadURLWithIndex(5, false), "http://u1.cs.test/v0.1");
}

TEST_F(EnvironmentTest, SingleUrlAnswerTellsDelegateOnlyOnChange) {
  struct Recorder : CSChangeHostURLDelegate {
    std::vector<std::string> hosts;
    void changeCSHostURL(const std::string& url) override { hosts.push_back(url); }
  };
  auto recorder = std::make_shared<Recorder>();
  auto env = CSEnvironment::shareInstance();
  env->setDelegate(recorder);
  const std::string base = CSEnvironmentTable::shipped().environments.at(2).downloadBase;
  env->setDownloadHosts(json(("{\"url\":\"" + base + "\"}").c_str()));
  EXPECT_TRUE(recorder->hosts.empty());
  env->setDownloadHosts(json(R"({"url":"https://cdn2.content.kxp.example/"})"));
  EXPECT_EQ(recorder->hosts, std::vector<std::string>{"https://cdn2.content.kxp.example/"});
  env->setDownloadHosts(json(R"({"url":"https://x.example/","other":1})"));
  EXPECT_TRUE(CSEnvironment::hasDownloadHostTable());
}

TEST_F(EnvironmentTest, DiscoveryKeepsHttpsAndConfiguredDomains) {
  const Value data = json(R"({
    "hosts":{"download":{"public":["cdn.content.kxp.example"],"private":["cdn.content.kxp.example"]}},
    "sslHosts":{"download":{"public":["cdn.content.kxp.example","a.cdn.content.kxp.example"],"private":["evil.example"]},
                "upload":["up.cs.content.kxp.example"]}})");
  // An https environment never takes the plain "hosts" lists, and a list
  // holding a host outside the configured domains is refused as a whole.
  EXPECT_TRUE(CSEnvironment::downloadHostsFromAnswer(data, true).isNil());
  EXPECT_EQ(CSEnvironment::uploadHostsFromAnswer(data, true),
            json(R"({"upload":["https://up.cs.content.kxp.example"]})"));
  const Value good = json(R"({"sslHosts":{"download":{"public":["cdn.content.kxp.example"],"private":["cs.content.kxp.example"]}}})");
  EXPECT_EQ(CSEnvironment::downloadHostsFromAnswer(good, true),
            json(R"({"public":["https://cdn.content.kxp.example"],"private":["https://cs.content.kxp.example"]})"));
  EXPECT_TRUE(CSEnvironment::downloadHostsFromAnswer(
                  json(R"({"sslHosts":{"download":{"public":["x.example/@cdn.content.kxp.example"],"private":[]}}})"), true)
                  .isNil());
  EXPECT_FALSE(CSEnvironment::isAllowedHostAddress("https://content.kxp.example.evil.test/"));
  EXPECT_TRUE(CSEnvironment::isAllowedHostAddress("https://cdn.content.kxp.example/"));
}

}  // namespace
