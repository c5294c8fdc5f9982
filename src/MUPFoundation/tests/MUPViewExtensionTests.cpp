#include <gtest/gtest.h>

#include <vector>

#include "MUPFoundation/MUPAlertView.h"
#include "MUPFoundation/MUPRootPackage.h"
#include "MUPFoundation/UIView+Animation.h"
#include "MUPFoundation/UIView+Background.h"
#include "MUPFoundation/UIView+Frame.h"
#include "MUPFoundation/UIView+Gesture.h"
#include "MUPFoundation/UIView+Tag.h"
#include "MUPFoundation/UIView+view.h"
#include "plat/Application.h"
#include "plat/GestureRecognizer.h"
#include "plat/ScrollView.h"
#include "plat/ViewController.h"
#include "support/RunLoopPump.h"

namespace {

std::shared_ptr<plat::View> makeView(double x, double y, double w, double h) {
    return std::make_shared<plat::View>(plat::Rect{x, y, w, h});
}

TEST(MUPPackageTests, RootPackageHandsOutOneInstancePerService) {
    auto root = MUPRootPackage::init();
    const auto sandbox = root->sandbox();
    EXPECT_EQ(root->sandbox(), sandbox);
    EXPECT_EQ(sandbox, MUPSandbox::sharedInstance());
    ASSERT_EQ(root->loadedPackages().size(), 1u);
    EXPECT_EQ(root->loadedPackageDictionary().begin()->first, "MUPSandbox");

    EXPECT_EQ(root->thread(), MUPOperationManager::sharedInstance());
    EXPECT_EQ(root->systemInfo(), MUPSystemInfo::singleton());
    EXPECT_EQ(root->performance(), MUPPerformance::sharedInstance());
    EXPECT_EQ(root->log(), root->log());
    std::vector<std::string> names;
    for (const auto& [name, instance] : root->loadedPackageDictionary()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"MUPLog", "MUPOperationManager", "MUPPerformance", "MUPSandbox",
                                               "MUPSystemInfo"}));
    EXPECT_EQ(root->loadedPackages().size(), 5u);

    // A class without a shared instance gets a new instance, once.
    struct Plain : plat::Object {};
    auto package = MUPPackage::init();
    EXPECT_EQ(package->getPackage<Plain>(), package->getPackage<Plain>());
}

class MUPViewTests : public ::testing::Test {
protected:
    MUPViewTests() { plat::Application::resetShared(); }
    ~MUPViewTests() override {
        plat::test::advance(5);
        plat::test::runPending();
        plat::Application::resetShared();
    }
    plat::test::VirtualClockScope clock_;
};

TEST_F(MUPViewTests, FrameSetters) {
    auto view = makeView(10, 20, 50, 30);
    setBottom(*view, 100);
    EXPECT_EQ(top(*view), 70);
    EXPECT_EQ(height(*view), 30);
    setRight(*view, 200);
    EXPECT_EQ(left(*view), 150);
    EXPECT_EQ(right(*view), 200);
    setCenterX(*view, 0);
    EXPECT_EQ(left(*view), -25);
    EXPECT_EQ(centerY(*view), 85);
    setWidth(*view, 10);
    setHeight(*view, 12);
    EXPECT_EQ(origin(*view).x, -25);
    EXPECT_EQ(size(*view).width, 10);
    EXPECT_EQ(bottom(*view), 82);
    setOrigin(*view, {1, 2});
    setSize(*view, {3, 4});
    setTop(*view, 5);
    setLeft(*view, 6);
    setCenterY(*view, 9);
    EXPECT_EQ(view->frame(), (plat::Rect{6, 7, 3, 4}));

    plat::Application::shared().setStatusBarOrientation(plat::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(orientationWidth(*view), 4);
    EXPECT_EQ(orientationHeight(*view), 3);
    plat::Application::shared().setStatusBarOrientation(plat::InterfaceOrientation::Portrait);
    EXPECT_EQ(orientationWidth(*view), 3);
}

TEST_F(MUPViewTests, ScreenPositionsAndScrollOffsets) {
    auto outer = makeView(10, 100, 320, 480);
    auto scroll = std::make_shared<plat::ScrollView>(plat::Rect{0, 20, 320, 400});
    scroll->setContentSize({320, 2000});
    auto inner = makeView(5, 300, 100, 40);
    outer->addSubview(scroll);
    scroll->addSubview(inner);
    scroll->setContentOffset({0, 50});
    EXPECT_EQ(screenX(*inner), 15);
    EXPECT_EQ(screenY(*inner), 420);
    EXPECT_EQ(screenViewY(*inner), screenY(*inner) - 50);
    EXPECT_EQ(screenViewX(*inner), 15);
    EXPECT_EQ(screenFrame(*inner), (plat::Rect{15, 370, 100, 40}));

    auto controller = std::make_shared<plat::ViewController>();
    controller->view()->addSubview(outer);
    EXPECT_EQ(mup_viewController(*inner), controller);
    EXPECT_FALSE(mup_viewController(*controller->view())) << "the view itself is not asked";
}

TEST_F(MUPViewTests, TreeSearchAndClearing) {
    auto root = makeView(0, 0, 100, 100);
    auto child = makeView(0, 0, 10, 10);
    auto sheet = std::make_shared<MUPActionSheet>(plat::Rect{0, 0, 5, 5});
    root->addSubview(child);
    child->addSubview(sheet);
    EXPECT_EQ(mup_descendantOrSelfWithClass<MUPActionSheet>(root), sheet);
    EXPECT_FALSE(mup_descendantOrSelfWithClass<MUPAlertView>(root));
    EXPECT_EQ(mup_ancestorOrSelfWithClass<plat::View>(sheet), sheet);
    EXPECT_EQ(mup_ancestorOrSelfWithClass<MUPActionSheet>(sheet), sheet);
    EXPECT_FALSE(mup_ancestorOrSelfWithClass<plat::ScrollView>(sheet));
    root->addSubview(makeView(0, 0, 1, 1));
    mup_removeAllSubviews(*root);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_FALSE(child->superview());
}

TEST_F(MUPViewTests, BackgroundImage) {
    auto view = makeView(0, 0, 120, 80);
    view->addSubview(makeView(0, 0, 10, 10));
    EXPECT_FALSE(hasBackgroundImageView(*view));
    EXPECT_FALSE(backgroundImage(*view)) << "empty";
    EXPECT_TRUE(hasBackgroundImageView(*view)) << "made as a side effect";
    auto background = backgroundImageView(*view);
    EXPECT_EQ(view->subviews().front(), background) << "behind the others";
    EXPECT_EQ(background->autoresizingMask(), 18u);
    EXPECT_EQ(background->contentMode(), plat::ContentMode::ScaleAspectFill);
    EXPECT_EQ(background->className(), "__QJBackgroundImageView");

    auto image = plat::Image::imageWithBitmap(std::make_shared<plat::Bitmap>(4, 4));
    view->setFrame({5, 5, 200, 90});
    setBackgroundImage(*view, image);
    EXPECT_EQ(backgroundImage(*view), image);
    EXPECT_EQ(background->frame(), (plat::Rect{0, 0, 200, 90}));
    setBackgroundImage(*view, nullptr);
    EXPECT_FALSE(hasBackgroundImageView(*view));
    EXPECT_FALSE(background->image());

    auto bare = makeView(0, 0, 10, 10);
    setBackgroundImage(*bare, nullptr);
    EXPECT_TRUE(bare->subviews().empty()) << "made, then removed";
}

TEST_F(MUPViewTests, StringTags) {
    auto root = makeView(0, 0, 100, 100);
    auto a = makeView(0, 0, 1, 1);
    auto b = makeView(0, 0, 1, 1);
    auto grandchild = makeView(0, 0, 1, 1);
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(grandchild);
    setTagString(*b, std::string("send"));
    setTagString(*grandchild, std::string("deep"));
    setTagString(*root, std::string("send"));
    EXPECT_EQ(tagString(*b), "send");
    EXPECT_FALSE(tagString(*a));
    EXPECT_EQ(viewWithTagString(*root, std::string("send")), b);
    EXPECT_FALSE(viewWithTagString(*root, std::string("deep"))) << "grandchildren are not searched";
    EXPECT_FALSE(viewWithTagString(*root, std::nullopt));
    setTagString(*b, std::nullopt);
    EXPECT_FALSE(tagString(*b));
}

TEST_F(MUPViewTests, GestureCallbacks) {
    auto view = makeView(0, 0, 50, 50);
    std::vector<std::string> calls;
    mup_setTapActionWithBlock(*view, [&] { calls.push_back("first"); });
    mup_setTapActionWithBlock(*view, [&] { calls.push_back("second"); });
    mup_setLongPressActionWithBlock(*view, [&] { calls.push_back("long"); });
    ASSERT_EQ(view->gestureRecognizers().size(), 2u) << "one recogniser of each kind";
    auto tap = view->gestureRecognizers()[0];
    auto press = view->gestureRecognizers()[1];
    EXPECT_TRUE(std::dynamic_pointer_cast<plat::TapGestureRecognizer>(tap));

    tap->setState(plat::GestureRecognizer::State::Ended);
    press->setState(plat::GestureRecognizer::State::Began);
    press->setState(plat::GestureRecognizer::State::Changed);
    press->setState(plat::GestureRecognizer::State::Ended);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "long"}));
}

TEST_F(MUPViewTests, OneStepAnimations) {
    auto view = makeView(0, 0, 10, 10);
    std::optional<bool> finished;
    animateWithFrameBeginValue(*view, {0, 0, 20, 20}, {100, 0, 20, 20}, 0.3, 0.1, [&](bool done) { finished = done; });
    plat::test::advance(0.5);
    EXPECT_EQ(view->frame(), (plat::Rect{100, 0, 20, 20}));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(*finished);

    finished.reset();
    animateWithScaleBeginValue(*view, 0.5, 2.0, 0.2, 0, [&](bool done) { finished = done; });
    plat::test::advance(0.3);
    EXPECT_EQ(view->transform().a, 2.0);
    EXPECT_EQ(view->transform().d, 2.0);
    EXPECT_TRUE(finished.value_or(false));
}

}  // namespace
