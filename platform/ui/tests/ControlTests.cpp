#include "UiTestSupport.h"

#include "plat/ActivityIndicatorView.h"
#include "plat/PageControl.h"
#include "plat/ProgressView.h"
#include "plat/SegmentedControl.h"
#include "plat/Slider.h"
#include "plat/Switch.h"
#include "plat/TestDriver.h"

using namespace plat;
using namespace plat::uitest;

namespace {

class ControlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window->setHidden(true);
        UiTest::TearDown();
    }
    int changes(Control& c) {
        auto counter = std::make_shared<int>(0);
        c.addAction([counter](Control&) { ++*counter; }, ControlEvents::ValueChanged);
        counters.push_back(counter);
        return static_cast<int>(counters.size()) - 1;
    }
    int count(int id) const { return *counters[static_cast<size_t>(id)]; }
    std::shared_ptr<Window> window;
    std::vector<std::shared_ptr<int>> counters;
};

}  // namespace

TEST_F(ControlsTest, SwitchTogglesOnTap) {
    auto sw = std::make_shared<Switch>(Rect(10, 10, 100, 100));
    EXPECT_EQ(sw->frame().size, Size(51, 31)) << "a switch keeps its own size";
    window->addSubview(sw);
    const int id = changes(*sw);
    TestDriver driver(window);
    ASSERT_TRUE(driver.tap(*sw));
    EXPECT_TRUE(sw->isOn());
    ASSERT_TRUE(driver.tap(*sw));
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(count(id), 2);
    sw->setOn(true);
    EXPECT_EQ(count(id), 2) << "setting in code sends nothing";
}

TEST_F(ControlsTest, SegmentedControlSelectsTheTappedSegment) {
    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"});
    seg->setFrame(Rect(10, 10, 300, 29));
    window->addSubview(seg);
    const int id = changes(*seg);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    TestDriver driver(window);
    driver.tapAt(Point(10 + 150, 20));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    driver.tapAt(Point(10 + 150, 20));
    EXPECT_EQ(count(id), 1) << "tapping the selected segment changes nothing";
    seg->setEnabledForSegmentAtIndex(false, 2);
    driver.tapAt(Point(10 + 290, 20));
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    seg->removeSegmentAtIndex(0);
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
    EXPECT_EQ(seg->titleForSegmentAtIndex(0), "Week");
}

TEST_F(ControlsTest, SliderFollowsTheDrag) {
    auto slider = std::make_shared<Slider>(Rect(0, 100, 228, 31));
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    window->addSubview(slider);
    const int id = changes(*slider);
    TestDriver driver(window);
    driver.drag(Point(14, 115), Point(114, 115), 5);
    EXPECT_NEAR(slider->value(), 50, 1e-9);
    EXPECT_GE(count(id), 1);
    driver.drag(Point(114, 115), Point(400, 115), 5);
    EXPECT_EQ(slider->value(), 100) << "clamped to the maximum";
}

TEST_F(ControlsTest, PageControlStepsTowardsTheTap) {
    auto pages = std::make_shared<PageControl>(Rect(0, 200, 320, 37));
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    const int id = changes(*pages);
    TestDriver driver(window);
    driver.tapAt(Point(300, 210));
    driver.tapAt(Point(300, 210));
    driver.tapAt(Point(300, 210));
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(count(id), 2);
    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
}

TEST_F(ControlsTest, ActivityIndicatorAndProgress) {
    ActivityIndicatorView spinner(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner.frame().size, Size(37, 37));
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.setHidesWhenStopped(false);
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isHidden());
    EXPECT_FALSE(spinner.isAnimating());
    ProgressView progress;
    progress.setProgress(1.5);
    EXPECT_EQ(progress.progress(), 1.0);
}
