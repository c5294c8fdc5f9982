#include <gtest/gtest.h>

#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/Animation.h"
#include "plat/BarButtonItem.h"
#include "plat/Button.h"
#include "plat/NavigationItem.h"
#include "plat/TabBarItem.h"

#include <thread>
#include "plat/MainThread.h"
#include "plat/NavigationController.h"
#include "ui-kit/Navigation/MUINavigationHooks.h"
#include "ui-kit/Navigation/UIViewController+MUINavigation.h"
#include "ui-kit/tests/UiKitTestSupport.h"

namespace {

using uikit_test::UiKitTest;

std::vector<std::string>& events() {
    static std::vector<std::string> list;
    return list;
}

class Screen : public plat::ViewController {
public:
    explicit Screen(std::string name) : name_(std::move(name)) {}
    void viewDidAppear(bool) override { events().push_back("appear " + name_); }

private:
    std::string name_;
};

class ImagePicker : public plat::NavigationController {
public:
    using NavigationController::NavigationController;
    bool isImagePickerController() const override { return true; }
};

class OtherDelegate : public plat::NavigationControllerDelegate {};

class NavigationTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        mui_pendingNavigationCompletion() = {};
        root_ = std::make_shared<Screen>("root");
        nav_ = plat::NavigationController::initWithRootViewController(root_);
        window_ = showWindow(nav_);
        events().clear();
    }
    void settle() {
        plat::test::advance(1);
        plat::test::runPending();
    }
    std::shared_ptr<plat::GestureRecognizer> gesture() { return nav_->interactivePopGestureRecognizer(); }
    std::shared_ptr<plat::ViewController> gestureDelegateController() {
        auto delegate = std::dynamic_pointer_cast<MUIPopGestureDelegate>(gesture()->delegate());
        return delegate ? delegate->controller() : nullptr;
    }

    std::shared_ptr<Screen> root_;
    std::shared_ptr<plat::NavigationController> nav_;
    std::shared_ptr<plat::Window> window_;
};

TEST_F(NavigationTest, PushCompletionRunsOnceAfterTheScreenIsShown) {
    auto second = std::make_shared<Screen>("second");
    mui_pushViewController(*nav_, second, true, [] { events().push_back("completion"); });
    EXPECT_TRUE(events().empty());
    settle();
    EXPECT_EQ(events(), (std::vector<std::string>{"appear second", "completion"}));

    auto third = std::make_shared<Screen>("third");
    mui_pushViewController(*nav_, third, true, {});
    settle();
    EXPECT_EQ(events(), (std::vector<std::string>{"appear second", "completion", "appear third"}));

    // Popping back with a completion runs it when the target shows.
    int popped = 0;
    mui_popViewControllerAnimated(*nav_, true, [&] { ++popped; });
    settle();
    EXPECT_EQ(popped, 1);
    EXPECT_EQ(nav_->topViewController(), second);
}

TEST_F(NavigationTest, TwoNavigationControllersShareOneSlot) {
    auto otherRoot = std::make_shared<Screen>("other root");
    auto otherNav = plat::NavigationController::initWithRootViewController(otherRoot);
    auto otherWindow = std::make_shared<plat::Window>();
    otherWindow->setRootViewController(otherNav);
    otherWindow->makeKeyAndVisible();
    windows_.push_back(otherWindow);
    plat::test::runPending();

    // The second push shows first (no animation); the first, shown later, finds the slot taken.
    int first = 0, second = 0;
    mui_pushViewController(*nav_, std::make_shared<Screen>("a"), true, [&] { ++first; });
    mui_pushViewController(*otherNav, std::make_shared<Screen>("b"), false, [&] { ++second; });
    settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(NavigationTest, PopOnTheRootOrUnderAPresentedScreenDoesNothing) {
    int runs = 0;
    mui_popViewControllerAnimated(*nav_, true, [&] { ++runs; });
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), 1u);

    auto second = std::make_shared<Screen>("second");
    mui_pushViewController(*nav_, second, false, {});
    settle();
    second->presentViewController(std::make_shared<Screen>("sheet"), false);
    settle();
    ASSERT_TRUE(nav_->presentedViewController());
    ASSERT_EQ(nav_->viewControllers().size(), 2u);
    mui_popViewControllerAnimated(*nav_, true, [&] { ++runs; });
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
    EXPECT_EQ(runs, 0);
}

TEST_F(NavigationTest, SwipeBackIsOnAtTwoScreensAndOffAtTheRootAndWhenOptedOut) {
    auto second = std::make_shared<Screen>("second");
    nav_->pushViewController(second, true);  // the platform push goes through the hook as well
    EXPECT_FALSE(gesture()->isEnabled());    // off while the push runs
    EXPECT_EQ(nav_->delegate().get(), static_cast<plat::NavigationControllerDelegate*>(nav_.get()));
    settle();
    EXPECT_TRUE(gesture()->isEnabled());
    EXPECT_EQ(gestureDelegateController(), second);

    nav_->popViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(gesture()->isEnabled());

    auto optedOut = std::make_shared<Screen>("opted out");
    setMui_disableInteractivePopGestureRecognizer(*optedOut, true);
    mui_pushViewController(*nav_, optedOut, true, {});
    settle();
    EXPECT_FALSE(gesture()->isEnabled());
    EXPECT_FALSE(gesture()->delegate());

    // Deeper stacks: appearing screens leave the gesture as did-show set it and say so.
    std::vector<std::string> console;
    MUPSystemConsole::setHandler([&](const std::string& line) { console.push_back(line); });
    setMui_disableInteractivePopGestureRecognizer(*optedOut, false);
    EXPECT_TRUE(gesture()->isEnabled());
    mui_pushViewController(*nav_, std::make_shared<Screen>("third"), true, {});
    settle();
    MUPSystemConsole::setHandler({});
    EXPECT_TRUE(gesture()->isEnabled());
    EXPECT_NE(std::find(console.begin(), console.end(), "navigationcontroller's viewcontrollers count:3"),
              console.end());
}

TEST_F(NavigationTest, ImagePickerPushesLeaveGestureAndDelegateAlone) {
    auto picker = std::make_shared<ImagePicker>(std::make_shared<Screen>("albums"));
    auto window = showWindow(picker);
    auto other = std::make_shared<OtherDelegate>();
    picker->setDelegate(other);
    picker->interactivePopGestureRecognizer()->setEnabled(true);
    picker->pushViewController(std::make_shared<Screen>("photos"), true);
    EXPECT_TRUE(picker->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_EQ(picker->delegate(), other);
    settle();
    EXPECT_EQ(picker->delegate(), other);

    // A plain navigation controller takes its delegate back from another object at the next push.
    nav_->setDelegate(other);
    nav_->pushViewController(std::make_shared<Screen>("next"), true);
    EXPECT_EQ(nav_->delegate().get(), static_cast<plat::NavigationControllerDelegate*>(nav_.get()));
}

TEST_F(UiKitTest, PushWithoutANavigationControllerPresentsLikeAPush) {
    auto root = std::make_shared<Screen>("root");
    auto window = showWindow(root);
    auto shown = std::make_shared<Screen>("shown");
    int done = 0;
    mui_pushViewController(*root, shown, true, [&] { ++done; });
    auto transition = std::dynamic_pointer_cast<plat::Transition>(window->layer().animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->type(), "push");
    EXPECT_EQ(transition->subtype(), "fromRight");
    EXPECT_EQ(transition->duration(), 0.3);
    EXPECT_EQ(transition->timingFunction(), "easeInEaseOut");
    plat::test::advance(1);
    plat::test::runPending();
    auto wrapper = std::dynamic_pointer_cast<plat::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(wrapper);
    EXPECT_TRUE(wrapper->isNavigationBarHidden());
    EXPECT_EQ(wrapper->topViewController(), shown);
    EXPECT_EQ(done, 1);

    // The pop twin dismisses it like a pop to the left.
    mui_popViewControllerAnimated(*shown, true, [&] { ++done; });
    auto back = std::dynamic_pointer_cast<plat::Transition>(window->layer().animationForKey("transition"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->subtype(), "fromLeft");
    plat::test::advance(1);
    plat::test::runPending();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(done, 2);
}

TEST_F(UiKitTest, RescueDismissalTakesTheWholeChainAnimatingOnlyTheLast) {
    auto root = std::make_shared<Screen>("root");
    auto window = showWindow(root);
    auto first = std::make_shared<Screen>("first");
    auto second = std::make_shared<Screen>("second");
    auto third = std::make_shared<Screen>("third");
    root->presentViewController(first, false);
    plat::test::runPending();
    first->presentViewController(second, false);
    plat::test::runPending();
    second->presentViewController(third, false);
    plat::test::runPending();
    ASSERT_EQ(second->presentedViewController(), third);

    window->layer().removeAllAnimations();
    // Each dismissal's transition, in order: only the last (of `first` itself) is animated.
    mui_rescureDismissViewController(*first, true, false);
    EXPECT_TRUE(window->layer().animationKeys().empty());
    plat::test::advance(1);
    plat::test::runPending();
    EXPECT_FALSE(root->presentedViewController());

    root->presentViewController(first, false);
    plat::test::runPending();
    first->presentViewController(second, false);
    plat::test::runPending();
    second->presentViewController(third, false);
    plat::test::runPending();
    mui_rescureDismissViewControllerAnimatedEx(*first, true);
    auto transition = std::dynamic_pointer_cast<plat::Transition>(window->layer().animationForKey("transition"));
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->subtype(), "fromLeft");
    plat::test::advance(1);
    plat::test::runPending();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(first->presentedViewController());
    EXPECT_FALSE(second->presentedViewController());
}

TEST_F(NavigationTest, BarButtonImagesPopByDefaultAndTabBarItemsKeepTheirColours) {
    auto second = std::make_shared<Screen>("second");
    mui_pushViewController(*nav_, second, false, {});
    settle();
    auto icon = plat::Image::imageWithBitmap(std::make_shared<plat::Bitmap>(8, 8, true));
    mui_setLeftBarButtonItemWithImage(*second, icon, icon);
    auto item = second->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    auto button = std::dynamic_pointer_cast<plat::Button>(item->customView()->subviews().front());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), (plat::Rect{0, 0, 44, 44}));
    EXPECT_EQ(button->contentHorizontalAlignment(), plat::ContentHorizontalAlignment::Left);
    int right = 0;
    mui_setRightBarButtonItemWithImage(*second, icon, icon, [&] { ++right; });
    mui_addRightBarButtonItemWithImage(*second, icon, icon, [&] { ++right; });
    EXPECT_EQ(second->navigationItem().rightBarButtonItems().size(), 2u);
    std::dynamic_pointer_cast<plat::Button>(
        second->navigationItem().rightBarButtonItem()->customView()->subviews().front())
        ->sendActionsForControlEvents(plat::ControlEvents::TouchUpInside);
    EXPECT_EQ(right, 1);
    button->sendActionsForControlEvents(plat::ControlEvents::TouchUpInside);  // the default action pops
    settle();
    EXPECT_EQ(nav_->topViewController(), root_);

    mui_setTabBarItemTitle(*root_, "Home", icon, icon);
    EXPECT_FALSE(root_->tabBarItemIfCreated());  // only a controller that has an item gets a new one
    root_->tabBarItem();
    mui_setTabBarItemTitle(*root_, "Home", icon, icon);
    ASSERT_TRUE(root_->tabBarItemIfCreated());
    EXPECT_EQ(root_->tabBarItemIfCreated()->title(), "Home");
    EXPECT_EQ(root_->tabBarItemIfCreated()->image()->renderingMode(), plat::Image::RenderingMode::AlwaysOriginal);
    EXPECT_EQ(root_->tabBarItemIfCreated()->selectedImage()->renderingMode(),
              plat::Image::RenderingMode::AlwaysOriginal);
}

TEST_F(UiKitTest, DismissalAskedFromAWorkerThreadRunsOnTheMainQueue) {
    auto root = std::make_shared<Screen>("root");
    showWindow(root);
    auto sheet = std::make_shared<Screen>("sheet");
    root->presentViewController(sheet, false);
    plat::test::runPending();
    bool onMain = false;
    std::thread worker(
        [&] { mui_dismissViewControllerAnimatedEx(*sheet, false, [&] { onMain = plat::isMainThread(); }); });
    worker.join();
    EXPECT_TRUE(root->presentedViewController());  // not yet: queued to the main queue
    plat::test::advance(1);
    plat::test::runPending();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(onMain);
}

TEST(MUINavigationHooksLoad, HooksThatCannotGoInWriteHackFailed) {
    EXPECT_TRUE(mui_loadNavigationHooks());  // the test main loaded them; later loads change nothing
    std::vector<std::string> console;
    MUPSystemConsole::setHandler([&](const std::string& line) { console.push_back(line); });
    // Every hook is in place already, so each installation is refused.
    EXPECT_FALSE(mui_installNavigationHooks());
    MUPSystemConsole::setHandler({});
    EXPECT_EQ(console, (std::vector<std::string>(3, "hack failed!")));
}

}  // namespace
