#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WFMKit/UIViewController+WFMKitHelper.h"
#include "WFMKit/WFMConfigBean.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMSkin.h"
#include "WFMTestEnvironment.h"
#include "plat/Application.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"

namespace fs = std::filesystem;

namespace {

class LightScreen : public plat::ViewController {
public:
    plat::StatusBarStyle preferredStatusBarStyle() const override { return plat::StatusBarStyle::LightContent; }
    unsigned supportedInterfaceOrientations() const override { return plat::InterfaceOrientationMask::All; }
    bool shouldAutorotate() const override { return false; }
};

// Records each call with the stack's depth at that moment.
class Recorder : public WFMBaseNavigationControllerDelegate {
public:
    void wfm_baseNavigationControllerWillPush(WFMBaseNavigationController& s, plat::ViewController&) override {
        log("willPush", s);
    }
    void wfm_baseNavigationControllerDidPush(WFMBaseNavigationController& s, plat::ViewController&) override {
        log("didPush", s);
    }
    void wfm_baseNavigationControllerWillPop(WFMBaseNavigationController& s) override { log("willPop", s); }
    void wfm_baseNavigationControllerDidPop(WFMBaseNavigationController& s) override { log("didPop", s); }
    void wfm_baseNavigationControllerWillPopToViewController(WFMBaseNavigationController& s,
                                                             const plat::ViewController*) override {
        log("willPopTo", s);
    }
    void wfm_baseNavigationControllerDidPopToViewController(WFMBaseNavigationController& s,
                                                            const plat::ViewController*) override {
        log("didPopTo", s);
    }
    void wfm_baseNavigationControllerWillPopToRootViewController(WFMBaseNavigationController& s) override {
        log("willPopToRoot", s);
    }
    void wfm_baseNavigationControllerDidPopToRootViewController(WFMBaseNavigationController& s) override {
        log("didPopToRoot", s);
    }
    std::vector<std::string> calls;

private:
    void log(const std::string& what, WFMBaseNavigationController& s) {
        calls.push_back(what + ":" + std::to_string(s.viewControllers().size()));
    }
};

class DidPopOnly : public WFMBaseNavigationControllerDelegate {
public:
    void wfm_baseNavigationControllerDidPop(WFMBaseNavigationController&) override { ++didPops; }
    int didPops = 0;
};

class WFMBaseNavigationControllerTests : public WFMTestEnvironment {
protected:
    plat::test::VirtualClockScope clock_;
};

TEST_F(WFMBaseNavigationControllerTests, DelegateHearsEveryPushAndPopAroundThePlatformStep) {
    auto stack = WFMBaseNavigationController::initWithRootViewController(std::make_shared<plat::ViewController>());
    auto recorder = std::make_shared<Recorder>();
    stack->setWfmBaseDelegate(recorder);
    auto second = std::make_shared<plat::ViewController>();
    stack->pushViewController(second, false);
    stack->pushViewController(std::make_shared<plat::ViewController>(), false);
    stack->pushViewController(std::make_shared<plat::ViewController>(), false);
    stack->popViewControllerAnimated(false);
    stack->popToViewController(second.get(), false);
    stack->popToRootViewControllerAnimated(false);
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"willPush:1", "didPush:2", "willPush:2", "didPush:3", "willPush:3", "didPush:4",
                                        "willPop:4", "didPop:3", "willPopTo:3", "didPopTo:2", "willPopToRoot:2",
                                        "didPopToRoot:1"}));
}

TEST_F(WFMBaseNavigationControllerTests, PushedScreensAreMarkedWithOrWithoutADelegate) {
    auto root = std::make_shared<LightScreen>();
    auto stack = WFMBaseNavigationController::initWithRootViewController(root);
    EXPECT_FALSE(wfm_enableStatusBarStyleFromSkin(*root));
    auto pushed = std::make_shared<LightScreen>();
    stack->pushViewController(pushed, false);
    EXPECT_TRUE(wfm_enableStatusBarStyleFromSkin(*pushed));

    const auto skinStyle = static_cast<plat::StatusBarStyle>(WFMSkin::statusBarStyle());
    EXPECT_EQ(stack->preferredStatusBarStyle(), skinStyle);
    EXPECT_EQ(wfm_preferredStatusBarStyle(*root), plat::StatusBarStyle::LightContent);

    auto onlyDid = std::make_shared<DidPopOnly>();
    stack->setWfmBaseDelegate(onlyDid);
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(onlyDid->didPops, 1);
    EXPECT_EQ(stack->preferredStatusBarStyle(), plat::StatusBarStyle::LightContent);  // the unmarked root's own
}

TEST_F(WFMBaseNavigationControllerTests, AMarkedScreenTakesTheSkinsStyleWhenPresentedOutsideAnyStack) {
    const auto skinStyle = static_cast<plat::StatusBarStyle>(WFMSkin::statusBarStyle());
    const auto plainStyle = plat::ViewController().preferredStatusBarStyle();
    ASSERT_NE(skinStyle, plainStyle) << "the test skin must differ from a plain screen's style";
    auto window = std::make_shared<plat::Window>();
    auto root = std::make_shared<plat::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(plat::Application::shared().statusBarStyle(), plainStyle);

    // A plain screen (no web page, no base navigation screen) marked for the skin, presented modally.
    auto marked = std::make_shared<plat::ViewController>();
    wfm_setEnableStatusBarStyleFromSkin(*marked, true);
    root->presentViewController(marked, false, nullptr);
    plat::test::runPending();
    EXPECT_EQ(plat::Application::shared().statusBarStyle(), skinStyle);

    // Back to the presenter's own once it is dismissed.
    marked->dismissViewControllerAnimated(false, nullptr);
    plat::test::runPending();
    EXPECT_EQ(plat::Application::shared().statusBarStyle(), plainStyle);

    // An unmarked presented screen keeps its own preference.
    auto unmarked = std::make_shared<LightScreen>();
    root->presentViewController(unmarked, false, nullptr);
    plat::test::runPending();
    EXPECT_EQ(plat::Application::shared().statusBarStyle(), plat::StatusBarStyle::LightContent);
    unmarked->dismissViewControllerAnimated(false, nullptr);
    plat::test::runPending();
}

TEST_F(WFMBaseNavigationControllerTests, TheTopScreenDecidesRotationAndAnEmptyStackAnswersDefaults) {
    auto empty = std::make_shared<WFMBaseNavigationController>();
    const plat::ViewController plain;
    EXPECT_EQ(empty->shouldAutorotate(), plain.shouldAutorotate());
    EXPECT_EQ(empty->supportedInterfaceOrientations(), plain.supportedInterfaceOrientations());
    EXPECT_EQ(empty->preferredStatusBarStyle(), plain.preferredStatusBarStyle());

    auto stack = WFMBaseNavigationController::initWithRootViewController(std::make_shared<LightScreen>());
    EXPECT_FALSE(stack->shouldAutorotate());
    EXPECT_EQ(stack->supportedInterfaceOrientations(), plat::InterfaceOrientationMask::All);
}

TEST_F(WFMBaseNavigationControllerTests, PageConfigurationComesFromThePageUriWithoutItsParameters) {
    const fs::path bundle = fs::path(homePath()) / "pages_bundle";
    fs::create_directories(bundle / "weft_mill/en/pages");
    std::ofstream(bundle / "weft_mill/en/pages/pages.json")
        << R"({"cmp://com.qj.test.main/home": {"properties": {"title": "Home page"}}})";
    plat::Bundle::setMainBundlePath(bundle.string());
    restart();

    plat::ViewController screen;
    EXPECT_EQ(wfm_getConfigBean(screen), nullptr);
    wfm_setPageUrl(screen, "not a page uri");
    EXPECT_EQ(wfm_getConfigBean(screen), nullptr);
    wfm_setPageUrl(screen, "cmp://com.qj.test.main/home?tab=2");
    const auto bean = wfm_getConfigBean(screen);
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->getPropertyWithKey("title")->toString(), "Home page");
}

}  // namespace
