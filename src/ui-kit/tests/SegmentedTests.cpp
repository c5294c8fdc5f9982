// The segmented control and the segmented page controller: geometry, taps,
// selection rules, styling, and paging in step with the strip.

#include "UiKitTestSupport.h"
#include "plat/Bundle.h"
#include "plat/Image.h"
#include "plat/TestDriver.h"
#include "ui-kit/Categories/UIImage+MUI.h"
#include "ui-kit/Segmented/MUISegmentedViewController.h"

namespace {

using uikit_test::UiKitTest;

class RecordingSegmentDelegate : public MUISegmentedControlDelegate {
public:
    void segmentedControlDidChangeToIndex(MUISegmentedControl& c, long i) override {
        events.push_back("change " + std::to_string(i) + " selected " + std::to_string(c.selectIndex()));
    }
    void segmentedControlDidClickCurrentIndex(MUISegmentedControl&, long i) override {
        events.push_back("click current " + std::to_string(i));
    }
    std::vector<std::string> events;
};

class SegmentedTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
    }
    void TearDown() override {
        plat::Bundle::setMainBundlePath("");
        UiKitTest::TearDown();
    }
};

TEST_F(SegmentedTest, ThreeSegmentsGeometryTapsAndSelection) {
    auto window = showWindow();
    auto control = MUISegmentedControl::initWithFrame(plat::Rect(0, 100, 320, 44), 3);
    control->setTitleArray({"Posts", "Replies", "Likes"});
    auto delegate = std::make_shared<RecordingSegmentDelegate>();
    control->setDelegate(delegate);
    window->rootViewController()->view()->addSubview(control);
    ASSERT_EQ(control->segmentArray().size(), 3u);
    EXPECT_NEAR(control->segmentArray()[0]->frame().origin.x, 0, 1e-9);
    EXPECT_NEAR(control->segmentArray()[1]->frame().origin.x, 106.67, 0.005);
    EXPECT_NEAR(control->segmentArray()[2]->frame().origin.x, 213.33, 0.005);
    auto tip = control->scrollImageView();
    ASSERT_TRUE(tip->image());
    EXPECT_NEAR(tip->center().x, 53.33, 0.005);
    EXPECT_DOUBLE_EQ(tip->frame().origin.y + tip->frame().size.height, 44) << "resting on the bottom edge";
    EXPECT_EQ(control->subviews().back(), tip) << "the tip is in front of the buttons";

    const plat::Color normal(196 / 255.0, 195 / 255.0, 199 / 255.0, 1), selected(1, 160 / 255.0, 31 / 255.0, 1);
    EXPECT_EQ(control->segmentArray()[0]->titleColorForState(plat::ControlState::Normal), selected);
    EXPECT_EQ(control->segmentArray()[1]->titleColorForState(plat::ControlState::Normal), normal);

    plat::TestDriver driver;
    const std::string path = renderKeyWindow("segmented-strip");
    EXPECT_NE(rgbAt(path, 106, 2 * 144 - 3), rgbAt(path, 320, 2 * 144 - 3)) << "the tip shows under the first segment";
    ASSERT_TRUE(driver.tap(*control->segmentArray()[0]));
    EXPECT_EQ(delegate->events, std::vector<std::string>{"click current 0"});
    ASSERT_TRUE(driver.tapText("Likes"));
    EXPECT_EQ(delegate->events.back(), "change 2 selected 2");
    EXPECT_EQ(control->segmentArray()[2]->titleColorForState(plat::ControlState::Normal), selected);
    EXPECT_EQ(control->segmentArray()[0]->titleColorForState(plat::ControlState::Normal), normal);
    EXPECT_NEAR(tip->center().x, 53.33, 0.005) << "selecting does not move the tip";

    // From code: the current index, n or more, negative: nothing; others restyle without the delegate.
    for (long bad : {2L, 3L, 7L, -1L}) {
        control->setSelectIndex(bad);
        EXPECT_EQ(control->selectIndex(), 2);
    }
    control->setSelectIndex(1);
    EXPECT_EQ(control->selectIndex(), 1);
    EXPECT_EQ(delegate->events.size(), 2u);

    // Normal setters leave the selected segment alone; selected setters touch only it.
    control->setNormalTitleColor(plat::Color::blue());
    control->setNormalTextFont(plat::Font::systemFontOfSize(12));
    EXPECT_EQ(control->segmentArray()[1]->titleColorForState(plat::ControlState::Normal), selected);
    EXPECT_EQ(control->segmentArray()[1]->titleLabel().font(), plat::Font::systemFontOfSize(17));
    EXPECT_EQ(control->segmentArray()[0]->titleColorForState(plat::ControlState::Normal), plat::Color::blue());
    EXPECT_EQ(control->segmentArray()[2]->titleLabel().font(), plat::Font::systemFontOfSize(12));
    control->setSelectTitleColor(plat::Color::red());
    control->setSelectTextFont(plat::Font::systemFontOfSize(19));
    EXPECT_EQ(control->segmentArray()[1]->titleColorForState(plat::ControlState::Normal), plat::Color::red());
    EXPECT_EQ(control->segmentArray()[1]->titleLabel().font(), plat::Font::systemFontOfSize(19));
    EXPECT_EQ(control->segmentArray()[0]->titleColorForState(plat::ControlState::Normal), plat::Color::blue());
    EXPECT_EQ(control->segmentArray()[0]->titleLabel().font(), plat::Font::systemFontOfSize(12));
}

TEST_F(SegmentedTest, ImagesAreRedrawnToTheImageSizeWithSpacingInsets) {
    auto control = MUISegmentedControl::initWithFrame(plat::Rect(0, 0, 300, 44), 3);
    std::vector<std::shared_ptr<plat::Image>> normal, selected;
    for (int i = 0; i < 3; ++i) {
        normal.push_back(mui_imageWithColor(plat::Color::gray(), plat::Size(40, 40)));
        selected.push_back(mui_imageWithColor(plat::Color::orange(), plat::Size(40, 40)));
    }
    control->setNormalImageArray(normal);
    control->setSelectImageArray(selected);
    EXPECT_EQ(control->normalImageArray()->at(1)->size(), plat::Size(20, 20));
    EXPECT_EQ(control->segmentArray()[1]->imageForState(plat::ControlState::Normal)->size(), plat::Size(20, 20));
    EXPECT_EQ(control->segmentArray()[1]->titleEdgeInsets(), (plat::EdgeInsets{0, 10, 0, 0}));
    control->setImageAndTextSpacing(4);
    EXPECT_EQ(control->segmentArray()[2]->imageEdgeInsets(), (plat::EdgeInsets{0, 0, 0, 4}));
    control->setImageSize(plat::Size(16, 16));
    EXPECT_EQ(control->segmentArray()[2]->imageForState(plat::ControlState::Normal)->size(), plat::Size(16, 16));
    control->setSelectIndex(2);
    EXPECT_EQ(control->segmentArray()[2]->imageForState(plat::ControlState::Normal),
              control->selectImageArray()->at(2));
    EXPECT_EQ(control->segmentArray()[0]->imageForState(plat::ControlState::Normal),
              control->normalImageArray()->at(0));
}

class CountingPage : public plat::ViewController {
public:
    void didMoveToParentViewController(plat::ViewController* parent) override {
        if (parent) ++moves;
    }
    int moves = 0;
};

TEST_F(SegmentedTest, PageControllerFollowsDragsAndAddsEachChildOnce) {
    auto pages = std::make_shared<MUISegmentedViewController>();
    std::vector<std::shared_ptr<CountingPage>> children;
    std::vector<std::shared_ptr<plat::ViewController>> list;
    for (int i = 0; i < 3; ++i) {
        children.push_back(std::make_shared<CountingPage>());
        children.back()->view()->setBackgroundColor(i == 0 ? plat::Color::white() : plat::Color::lightGray());
        list.push_back(children.back());
    }
    pages->setViewControllers(list);
    auto window = showWindow(pages);
    auto control = pages->segmentedControl();
    ASSERT_TRUE(control);
    auto scroll = pages->contentScrollView();
    const double w = scroll->frame().size.width;
    EXPECT_DOUBLE_EQ(scroll->frame().origin.y, 44);
    EXPECT_EQ(pages->childViewControllers().size(), 1u);
    EXPECT_EQ(children[0]->moves, 1);

    // Dragging from page 0: segment 1 from half a page on; the page is recorded when deceleration ends.
    plat::TestDriver driver;
    driver.touchDown(plat::Point(300, 300));
    driver.touchMove(plat::Point(300 - w * 0.45, 300), 5, 0.5);
    EXPECT_EQ(control->selectIndex(), 0);
    EXPECT_NEAR(control->scrollImageView()->center().x, 0.45 * w / 3 + w / 6, 1e-6);
    driver.touchMove(plat::Point(300 - w * 0.5, 300), 1, 0.1);
    EXPECT_EQ(control->selectIndex(), 1);
    EXPECT_EQ(pages->selectedIndex(), 0u);
    driver.touchMove(plat::Point(300 - w * 0.6, 300), 2, 0.2);
    driver.touchUp();
    EXPECT_EQ(pages->selectedIndex(), 1u);
    EXPECT_EQ(children[1]->moves, 1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, w);

    // A tap on a segment shows its page; showing a page again only scrolls.
    driver.tap(*control->segmentArray()[0]);
    EXPECT_EQ(pages->selectedIndex(), 0u);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
    pages->showContentViewAtIndex(1);
    EXPECT_EQ(children[1]->moves, 1);
    EXPECT_EQ(pages->childViewControllers().size(), 2u);
    renderKeyWindow("segmented-pages");
}

TEST_F(SegmentedTest, PageControllerWithoutControllersBuildsNothing) {
    auto pages = std::make_shared<MUISegmentedViewController>();
    showWindow(pages);
    EXPECT_FALSE(pages->segmentedControl());
    EXPECT_FALSE(pages->contentScrollView());
    EXPECT_TRUE(pages->view()->subviews().empty());
    // Replacing the list of a loaded controller shows the new pages.
    auto a = std::make_shared<CountingPage>(), b = std::make_shared<CountingPage>();
    pages->setViewControllers({a, b});
    ASSERT_TRUE(pages->contentScrollView());
    EXPECT_EQ(a->view()->superview(), pages->contentScrollView());
    pages->setViewControllers({b, a});
    EXPECT_EQ(b->view()->superview(), pages->contentScrollView());
    EXPECT_EQ(pages->childViewControllers().size(), 1u);
}

}  // namespace
