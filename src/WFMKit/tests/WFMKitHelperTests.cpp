#include <gtest/gtest.h>

#include "WFMKit/NSBundle+WFMKitHelper.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/UIImage+WFMKitHelper.h"
#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMKitHelper.h"
#include "WFMTestEnvironment.h"
#include "plat/FileManager.h"
#include "plat/Image.h"
#include "plat/Sandbox.h"

namespace {

class WFMKitHelperTest : public WFMTestEnvironment {};

TEST_F(WFMKitHelperTest, DataDirectoryIsRelativeToDocuments) {
    EXPECT_EQ(WFMKitHelper::getDataDirectoryWithComponentID(std::nullopt), "weft_mill/data/public");
    EXPECT_EQ(WFMKitHelper::getDataDirectoryWithComponentID("com.qj.a.b"), "weft_mill/data/com.qj.a.b");
}

TEST_F(WFMKitHelperTest, LanguageCodeOfTheSystem) {
    const struct {
        const char* preferred;
        const char* code;
    } cases[] = {{"zh-Hant-TW", "zh-CN"}, {"zh", "zh-CN"}, {"en-GB", "en"}, {"fr", "en"},
                 {"id-ID", "id"},         {"th", "th"},    {"ZH-cn", "en"}};
    for (const auto& c : cases) {
        plat::Bundle::setPreferredLanguages({c.preferred});
        EXPECT_EQ(WFMKitHelper::getLocalConfig(), c.code) << c.preferred;
    }
}

TEST_F(WFMKitHelperTest, ConfigurationImagesPreferTheLanguageFolder) {
    auto logo = wfm_imageNamed("logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->pixelWidth(), 12);
    auto top = wfm_imageNamed("only_top.png");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->pixelWidth(), 14);
    EXPECT_EQ(wfm_imageNamed("missing.png"), nullptr);
    EXPECT_EQ(wfm_imageNamed(""), nullptr);
}

TEST_F(WFMKitHelperTest, WebApplicationFolders) {
    auto download = wfm_h5AppDownloadBundle();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->bundlePath(), plat::Sandbox::documentsDirectory() + "/weft_mill/h5_app");
    EXPECT_TRUE(plat::FileManager::isDirectory(download->bundlePath()));
    EXPECT_EQ(wfm_h5AppDownloadBundle(), download);
    EXPECT_EQ(wfm_h5AppEmbeddedBundle(), nullptr);  // this fixture ships none
}

class Screen : public plat::Object {};

TEST(WFMScreenAttributes, PageUrlAndResultCallback) {
    auto screen = std::make_shared<Screen>();
    EXPECT_EQ(wfm_pageUrl(*screen), std::nullopt);
    EXPECT_FALSE(wfm_goPageCallBack(*screen));
    wfm_setPageUrl(*screen, "cmp://a.b/page?x=1");
    EXPECT_EQ(wfm_pageUrl(*screen), "cmp://a.b/page?x=1");
    plat::Value received;
    wfm_setGoPageCallBack(*screen, [&](const plat::Value& result) { received = result; });
    wfm_goPageCallBack (*screen)(plat::Value("done"));
    EXPECT_EQ(received, plat::Value("done"));
    wfm_setPageUrl(*screen, std::nullopt);
    wfm_setGoPageCallBack(*screen, nullptr);
    EXPECT_EQ(wfm_pageUrl(*screen), std::nullopt);
    EXPECT_FALSE(wfm_goPageCallBack(*screen));
}

}  // namespace
