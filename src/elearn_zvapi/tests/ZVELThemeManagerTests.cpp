// Theme manager and themed views over a skin bundle written by python3.

#include <gtest/gtest.h>

#include "elearn_zvapi/ZVELThemeManager.h"
#include "elearn_zvapi/ZVELThemedViews.h"
#include "plat/AlertController.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"
#include "plat/PropertyList.h"
#include "plat/Renderer.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace {

class CompTheme : public ZVELThemeManager {
public:
    std::optional<std::string> getComponentId() const override { return std::string("comp"); }
    std::string getDefaultSkinBundlePath() const override {
        return plat::Bundle::mainBundle()->bundlePath() + "/compSkin.bundle";
    }
};

bool sameColor(const plat::Color& a, const plat::Color& b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 0.01; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

class ZVELThemeManagerTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        main_ = homePath() + "/App.app";
        ASSERT_TRUE(plat::FileManager::createDirectory(main_));
        plat::Bundle::setMainBundlePath(main_);
        ZVELThemeManager::resetForTesting();
        auto made = plat::test::runProgram({"python3", APP_TEST_DATA_DIR "/make_skin.py", main_ + "/compSkin.bundle"});
        ASSERT_TRUE(made.succeeded()) << made.output;
        manager_ = std::make_shared<CompTheme>();
        manager_->initManager();
    }
    void TearDown() override {
        ZVELThemeManager::resetForTesting();
        plat::Bundle::setMainBundlePath("");
    }
    std::string main_;
    std::shared_ptr<CompTheme> manager_;
};

}  // namespace

TEST_F(ZVELThemeManagerTests, ColourEntriesAndHexValues) {
    struct Case {
        std::string entry;
        std::optional<plat::Color> color;
    };
    const std::vector<Case> cases = {
        {"FF0000,0.5", plat::Color(1, 0, 0, 0.5)},
        {"FF6600,1", plat::Color(1, 0.4, 0, 1)},
        {"#FF0000,1", plat::Color(0, 0, 0, 1)},
        {" 0xFF6600,0.5", plat::Color(1, 0.4, 0, 0.5)},
        {"FF6600", std::nullopt},
        {"FF,0,1", std::nullopt},
    };
    for (const auto& c : cases) {
        auto color = ZVELThemeManager::colorFromEntry(c.entry);
        ASSERT_EQ(color.has_value(), c.color.has_value()) << c.entry;
        if (color) {
            EXPECT_TRUE(sameColor(*color, *c.color)) << c.entry;
        }
    }
    EXPECT_TRUE(sameColor(ZVELFromHexValue(0x00FF0000u), plat::Color(1, 0, 0, 1)));
    EXPECT_TRUE(sameColor(ZVELFromHexValue(0x8000FF00u), plat::Color(0, 1, 0, 128 / 255.0)));
    EXPECT_TRUE(sameColor(ZVELFromHexValue(0x0000FFu, 0.25), plat::Color(0, 0, 1, 0.25)));
}

TEST_F(ZVELThemeManagerTests, ThemeInformationAndImageLookup) {
    EXPECT_EQ(manager_->currentTheme(), "A");
    EXPECT_EQ(manager_->themelist(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(manager_->getModuleThemeNofityName(), "comp_ZVElThemeManagerNofity");
    EXPECT_TRUE(manager_->getThemeImageWithName(std::string("bg.png")));
    auto icon = manager_->getThemeImageWithName(std::string("icon"));  // only icon@2x.png exists
    ASSERT_TRUE(icon);
    EXPECT_TRUE(manager_->getThemeImageWithName(std::string("mark.png")));  // found as mark.png.png
    EXPECT_FALSE(manager_->getThemeImageWithName(std::string("missing")));
    EXPECT_FALSE(manager_->getThemeImageWithName(std::nullopt));
    EXPECT_FALSE(manager_->getThemeColorWithScheme(std::string("NOPE")));
}

TEST_F(ZVELThemeManagerTests, ViewsShowThemeAThenBInPlace) {
    auto label = std::make_shared<plat::Label>(plat::Rect{0, 0, 120, 30});
    label->setText("Themed");
    auto button = std::make_shared<plat::Button>(plat::Rect{0, 40, 40, 20});
    auto imageView = std::make_shared<plat::ImageView>(plat::Rect{0, 70, 20, 20});
    auto container = std::make_shared<plat::View>(plat::Rect{0, 0, 120, 100});
    for (auto view : std::vector<std::shared_ptr<plat::View>>{label, button, imageView}) container->addSubview(view);

    // Without a manager nothing happens and nothing is remembered.
    initBackgroundColor(*container, std::string("BG"));
    EXPECT_FALSE(themeKey(*container, "backgroundColorName"));
    for (auto view : std::vector<std::shared_ptr<plat::View>>{container, label, button, imageView}) {
        setThemeManager(*view, manager_);
    }
    initBackgroundColor(*container, std::string("BG"));
    initTextColor(*label, std::string("COLOR1"));
    initTextColor(*label, std::string("COLOR1"));  // registers once
    initTextColor(*label, std::nullopt);           // keeps the key
    initNormalBackgroundImage(*button, std::string("bg"));
    auto white =
        setImageThemeTintColor(*manager_->getThemeImageWithName(std::string("icon")), plat::Color(1, 1, 1, 1), 1);
    initImageTintColor(*imageView, white, std::string("TINT"));

    EXPECT_TRUE(sameColor(label->textColor(), plat::Color(1, 0, 0, 1)));
    auto backgroundA = button->backgroundImageForState(0);
    ASSERT_TRUE(backgroundA);
    ASSERT_TRUE(imageView->image());
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*container, std::string(APP_BINARY_DIR "/theme_A.png")));

    // A view destroyed while registered receives nothing later.
    {
        auto gone = std::make_shared<plat::Label>(plat::Rect{0, 0, 10, 10});
        setThemeManager(*gone, manager_);
        initTextColor(*gone, std::string("COLOR1"));
    }

    manager_->notifyThemeWillChange("B");
    EXPECT_TRUE(sameColor(label->textColor(), plat::Color(0, 0, 1, 1)));
    auto backgroundB = button->backgroundImageForState(0);
    ASSERT_TRUE(backgroundB);
    EXPECT_NE(backgroundA.get(), backgroundB.get());
    EXPECT_EQ(themeKey(*label, "textColorName"), "COLOR1");
    ASSERT_TRUE(plat::Renderer::renderViewToPNG(*container, std::string(APP_BINARY_DIR "/theme_B.png")));

    auto info = plat::PropertyList::read(*plat::FileManager::readFile(manager_->getThemeInfoPath()));
    EXPECT_EQ(info->asDictionary().get("currentTheme"), plat::Value("B"));
}

TEST_F(ZVELThemeManagerTests, OtherViewKindsFollowTheTheme) {
    auto field = std::make_shared<plat::TextField>(plat::Rect{0, 0, 100, 30});
    auto button = std::make_shared<plat::Button>(plat::Rect{0, 0, 40, 20});
    auto images = std::make_shared<plat::ImageView>(plat::Rect{0, 0, 20, 20});
    for (auto view : std::vector<std::shared_ptr<plat::View>>{field, button, images}) setThemeManager(*view, manager_);
    initPlaceholderColor(*field, std::string("COLOR1"));
    initNormalStretchableBkImage(*button, std::string("bg"));
    initAnimationImages(*images, plat::Array{"bg", "missing", "icon"});
    initAnimationImages(*images, plat::Array{});  // ignored
    ASSERT_TRUE(field->placeholderColor());
    EXPECT_TRUE(sameColor(*field->placeholderColor(), plat::Color(1, 0, 0, 1)));
    ASSERT_TRUE(button->backgroundImageForState(0));
    EXPECT_EQ(images->animationImages().size(), 2u);
    images->startAnimating();
    manager_->notifyThemeWillChange("B");
    EXPECT_TRUE(sameColor(*field->placeholderColor(), plat::Color(0, 0, 1, 1)));
    EXPECT_EQ(images->animationImages().size(), 2u);
    EXPECT_TRUE(images->isAnimating());
}

TEST_F(ZVELThemeManagerTests, SecondCustomSkinPackageShowsTheAlertPerOffer) {
    auto window = std::make_shared<plat::Window>();
    auto root = std::make_shared<plat::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    plat::AlertController::clearHistory();
    for (const std::string id : {"brand", "other"}) {
        std::string package = main_ + "/" + id + "_skin.bundle";
        ASSERT_TRUE(plat::FileManager::createDirectory(package + "/" + id + "_skin.bundle"));
    }
    ASSERT_TRUE(plat::FileManager::createDirectory(main_ + "/nope_skin.bundle"));
    ZVELThemeManager::setCustomeSkinBundleParentPathWithCustomeId("nope");  // no inner entry: ignored
    ZVELThemeManager::setCustomeSkinBundleParentPathWithCustomeId("brand");
    ZVELThemeManager::setCustomeSkinBundleParentPath(main_ + "/BRAND_skin.bundle");  // equal ignoring case
    plat::test::runPending();
    EXPECT_TRUE(plat::AlertController::history().empty());
    ZVELThemeManager::setCustomeSkinBundleParentPathWithCustomeId("other");
    plat::test::runPending();
    ASSERT_EQ(plat::AlertController::history().size(), 1u);
    EXPECT_EQ(plat::AlertController::history()[0].title, "错误");
    EXPECT_EQ(plat::AlertController::history()[0].message, "重复上传了皮肤包资源，皮肤包资源只允许有上传一个");
    EXPECT_EQ(*ZVELThemeManager::customeSkinBundleParentPath(), main_ + "/brand_skin.bundle");
    // A component whose skin is not in the package uses its own bundle.
    auto own = std::make_shared<CompTheme>();
    EXPECT_EQ(own->getSkinBundlePath(), main_ + "/compSkin.bundle");
}
