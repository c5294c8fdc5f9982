#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "plat/Button.h"
#include "plat/InterfaceIdiom.h"
#include "plat/ProgressHUD.h"
#include "plat/TestDriver.h"

namespace plat::uitest {
namespace {

using HUDTest = UiTest;

TEST_F(HUDTest, ShowFadesInAndHideFadesOutOnTheClock) {
    auto window = showInWindow(std::make_shared<ViewController>());
    auto hud = ProgressHUD::showHUDAddedTo(*window, true);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->frame(), window->bounds());
    EXPECT_EQ(hud->mode(), ProgressHUDMode::Indeterminate);
    hud->setLabelText("Loading");
    hud->setDetailsLabelText("A details text long enough to wrap over more than one line of the panel");
    test::advance(ProgressHUD::kFadeDuration);
    EXPECT_EQ(hud->alpha(), 1);

    TestDriver driver(window);
    driver.settle();
    ASSERT_TRUE(driver.findByText("Loading"));
    ASSERT_TRUE(driver.findByText("A details text", false));
    // The panel is centred and holds the spinner, the label and the details.
    const Rect panel = hud->panelFrame();
    EXPECT_NEAR(panel.midX(), window->bounds().midX(), 0.5);
    EXPECT_NEAR(panel.midY(), window->bounds().midY(), 0.5);
    EXPECT_GT(hud->detailsLabel().frame().size.height, hud->label().frame().size.height);
    hud->setYOffset(100);
    hud->layoutIfNeeded();
    EXPECT_NEAR(hud->panelFrame().midY(), window->bounds().midY() + 100, 0.5);

    hud->hide(true, 1.0);
    test::advance(0.9);
    EXPECT_TRUE(hud->isShowing());
    test::advance(0.2);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_TRUE(hud->superview());  // fading
    test::advance(ProgressHUD::kFadeDuration);
    EXPECT_FALSE(hud->superview());  // removed once hidden
    EXPECT_FALSE(driver.findByText("Loading"));
}

TEST_F(HUDTest, AShowDuringADelayedHideKeepsTheHUD) {
    auto window = showInWindow(std::make_shared<ViewController>());
    auto hud = ProgressHUD::initWithView(*window);
    window->addSubview(hud);
    int hidden = 0;
    hud->setCompletionBlock([&] { ++hidden; });
    hud->show(false);
    hud->hide(true, 0.5);
    test::advance(0.2);
    hud->show(true);
    test::advance(2);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hidden, 0);
    hud->hide(false);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(hud->superview());  // not asked to leave
}

TEST_F(HUDTest, AllHUDsOfAViewAndTouchesPassedThrough) {
    auto window = showInWindow(std::make_shared<ViewController>());
    auto root = window->rootViewController()->view();
    int taps = 0;
    auto button = std::make_shared<Button>(Rect{100, 300, 120, 44});
    button->setTitle("Below", ControlState::Normal);
    button->addAction([&](Control&) { ++taps; }, ControlEvents::TouchUpInside);
    root->addSubview(button);

    auto blocking = ProgressHUD::showHUDAddedTo(*root, false);
    TestDriver driver(window);
    driver.tap(*button);
    EXPECT_EQ(taps, 0);  // the HUD takes the touch
    blocking->setUserInteractionEnabled(false);
    driver.tap(*button);
    EXPECT_EQ(taps, 1);  // passed through

    ProgressHUD::showHUDAddedTo(*root, false);
    EXPECT_EQ(ProgressHUD::allHUDsForView(*root).size(), 2u);
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(*root, false), 2u);
    EXPECT_TRUE(ProgressHUD::allHUDsForView(*root).empty());
}

TEST_F(HUDTest, TextAndRingModes) {
    auto hud = std::make_shared<ProgressHUD>();
    hud->setFrame({0, 0, 320, 568});
    hud->setMode(ProgressHUDMode::Text);
    hud->setLabelText("Saved");
    hud->layoutIfNeeded();
    for (auto& sub : hud->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ActivityIndicatorView>(sub));
    hud->setMode(ProgressHUDMode::AnnularDeterminate);
    hud->setProgress(1.5);
    EXPECT_EQ(hud->progress(), 1);
    hud->setProgress(0.42);
    EXPECT_EQ(hud->progress(), 0.42);
}

TEST_F(HUDTest, KeyWindowRuleAndInterfaceIdiom) {
    EXPECT_FALSE(Application::shared().keyWindowOrFirstWindow());
    auto first = std::make_shared<Window>();
    first->setHidden(false);
    auto second = std::make_shared<Window>();
    second->setHidden(false);
    EXPECT_FALSE(Application::shared().keyWindow());
    EXPECT_EQ(Application::shared().keyWindowOrFirstWindow(), first);  // no key window: the first of the list
    second->makeKeyAndVisible();
    EXPECT_EQ(Application::shared().keyWindowOrFirstWindow(), second);

    EXPECT_EQ(userInterfaceIdiom(), UserInterfaceIdiom::Phone);
    setUserInterfaceIdiom(UserInterfaceIdiom::Pad);
    EXPECT_TRUE(isPadIdiom());
    setUserInterfaceIdiom(UserInterfaceIdiom::Unspecified);
    EXPECT_FALSE(isPadIdiom());  // no idiom counts as a phone
    setUserInterfaceIdiom(UserInterfaceIdiom::Phone);
}

}  // namespace
}  // namespace plat::uitest
