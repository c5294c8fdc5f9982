#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/WFMConfigAnnounceBeanManager.h"
#include "WFMKit/WFMConfigManager.h"
#include "WFMKit/WFMWebAddressMatch.h"
#include "WFMTestEnvironment.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

using Opt = std::optional<std::string>;

class WFMAnnounceTest : public WFMTestEnvironment {
protected:
    WFMAnnounceTest() : WFMTestEnvironment(std::string(APP_TEST_DATA_DIR) + "/config_bundle") {}
    static std::shared_ptr<WFMConfigManager> config() { return WFMConfigManager::sharedManager(); }
    static std::string downloads() { return plat::Sandbox::documentsDirectory() + "/weft_mill/h5_app"; }
};

TEST_F(WFMAnnounceTest, HostsResolveFromServiceProperties) {
    auto announce = config()->announceConfigBean();
    EXPECT_EQ(announce->getOnlineH5ConfigBeanWithConfigId("com.qj.test.webapp")->host(),
              Opt("https://app.example.com"));
    EXPECT_EQ(announce->getOnlineH5ConfigBeanWithConfigId("com.qj.test.docs")->host(),
              Opt("https://docs.example.com:8443/guide"));
    // No service entry for the component: no host.
    EXPECT_EQ(announce->getOnlineH5ConfigBeanWithConfigId("com.qj.test.noservice")->host(), std::nullopt);
    // The text around a placeholder is not kept.
    EXPECT_EQ(announce->getOnlineH5ConfigBeanWithConfigId("com.qj.test.wrapped")->host(),
              Opt("https://p.example.com/base"));
    // Two placeholders read as one key, every "${" and "}" removed.
    EXPECT_EQ(announce->getOnlineH5ConfigBeanWithConfigId("com.qj.test.twice")->host(), Opt("https://two.example.com"));

    EXPECT_EQ(announce->getNativeConfigBeanWithConfigId("com.qj.test.main")->componentEntryClass(),
              Opt("WFMTestMainComponent"));
    EXPECT_EQ(announce->getNativeConfigBeanWithConfigId("com.qj.test.webapp"), nullptr);
    EXPECT_EQ(announce->getNativeConfigBeanWithConfigId(" "), nullptr);
    // All beans: an id in several lists ends with the bean of the last list.
    EXPECT_EQ(config()->getAnnouncesConfigBeanWithConfigId("com.qj.test.docs")->host(), Opt("local://docs"));
    EXPECT_EQ(announce->getAllConfigBean()->size(), 8u);
}

TEST_F(WFMAnnounceTest, HostOfAComponent) {
    EXPECT_EQ(config()->getHostWithComponentId("com.qj.test.webapp"), Opt("https://app.example.com"));
    EXPECT_EQ(config()->getHostWithComponentId("com.qj.test.offline"), Opt("local://offline"));
    EXPECT_EQ(config()->getHostWithComponentId("com.qj.test.docs"), Opt("https://docs.example.com:8443/guide"));
    EXPECT_EQ(config()->getHostWithComponentId("com.qj.test.noservice"), std::nullopt);
    EXPECT_EQ(config()->getHostWithComponentId("com.qj.test.main"), std::nullopt);
    EXPECT_EQ(config()->getHostWithComponentId(""), std::nullopt);
}

struct AddressCase {
    const char* address;
    Opt componentId;
};

class WFMAnnouncedAddress : public WFMAnnounceTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(WFMAnnouncedAddress, BelongsToTheApplicationByParsedAddress) {
    EXPECT_EQ(config()->getComponentIdWithHost(GetParam().address), GetParam().componentId) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WFMAnnouncedAddress,
    ::testing::Values(AddressCase{"https://app.example.com", "com.qj.test.webapp"},
                      AddressCase{"https://app.example.com/", "com.qj.test.webapp"},
                      AddressCase{"https://app.example.com/index.html?x=1#top", "com.qj.test.webapp"},
                      AddressCase{"HTTPS://APP.Example.com/a", "com.qj.test.webapp"},
                      AddressCase{"https://app.example.com:443/a", "com.qj.test.webapp"},
                      AddressCase{"https://app.example.com.evil.test/", std::nullopt},
                      AddressCase{"https://app.example.com.evil.test/index.html", std::nullopt},
                      AddressCase{"https://app.example.comx/", std::nullopt},
                      AddressCase{"https://evil.test/https://app.example.com/", std::nullopt},
                      AddressCase{"http://app.example.com/", std::nullopt},
                      AddressCase{"https://app.example.com:444/", std::nullopt},
                      AddressCase{"https://user@app.example.com.evil.test/", std::nullopt},
                      AddressCase{"https://docs.example.com:8443/guide", "com.qj.test.docs"},
                      AddressCase{"https://docs.example.com:8443/guide/start.html", "com.qj.test.docs"},
                      AddressCase{"https://docs.example.com:8443/guidebook", std::nullopt},
                      AddressCase{"https://docs.example.com:8443/guide/../admin", std::nullopt},
                      AddressCase{"https://docs.example.com/guide/x", std::nullopt},
                      AddressCase{"local://offline/index.html", "com.qj.test.offline"},
                      AddressCase{"local://offlinex/index.html", std::nullopt}, AddressCase{"", std::nullopt},
                      AddressCase{"not a url", std::nullopt}));

TEST_F(WFMAnnounceTest, FilesOfLocalApplicationsInTheDownloadFolder) {
    const std::string folder = downloads();
    fs::create_directories(folder + "/com.qj.test.offline");
    fs::create_directories(folder + "/com.qj.test.unknown");
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/com.qj.test.offline/index.html"), Opt("com.qj.test.offline"));
    EXPECT_EQ(config()->getComponentIdWithHost("file://" + folder + "/com.qj.test.offline/a/b.html"),
              Opt("com.qj.test.offline"));
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/com.qj.test.unknown/index.html"), std::nullopt);
    EXPECT_EQ(config()->getComponentIdWithHost(folder), std::nullopt);
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/"), std::nullopt);
    // Look-alike folders and escapes through ".." are not the download folder.
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "x/com.qj.test.offline/index.html"), std::nullopt);
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/../h5_app_copy/com.qj.test.offline/i.html"), std::nullopt);
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/com.qj.test.unknown/../../../secret"), std::nullopt);
    // A link inside the folder that points elsewhere does not count.
    fs::create_directories(plat::Sandbox::documentsDirectory() + "/elsewhere");
    fs::create_directory_symlink(plat::Sandbox::documentsDirectory() + "/elsewhere", folder + "/link");
    EXPECT_EQ(config()->getComponentIdWithHost(folder + "/link/x.html"), std::nullopt);
}

TEST_F(WFMAnnounceTest, FilesOfLocalApplicationsShippedInTheBundle) {
    const auto shipped = wfm_h5AppEmbeddedBundle();
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(config()->getComponentIdWithHost(shipped->bundlePath() + "/com.qj.test.offline/index.html"),
              Opt("com.qj.test.offline"));
    EXPECT_EQ(config()->getComponentIdWithHost(shipped->bundlePath() + "/com.qj.test.main/index.html"), std::nullopt);
}

TEST(WFMWebAddressMatch, BoundaryRules) {
    EXPECT_TRUE(WFMWebAddressMatch::addressIsUnder("https://h.example/a/b", "https://h.example/a"));
    EXPECT_TRUE(WFMWebAddressMatch::addressIsUnder("https://h.example/a/b", "https://h.example/a/"));
    EXPECT_TRUE(WFMWebAddressMatch::addressIsUnder("https://h.example/a", "https://h.example/a"));
    EXPECT_FALSE(WFMWebAddressMatch::addressIsUnder("https://h.example/ab", "https://h.example/a"));
    EXPECT_FALSE(WFMWebAddressMatch::addressIsUnder("https://h.example/a", "https://h.example/a/"));
    EXPECT_FALSE(WFMWebAddressMatch::addressIsUnder("https://h.example/a", ""));
    EXPECT_FALSE(WFMWebAddressMatch::addressIsUnder("/tmp/a", "https://h.example/"));
    EXPECT_TRUE(WFMWebAddressMatch::addressIsUnder("/tmp/a/b", "file:///tmp/a"));
    EXPECT_FALSE(WFMWebAddressMatch::addressIsUnder("/tmp/ab", "/tmp/a"));
    EXPECT_EQ(WFMWebAddressMatch::pathBelow("/tmp/a/./b/../c", "/tmp/a"), Opt("c"));
    EXPECT_EQ(WFMWebAddressMatch::pathBelow("/tmp/a", "/tmp/a"), Opt(""));
    EXPECT_EQ(WFMWebAddressMatch::pathBelow("/tmp", "/tmp/a"), std::nullopt);
}

}  // namespace
