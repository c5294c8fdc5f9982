#include <gtest/gtest.h>

#include "plat/Animation.h"
#include "plat/GestureRecognizer.h"
#include "plat/Label.h"
#include "plat/ScrollView.h"
#include "plat/TableView.h"
#include "plat/TableViewCell.h"
#include "plat/TestDriver.h"
#include "ui-kit/Categories/UIScreen+MUI.h"
#include "ui-kit/Categories/UITableView+MUIUtil.h"
#include "ui-kit/Categories/UIView+MUI.h"
#include "ui-kit/tests/UiKitTestSupport.h"

namespace {

using uikit_test::UiKitTest;

class Rows : public plat::TableViewDataSource {
public:
    long rows = 0;
    long tableViewNumberOfRowsInSection(plat::TableView&, long) override { return rows; }
    std::shared_ptr<plat::TableViewCell> tableViewCellForRowAtIndexPath(plat::TableView&, plat::IndexPath ip) override {
        auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "row");
        cell->textLabel().setText("row " + std::to_string(ip.row));
        return cell;
    }
};

TEST_F(UiKitTest, ReloadWithoutScrollKeepsTheRowsOnScreen) {
    auto table = std::make_shared<plat::TableView>(plat::Rect{0, 0, 320, 400});
    auto rows = std::make_shared<Rows>();
    rows->rows = 20;
    table->setRowHeight(44);
    table->setDataSource(rows);
    table->reloadData();
    table->setContentOffset({0, 300});
    const double before = table->contentSize().height;

    rows->rows = 30;  // ten rows added above the ones on screen
    mui_reloadDataWithoutScroll(*table);
    EXPECT_EQ(table->contentSize().height, before + 10 * 44);
    EXPECT_EQ(table->contentOffset().y, 300 + 10 * 44);

    // Content shorter than the table leaves the offset alone.
    auto shortTable = std::make_shared<plat::TableView>(plat::Rect{0, 0, 320, 400});
    auto few = std::make_shared<Rows>();
    few->rows = 2;
    shortTable->setRowHeight(44);
    shortTable->setDataSource(few);
    shortTable->reloadData();
    few->rows = 4;
    mui_reloadDataWithoutScroll(*shortTable);
    EXPECT_EQ(shortTable->contentOffset().y, 0);

    // To the bottom: content height less the frame height.
    mui_scrollsToBottom(*table, false);
    EXPECT_EQ(table->contentOffset().y, 30 * 44 - 400);
}

TEST_F(UiKitTest, TapBlockSetTwiceKeepsOneRecogniserAndRunsTheSecondBlock) {
    auto window = showWindow();
    auto target = std::make_shared<plat::Label>(plat::Rect{20, 100, 200, 40});
    target->setText("tap me");
    target->setUserInteractionEnabled(true);
    window->rootViewController()->view()->addSubview(target);
    int first = 0, second = 0;
    mui_setTapActionWithBlock(*target, [&] { ++first; });
    mui_setTapActionWithBlock(*target, [&] { ++second; });
    EXPECT_EQ(target->gestureRecognizers().size(), 1u);

    plat::TestDriver driver(window);
    ASSERT_TRUE(driver.tap(*target));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    int pressed = 0;
    mui_setLongPressActionWithBlock(*target, [&] { ++pressed; });
    EXPECT_EQ(target->gestureRecognizers().size(), 2u);
    ASSERT_TRUE(driver.longPress(*target));
    EXPECT_EQ(pressed, 1);  // once, when the press begins
}

TEST_F(UiKitTest, RotationIsOneEndlessAnimation) {
    auto view = std::make_shared<plat::View>(plat::Rect{0, 0, 20, 20});
    mui_startRotate(*view);
    const auto first = view->layer().animationForKey(kMUIRotateAnimationKey);
    ASSERT_TRUE(first);
    mui_startRotate(*view);
    EXPECT_EQ(view->layer().animationKeys().size(), 1u);
    EXPECT_EQ(view->layer().animationForKey(kMUIRotateAnimationKey), first);
    auto rotation = std::dynamic_pointer_cast<plat::BasicAnimation>(first);
    ASSERT_TRUE(rotation);
    EXPECT_EQ(rotation->keyPath(), "transform.rotation");
    EXPECT_EQ(rotation->duration(), 1);
    EXPECT_EQ(rotation->toValue().asDouble(), 6.283185307179586);
    plat::test::advance(3600);  // still turning an hour later
    EXPECT_TRUE(view->layer().animationForKey(kMUIRotateAnimationKey));
    mui_stopRotate(*view);
    EXPECT_FALSE(view->layer().animationForKey(kMUIRotateAnimationKey));
}

TEST_F(UiKitTest, ViewControllerOfARootViewIsTheEnclosingOne) {
    auto parent = std::make_shared<plat::ViewController>();
    auto child = std::make_shared<plat::ViewController>();
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    auto leaf = std::make_shared<plat::View>();
    child->view()->addSubview(leaf);

    EXPECT_EQ(viewController(*leaf), child.get());
    EXPECT_EQ(viewController(*child->view()), parent.get());  // never its own controller
    EXPECT_EQ(viewController(*parent->view()), nullptr);      // not in any controller's view
}

TEST_F(UiKitTest, FrameAccessorsAndSearches) {
    auto outer = std::make_shared<plat::ScrollView>(plat::Rect{10, 20, 300, 300});
    outer->setContentSize({300, 1000});
    outer->setContentOffset({0, 50});
    auto inner = std::make_shared<plat::Label>(plat::Rect{5, 100, 40, 30});
    outer->addSubview(inner);

    EXPECT_EQ(bottom(*inner), 130);
    EXPECT_EQ(right(*inner), 45);
    setBottom(*inner, 200);
    EXPECT_EQ(top(*inner), 170);
    EXPECT_EQ(height(*inner), 30);
    setRight(*inner, 100);
    EXPECT_EQ(left(*inner), 60);
    setCenterX(*inner, 50);
    EXPECT_EQ(centerX(*inner), 50);
    EXPECT_EQ(centerY(*inner), 185);
    setWidth(*inner, 60);
    EXPECT_EQ(origin(*inner), (plat::Point{30, 170}));
    EXPECT_EQ(screenX(*inner), 40);
    EXPECT_EQ(screenY(*inner), 190);
    EXPECT_EQ(screenViewY(*inner), 140);  // less the scroll offset
    EXPECT_EQ(screenFrame(*inner), (plat::Rect{40, 140, 60, 30}));

    plat::Application::shared().setStatusBarOrientation(plat::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(orientationWidth(*inner), 30);
    EXPECT_EQ(orientationHeight(*inner), 60);

    EXPECT_EQ(mui_descendantOrSelfWithClass<plat::Label>(outer), inner);
    EXPECT_EQ(mui_ancestorOrSelfWithClass<plat::ScrollView>(inner), outer);
    EXPECT_FALSE(mui_ancestorOrSelfWithClass<plat::TableView>(inner));
    mui_removeAllSubviews(*outer);
    EXPECT_TRUE(outer->subviews().empty());
}

TEST_F(UiKitTest, ScreenMetricsFollowTheMainScreen) {
    plat::Screen::mainScreen()->setBounds({0, 0, 375, 667});
    mui_initialUIScreenParam();
    EXPECT_TRUE(MUIScreenFullLayout());
    EXPECT_EQ(MUIScreenFrame(), (plat::Rect{0, 0, 375, 667}));
    EXPECT_EQ(MUIScreenHeight(), 667);
    EXPECT_EQ(MUITopBarHeight(), 64);
    EXPECT_EQ(MUIStatusBarHeight(), 20);
    EXPECT_EQ(MUIContentHeight(), 667 - 64);
}

}  // namespace
