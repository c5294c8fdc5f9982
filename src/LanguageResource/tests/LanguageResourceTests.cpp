// Placeholder formatting and the agent service's bases.

#include <gtest/gtest.h>

#include "LanguageResource/LRDefaultContentFormatter.h"
#include "LanguageResource/LREnvironment.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/tests/LogCapture.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/Json.h"

namespace {

TEST(LRDefaultContentFormatter, FormattingTable) {
    const auto& formatter = LRDefaultContentFormatter::shared();
    const LRResources resources{{"12", "Hello"}, {"13", "World"}};
    struct Case {
        std::optional<std::string> text;
        std::optional<LRResources> resources;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, resources, std::nullopt},
        {"$12$", std::nullopt, "$12$"},
        {"$12$, $13$!", resources, "Hello, World!"},
        {"$12$ and $12$", resources, "Hello and Hello"},
        {"$12$ $14$", resources, "Hello $14$"},
        {"$$12$ $1a$ 12$ $", resources, "$Hello $1a$ 12$ $"},
        {"no placeholders", resources, "no placeholders"},
        {"$12$", LRResources{{"12", "$13$"}}, "$13$"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatter.formatContent(c.text, c.resources), c.expected) << c.text.value_or("nil");

    EXPECT_EQ(formatter.resourceIDsFromContent("$12$ and $12$, $7$"), (std::vector<std::string>{"12", "12", "7"}));
    EXPECT_TRUE(formatter.resourceIDsFromContent("$ $x$").empty());
    const auto matches = LRDefaultContentFormatter::resultsFromContent("a$3$b");
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].position, 1u);
    EXPECT_EQ(matches[0].length, 3u);
}

class LREnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
        MUPLog::resetForTesting();
        MUPLog::load();
    }
    void TearDown() override {
        plat::Bundle::setMainBundlePath("");
        MUPLog::resetForTesting();
    }
};

TEST_F(LREnvironmentTest, BasesPerEnvironment) {
    auto text = plat::FileManager::readTextFile(std::string(APP_SOURCE_DIR) +
                                                "/bundle/LanguageResource.bundle/lr_settings.json");
    ASSERT_TRUE(text.ok());
    auto settings = plat::Json::parse(*text);
    ASSERT_TRUE(settings);
    const plat::Dictionary& agent = settings->asDictionary().get("agent").asDictionary();
    EXPECT_EQ(agent.size(), 7u);
    for (const auto& [environment, base] : agent) {
        EXPECT_TRUE(base.asString().starts_with("https://")) << environment;
        EXPECT_EQ(LREnvironment::agentHost(std::stoll(environment)), base.asString() + "/v0.2/api");
    }

    LogCapture capture;
    EXPECT_EQ(LREnvironment::agentHost(7), agent.get("8").asString() + "/v0.2/api");
    EXPECT_EQ(capture.messages(MUPLogFlagWarning), (std::vector<std::string>{"[lr.qj] 无此环境配置, 7"}));
    EXPECT_EQ(LREnvironment::agentHost(7), agent.get("8").asString() + "/v0.2/api");
    EXPECT_EQ(capture.messages(MUPLogFlagWarning).size(), 2u) << "one warning per call";

    EXPECT_EQ(LREnvironment::agentServiceHost(1), "preproduction_content_dev_avatar");
    EXPECT_EQ(LREnvironment::agentServiceHost(9), "product_content_im_agent_avata");
    EXPECT_EQ(LREnvironment::agentServiceHost(16), "im_agent");
    EXPECT_EQ(LREnvironment::agentServiceHost(3), "product_content_im_agent_avata");
    EXPECT_EQ(capture.messages(MUPLogFlagWarning).size(), 3u);
}

}  // namespace
