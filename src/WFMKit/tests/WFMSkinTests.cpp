#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "WFMKit/NSBundle+WFMPrivate.h"
#include "WFMKit/UIColor+WFMKitHelper.h"
#include "WFMKit/UIFont+WFMKitHelper.h"
#include "WFMKit/WFMConfigPropertyAccess.h"
#include "WFMKit/WFMImage.h"
#include "WFMKit/WFMSkin.h"
#include "WFMKit/WFMSkinCache.h"
#include "WFMKit/WFMWebComponentImage.h"
#include "WFMTestEnvironment.h"
#include "plat/FileManager.h"
#include "plat/Image.h"
#include "plat/PropertyList.h"
#include "plat/Sandbox.h"

namespace {

constexpr const char* kComponent = "com.qj.test.main";

// Copies a fixture image of a given pixel width (the fixture PNGs differ by width).
void copyImage(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(std::filesystem::path(to).parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

void writePlist(const std::string& path, const plat::Dictionary& table) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto xml = plat::PropertyList::writeXML(plat::Value(table));
    ASSERT_TRUE(xml.ok());
    ASSERT_TRUE(plat::FileManager::writeFile(path, xml.value()).ok());
}

int widthOf(const std::shared_ptr<plat::Image>& image) { return image ? image->pixelWidth() : -1; }

class Observer : public WFMSkinChangeHandleDelegate {
public:
    void skinWillChanged(const std::string& style) override { events.push_back("will:" + style); }
    void skinDidChanged(const std::string& style) override {
        events.push_back("did:" + style + ":" + WFMSkinManager::sharedManager()->getCurrentSkinStyle());
    }
    std::vector<std::string> events;
};

class WFMSkinTest : public WFMTestEnvironment {
protected:
    std::string documents() const { return plat::Sandbox::documentsDirectory(); }
    std::string fixture(const std::string& relative) const { return bundlePath() + "/" + relative; }

    // A dynamic style "night" under documents/skins: the component's bundle
    // (a blue title, its own icon) and the style's default bundle.
    void makeNightStyle() {
        const std::string night = documents() + "/skins/night";
        writePlist(night + "/com.qj.test.main_skin.bundle/color.plist", {{"title", "#0000FF"}});
        writePlist(night + "/com.qj.test.main_skin.bundle/font.plist", {{"body", 30}});
        copyImage(fixture("default_skin.bundle/back.png"), night + "/com.qj.test.main_skin.bundle/icon@2x.png");
        writePlist(night + "/default_skin.bundle/color.plist", {{"shared", "#222222"}});
    }
};

TEST_F(WFMSkinTest, DefaultStyleLooksUpComponentThenDefaultBundle) {
    EXPECT_EQ(WFMSkinManager::sharedManager()->getCurrentSkinStyle(), "default");
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(1, 0, 0, 1));
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent, "sub"), plat::Color(0, 1, 0, 1));
    EXPECT_EQ(WFMSkin::colorWithKey("shared", kComponent), wfm_colorWithHexString("#111111"));
    EXPECT_EQ(WFMSkin::colorWithKey("title"), plat::Color(0, 0, 0, 1));
    EXPECT_EQ(WFMSkin::colorWithKey("missing", kComponent), std::nullopt);
    EXPECT_EQ(WFMSkin::colorWithKey("title", ""), std::nullopt);  // blank id

    ASSERT_TRUE(WFMSkin::fontWithKey("body", kComponent));
    EXPECT_EQ(WFMSkin::fontWithKey("body", kComponent)->pointSize(), 17);
    EXPECT_EQ(WFMSkin::fontWithKey("body")->pointSize(), 14);

    // Images: component bundle (scale variant), default skin bundle, application bundle.
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("icon", kComponent)), 2);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("back", kComponent)), 5);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("appimage.png", kComponent)), 9);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("icon", kComponent, "sub")), 11);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("dup.png", kComponent)), 16);
    EXPECT_EQ(WFMSkin::imageNamed("nothing", kComponent), nullptr);
    EXPECT_EQ(WFMWebComponentImage::imageNamed("  "), nullptr);
    EXPECT_EQ(widthOf(WFMWebComponentImage::imageNamed("back")), 5);
}

TEST_F(WFMSkinTest, LookUpsThroughABundleUseItsComponent) {
    auto bundle = wfm_skinBundleWithComponentId(kComponent);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(WFMSkin::colorWithKey("title", bundle), plat::Color(1, 0, 0, 1));
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("plain", bundle)), 7);
    // A bundle without a component id answers nothing.
    auto anonymous = plat::Bundle::bundleWithPath(fixture("default_i18n.bundle"));
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(WFMSkin::colorWithKey("title", anonymous), std::nullopt);
}

TEST_F(WFMSkinTest, FontValues) {
    DebugLogLevel debug;
    auto shipped = wfm_defaultSkinBundleForDefaultSkin();
    {
        LogCapture log;
        EXPECT_EQ(wfm_fontWithKey("zero", shipped), std::nullopt);
        EXPECT_TRUE(log.records().empty());
    }
    {
        LogCapture log;
        EXPECT_EQ(wfm_fontWithKey("text", shipped), std::nullopt);
        EXPECT_EQ(log.debugs(),
                  std::vector<std::string>{"字体大小类型错误，期望类型【NSNumber】，实际类型【NSString】"});
    }
    EXPECT_EQ(wfm_fontWithKey("body", nullptr), std::nullopt);
    EXPECT_EQ(wfm_colorWithKey("bad", shipped), std::nullopt);
    EXPECT_EQ(wfm_colorWithKey("number", shipped), std::nullopt);
    EXPECT_EQ(wfm_colorWithKey("", shipped), std::nullopt);
}

TEST_F(WFMSkinTest, ImagePathsPreferTheScreenScale) {
    ASSERT_EQ(plat::Image::preferredScale(), 2);
    const auto tall = WFMSkin::imagePathWithName("tall", kComponent);
    ASSERT_TRUE(tall);
    EXPECT_TRUE(tall->ends_with("com.qj.test.main_skin.bundle/tall@3x.png")) << *tall;
    EXPECT_TRUE(WFMSkin::imagePathWithName("icon", kComponent)->ends_with("icon@2x.png"));
    EXPECT_TRUE(WFMSkin::imagePathWithName("plain.png", kComponent)->ends_with("plain.png"));
    EXPECT_EQ(WFMSkin::imagePathWithName("nothing", kComponent), std::nullopt);

    plat::Image::setPreferredScale(1);
    EXPECT_TRUE(WFMSkin::imagePathWithName("icon", kComponent)->ends_with("icon@3x.png"));
    plat::Image::setPreferredScale(2);
}

TEST_F(WFMSkinTest, ImageFileKeysAndScaledPaths) {
    EXPECT_EQ(WFMImage::keyForPath(fixture("default_skin.bundle/back.png")), "/default_skin.bundle/back.png");
    EXPECT_EQ(WFMImage::keyForPath(documents() + "/a/b.png"), "/a/b.png");
    EXPECT_EQ(WFMImage::keyForPath("/elsewhere/x.png").size(), 16u);
    EXPECT_EQ(WFMImage::fullPathForImagePath(fixture("com.qj.test.main_skin.bundle/icon")),
              fixture("com.qj.test.main_skin.bundle/icon@2x.png"));
    EXPECT_EQ(WFMImage::fullPathForImagePath(fixture("none.jpg")), fixture("none"));
    EXPECT_EQ(WFMImage::imageFileNamed(""), nullptr);
}

TEST_F(WFMSkinTest, SwitchingTellsObserversAndSurvivesARestart) {
    makeNightStyle();
    auto manager = WFMSkinManager::sharedManager();
    auto observer = std::make_shared<Observer>();
    manager->addHandler(observer);

    manager->applySkinWithStyle("default");
    manager->applySkinWithStyle("  ");
    EXPECT_TRUE(observer->events.empty());

    manager->applySkinWithStyle("night", "skins");
    EXPECT_EQ(observer->events, (std::vector<std::string>{"will:night", "did:night:night"}));
    EXPECT_EQ(WFMSkinCache::dynamicSkinRootDirectoryWithStyle("night"), "skins");

    // Dynamic bundle first, then the style's default bundle, then the shipped ones.
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(0, 0, 1, 1));
    EXPECT_EQ(WFMSkin::colorWithKey("shared", kComponent), wfm_colorWithHexString("#222222"));
    EXPECT_EQ(WFMSkin::fontWithKey("body", kComponent)->pointSize(), 30);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("icon", kComponent)), 5);
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("plain", kComponent)), 7);
    // The application bundle comes before the component's shipped bundle.
    EXPECT_EQ(widthOf(WFMSkin::imageNamed("dup.png", kComponent)), 15);
    EXPECT_TRUE(WFMSkin::imagePathWithName("icon", kComponent)->starts_with(documents()));

    restart();
    EXPECT_EQ(WFMSkinManager::sharedManager()->getCurrentSkinStyle(), "night");
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(0, 0, 1, 1));
}

TEST_F(WFMSkinTest, MissingDynamicBundleLogsPerLookUpAndShippedAnswers) {
    makeNightStyle();
    WFMSkinManager::sharedManager()->applySkinWithStyle("night", "skins");
    LogCapture log;
    EXPECT_EQ(WFMSkin::colorWithKey("title", "com.qj.test.other"), std::nullopt);
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"dynamic skin not exist. component:com.qj.test.other style:night"});
    // The shipped bundle of the component answers when the dynamic one lacks the key.
    WFMSkinManager::sharedManager()->applySkinWithStyle("bare", "skins");
    LogCapture second;
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(1, 0, 0, 1));
    const auto errors = second.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "dynamic skin not exist. component:com.qj.test.main style:bare");
}

TEST_F(WFMSkinTest, PathsThatLeaveTheDocumentsFolderAreRefused) {
    auto manager = WFMSkinManager::sharedManager();
    auto observer = std::make_shared<Observer>();
    manager->addHandler(observer);
    struct Case {
        const char* style;
        const char* root;
    } cases[] = {
        {"evil", "../../etc"}, {"evil", "/etc"}, {"evil", "skins/../../.."}, {"..", "skins"}, {"a/b", "skins"}};
    for (const auto& c : cases) {
        LogCapture log;
        manager->applySkinWithStyle(c.style, c.root);
        EXPECT_EQ(log.errors().size(), 1u) << c.style << " " << c.root;
        EXPECT_EQ(manager->getCurrentSkinStyle(), "default");
        EXPECT_EQ(WFMSkinCache::dynamicSkinRootDirectoryWithStyle(c.style), std::nullopt);
    }
    EXPECT_TRUE(observer->events.empty());

    // An absolute root inside the documents folder is taken.
    makeNightStyle();
    manager->applySkinWithStyle("night", documents() + "/skins");
    EXPECT_EQ(manager->getCurrentSkinStyle(), "night");
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(0, 0, 1, 1));

    // A root stored by other means is checked again at every look-up.
    WFMSkinCache::saveDynamicSkinRootDirectory("../../..", "night");
    LogCapture log;
    EXPECT_EQ(WFMSkin::colorWithKey("title", kComponent), plat::Color(1, 0, 0, 1));
    EXPECT_FALSE(log.errors().empty());
}

// Web pages switch skins from bridge calls while screens look up colours on
// other threads: the style, the factory and its skin map are locked.
TEST_F(WFMSkinTest, LookUpsWhileTheStyleSwitches) {
    makeNightStyle();
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&, i] {
            while (!stop.load()) {
                const auto color = WFMSkin::colorWithKey("title", kComponent);
                // Red in the shipped skin, blue in "night": never anything else.
                if (color == plat::Color(1, 0, 0, 1) || color == plat::Color(0, 0, 1, 1)) {
                    answered.fetch_add(1);
                }
                (void)WFMSkin::imageNamed("icon", i % 2 ? kComponent : "com.qj.test.other");
            }
        });
    }
    auto manager = WFMSkinManager::sharedManager();
    for (int round = 0; round < 20; ++round) {
        manager->applySkinWithStyle(round % 2 ? "default" : "night", "skins");
    }
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_GT(answered.load(), 0);
    EXPECT_EQ(manager->getCurrentSkinStyle(), "default");
}

TEST_F(WFMSkinTest, StatusBarStyleFromLuminance) {
    struct Case {
        const char* style;
        const char* color;
        std::int64_t expected;
    } cases[] = {{"white", "#FFFFFF", 1}, {"black", "#000000", 0}, {"grey60", "#999999", 0}, {"grey9a", "#9A9A9A", 1}};
    EXPECT_EQ(WFMSkin::statusBarStyle(), 1);  // the shipped default skin is white
    for (const auto& c : cases) {
        plat::Dictionary table{{"other", "#123456"}};
        table.set("status_bar_style", c.color);
        writePlist(documents() + "/" + c.style + "/default_skin.bundle/color.plist", table);
        WFMSkinManager::sharedManager()->applySkinWithStyle(c.style);
        EXPECT_EQ(WFMSkin::statusBarStyle(), c.expected) << c.style;
    }
    // A style whose default bundle lacks the colour falls back to the shipped
    // default skin, so "no colour" needs an application without one.
    const std::string bare = homePath() + "/bare_application";
    std::filesystem::create_directories(bare);
    plat::Bundle::setMainBundlePath(bare);
    WFMSkinManager::sharedManager()->applySkinWithStyle("default");
    wfm_resetBundlesForTesting();
    EXPECT_EQ(WFMSkin::statusBarStyle(), 0);
}

TEST_F(WFMSkinTest, ConfigurationValuesNameSkinImagesAndColours) {
    // Configuration images come from the main component's skin.
    EXPECT_EQ(widthOf(WFMConfigPropertyAccess::accessWithObject("back")->toImage()), 5);
    auto fallback = plat::Image::imageWithContentsOfFile(fixture("appimage.png"));
    EXPECT_EQ(WFMConfigPropertyAccess::accessWithObject(5)->toImage(fallback), fallback);
    EXPECT_EQ(WFMConfigPropertyAccess::accessWithObject("nothing")->toImage(fallback), nullptr);
}

}  // namespace
