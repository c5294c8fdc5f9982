// The pull-to-refresh and load-more control: arming, progress, triggering,
// closing, table header insets, content views, and the scroll-view operations,
// driven by held drags through the test driver on the virtual clock.

#include <cmath>

#include "UiKitTestSupport.h"
#include "plat/Bundle.h"
#include "plat/Clock.h"
#include "plat/Label.h"
#include "plat/TableView.h"
#include "plat/TestDriver.h"
#include "ui-kit/PullRefresh/UIScrollView+PullToRefresh.h"

namespace {

using uikit_test::UiKitTest;

// Records what the control tells its content view.
class RecordingContent : public plat::View, public MUIRefreshControlContainViewDelegate {
public:
    bool implementsDraggedOffsetProgress() const override { return true; }
    void MUI_refreshControlScrollViewDraggedOffsetProgress(MUIRefreshControl&, double offset,
                                                           double progress) override {
        lastOffset = offset;
        lastProgress = progress;
        ++reports;
    }
    double lastOffset = -1, lastProgress = -1;
    int reports = 0;
};

// Notes the duration of the view animation each inset change is made in (0 outside one).
class InsetLog : public plat::ScrollView {
public:
    using plat::ScrollView::ScrollView;
    void setContentInset(plat::EdgeInsets e) override {
        changes.emplace_back(e, plat::View::isInsideAnimationBlock() ? plat::View::currentAnimationDuration() : 0);
        plat::ScrollView::setContentInset(e);
    }
    std::vector<std::pair<plat::EdgeInsets, double>> changes;
};

class PullRefreshTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        plat::Bundle::setMainBundlePath(std::string(APP_SOURCE_DIR) + "/bundle");
        window_ = showWindow();
        list_ = std::make_shared<plat::ScrollView>(plat::Rect(0, 100, 320, 380));
        list_->setContentSize(plat::Size(320, 1000));
        list_->setBackgroundColor(plat::Color::white());
        window_->rootViewController()->view()->addSubview(list_);
        plat::test::runPending();
    }
    void TearDown() override {
        plat::Bundle::setMainBundlePath("");
        UiKitTest::TearDown();
    }
    // Pulls the content down by `distance` (finger held).
    void pullDown(double distance) {
        driver_.touchDown(plat::Point(160, 150));
        driver_.touchMove(plat::Point(160, 150 + distance), 5, 0.25);
    }
    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<plat::ScrollView> list_;
    plat::TestDriver driver_;
};

TEST_F(PullRefreshTest, ArmsStrictlyPastTheThresholdAndRoundsTheDistanceUp) {
    int runs = 0;
    MUI_addPullToRefreshWithActionHandler(*list_, [&](MUIRefreshControl&) { ++runs; });
    auto control = refreshControl(*list_);
    auto content = std::make_shared<RecordingContent>();
    control->setContainView(content);
    std::vector<double> progress;
    control->setDraggedProgressHandler([&](double p) { progress.push_back(p); });

    pullDown(30.2);
    EXPECT_FALSE(control->isTrigged());
    EXPECT_DOUBLE_EQ(content->lastOffset, 31);  // rounded up
    EXPECT_NEAR(content->lastProgress, 31.0 / 50, 1e-9);
    driver_.touchMove(plat::Point(160, 200));
    EXPECT_DOUBLE_EQ(list_->contentOffset().y, -50);
    EXPECT_FALSE(control->isTrigged()) << "exactly 50 points does not arm";
    EXPECT_DOUBLE_EQ(content->lastProgress, 1);
    driver_.touchMove(plat::Point(160, 200.5));
    EXPECT_TRUE(control->isTrigged());
    EXPECT_DOUBLE_EQ(content->lastOffset, 50);
    EXPECT_DOUBLE_EQ(progress.back(), 1);
    // Pushing back before letting go disarms: the release does nothing.
    driver_.touchMove(plat::Point(160, 170));
    EXPECT_FALSE(control->isTrigged());
    driver_.touchUp();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(runs, 0);
}

TEST_F(PullRefreshTest, ReleaseHoldsTheListOpenRunsTheHandlerAndEndRestores) {
    int runs = 0, valueChanged = 0;
    MUI_addPullToRefreshWithActionHandler(*list_, [&](MUIRefreshControl&) { ++runs; });
    auto control = refreshControl(*list_);
    control->addAction([&](plat::Control&) { ++valueChanged; }, plat::ControlEvents::ValueChanged);
    control->setOriginalContentInsetY(64);
    control->setOriginalContentInsetBottom(12);
    list_->setContentInset(plat::EdgeInsets{64, 0, 0, 0});
    list_->setContentOffset(plat::Point(0, -64));

    driver_.touchDown(plat::Point(160, 150));
    driver_.touchMove(plat::Point(160, 210), 6, 0.3);
    EXPECT_TRUE(control->isTrigged());
    // Release: offset and inset at once, the handler when the 0.2 s animation ends.
    driver_.touchUp();
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_EQ(control->refreshState(), 1);
    EXPECT_EQ(list_->contentOffset(), plat::Point(0, -114));
    EXPECT_DOUBLE_EQ(list_->contentInset().top, 114);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(valueChanged, 0) << "a user pull sends no control actions";

    const std::string path = renderKeyWindow("pull-refresh-refreshing");
    auto circle = std::dynamic_pointer_cast<MUICircleContentView>(control->containView());
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->circleState(), 1);
    EXPECT_TRUE(plat::TestDriver::isVisible(*circle->activityView())) << "the spinner shows while refreshing";
    EXPECT_NE(rgbAt(path, 2 * 160, 2 * 189 - 16), "255,255,255") << "the spinner's top spoke";

    control->endRefreshing();
    EXPECT_FALSE(control->isRefreshing());
    plat::test::advance(0.09);
    plat::test::runPending();
    EXPECT_DOUBLE_EQ(list_->contentInset().top, 114) << "closing starts 0.1 s after the end";
    plat::test::advance(0.02);
    plat::test::runPending();
    EXPECT_EQ(list_->contentInset(), (plat::EdgeInsets{64, 0, 12, 0}));
    plat::test::advance(0.31);
    plat::test::runPending();

    // Beginning from code sends value-changed, and the handler runs at the animation's end.
    control->setDisappearingTimeInterval(-1);
    EXPECT_DOUBLE_EQ(control->disappearingTimeInterval(), static_cast<double>(0.3f));
    control->beginRefreshing();
    EXPECT_EQ(valueChanged, 1);
    EXPECT_EQ(runs, 1);
    plat::test::advance(0.21);
    plat::test::runPending();
    EXPECT_EQ(runs, 2);
    control->beginRefreshing();  // while refreshing: nothing
    EXPECT_EQ(valueChanged, 1);
}

TEST_F(PullRefreshTest, ClosingAnimationLastsTheDisappearingInterval) {
    auto list = std::make_shared<InsetLog>(plat::Rect(0, 100, 320, 380));
    list->setContentSize(plat::Size(320, 1000));
    window_->rootViewController()->view()->addSubview(list);
    for (double interval : {0.0, -2.0, 0.5}) {
        MUI_addPullToRefreshWithActionHandler(*list, [](MUIRefreshControl&) {});
        MUI_addPullToLoadMoreWithActionHandler(*list, [](MUIRefreshControl&) {});
        auto pull = refreshControl(*list), more = loadMoreControl(*list);
        pull->setDisappearingTimeInterval(interval);
        more->setDisappearingTimeInterval(interval);
        pull->beginRefreshing();
        plat::test::advance(0.3);
        plat::test::runPending();
        EXPECT_EQ(list->changes.back(), std::make_pair(plat::EdgeInsets{50, 0, 0, 0}, 0.2)) << "opened over 0.2 s";
        pull->endRefreshing();
        plat::test::advance(0.11);
        plat::test::runPending();
        const double expected = interval > 0 ? interval : static_cast<double>(0.3f);
        EXPECT_EQ(list->changes.back(), std::make_pair(plat::EdgeInsets{0, 0, 0, 0}, expected));
        // Load-more restores outside the animation, 0.03 s after it began.
        more->beginRefreshing();
        plat::test::advance(0.3);
        plat::test::runPending();
        more->endRefreshing();
        plat::test::advance(0.11);
        plat::test::runPending();
        EXPECT_EQ(list->changes.back().first.bottom, 50);
        plat::test::advance(0.03);
        plat::test::runPending();
        EXPECT_EQ(list->changes.back(), std::make_pair(plat::EdgeInsets{0, 0, 0, 0}, 0.0));
        pull->removeFromSuperview();
        more->removeFromSuperview();
    }
}

TEST_F(PullRefreshTest, PulledHalfWayShowsTheProgressCircle) {
    MUI_addPullToRefreshWithActionHandler(*list_, [](MUIRefreshControl&) {});
    auto control = refreshControl(*list_);
    pullDown(25);
    auto circle = std::dynamic_pointer_cast<MUICircleContentView>(control->containView());
    ASSERT_TRUE(circle);
    EXPECT_DOUBLE_EQ(circle->progress(), 0.5);
    const std::string path = renderKeyWindow("pull-refresh-half");
    // The arc runs clockwise from the top: with half the pull its right half is drawn, its left is not.
    // The control (y -50...0 in the list, pulled down by 25) has its centre at window (160, 100): pixels x2.
    EXPECT_NE(rgbAt(path, 340, 220), "255,255,255");
    EXPECT_EQ(rgbAt(path, 299, 220), "255,255,255");
    driver_.touchUp();
}

TEST_F(PullRefreshTest, ScrolledIntoTheContentIgnoresTheRelease) {
    int runs = 0;
    MUI_addPullToRefreshWithActionHandler(*list_, [&](MUIRefreshControl&) { ++runs; });
    auto control = refreshControl(*list_);
    list_->setContentOffset(plat::Point(0, 300));
    driver_.touchDown(plat::Point(160, 150));
    driver_.touchMove(plat::Point(160, 210), 4, 0.2);
    // Armed state cannot be reached from inside the content, and a release there does nothing.
    EXPECT_FALSE(control->isTrigged());
    driver_.touchUp();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(runs, 0);
}

TEST_F(PullRefreshTest, TableWithSectionHeaderKeepsTheInsetsWhileRefreshing) {
    class Source : public plat::TableViewDataSource, public plat::TableViewDelegate {
    public:
        long tableViewNumberOfRowsInSection(plat::TableView&, long) override { return 30; }
        std::shared_ptr<plat::TableViewCell> tableViewCellForRowAtIndexPath(plat::TableView&,
                                                                            plat::IndexPath) override {
            auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "c");
            return cell;
        }
        std::optional<double> tableViewHeightForHeaderInSection(plat::TableView&, long) override { return 30.0; }
    };
    auto source = std::make_shared<Source>();
    auto table = std::make_shared<plat::TableView>(plat::Rect(0, 0, 320, 480), plat::TableViewStyle::Plain);
    table->setDataSource(source);
    table->setDelegate(source);
    window_->rootViewController()->view()->addSubview(table);
    table->reloadData();
    MUI_addPullToRefreshWithActionHandler(*table, [](MUIRefreshControl&) {});
    auto control = refreshControl(*table);
    control->setOriginalContentInsetY(10);
    control->beginRefreshing();
    plat::test::advance(0.3);
    plat::test::runPending();
    table->setContentOffset(plat::Point(0, -100));
    EXPECT_DOUBLE_EQ(table->contentInset().top, 60) << "at most height + originalContentInsetY";
    table->setContentOffset(plat::Point(0, -20));
    EXPECT_DOUBLE_EQ(table->contentInset().top, 20);
    table->setContentOffset(plat::Point(0, 40));
    EXPECT_EQ(table->contentInset(), (plat::EdgeInsets{0, 0, 0, 0}));
}

TEST_F(PullRefreshTest, ContentViewsAddingTwiceAndClosingAndOpening) {
    MUI_addPullToRefreshWithActionHandler(*list_, [](MUIRefreshControl&) {});
    auto first = refreshControl(*list_);
    MUI_addPullToRefreshWithActionHandler(*list_, [](MUIRefreshControl&) {});
    auto second = refreshControl(*list_);
    EXPECT_NE(first, second);
    int controls = 0;
    for (auto& v : list_->subviews()) controls += std::dynamic_pointer_cast<MUIRefreshControl>(v) ? 1 : 0;
    EXPECT_EQ(controls, 2);
    first->removeFromSuperview();

    // A view that does not conform is refused; the old one stays, silent.
    auto content = std::make_shared<RecordingContent>();
    second->setContainView(content);
    second->setContainView(std::make_shared<plat::Label>());
    EXPECT_EQ(second->containView(), content);
    EXPECT_EQ(content->superview().get(), second.get());
    const int before = content->reports;
    pullDown(20);
    driver_.touchUp();
    EXPECT_EQ(content->reports, before);

    // Closed and opened again: a working control.
    int runs = 0;
    second->setRefreshActionHandler([&](MUIRefreshControl&) { ++runs; });
    second->setContainView(std::make_shared<MUICircleContentView>());
    MUI_closeRefreshing(*list_);
    EXPECT_EQ(second->superviewPtr(), nullptr);
    pullDown(80);
    driver_.touchUp();
    EXPECT_EQ(runs, 0);
    plat::test::advance(1);
    plat::test::runPending();
    MUI_openRefreshing(*list_);
    EXPECT_EQ(second->superviewPtr(), list_.get());
    pullDown(80);
    driver_.touchUp();
    EXPECT_EQ(runs, 1);
}

TEST_F(PullRefreshTest, HandlerOfAControlThatIsGoneIsSkipped) {
    int runs = 0;
    {
        auto control = MUIRefreshControl::init();
        control->setRefreshActionHandler([&](MUIRefreshControl&) { ++runs; });
        list_->addSubview(control);
        control->beginRefreshing();
        control->removeFromSuperview();
    }
    plat::test::advance(0.3);
    plat::test::runPending();
    EXPECT_EQ(runs, 0);
}

TEST_F(PullRefreshTest, LoadMoreArmsAtExactlyTheThresholdAndHonoursTheNoMoreFlag) {
    int runs = 0;
    MUI_addPullToLoadMoreWithActionHandler(*list_, [&](MUIRefreshControl&) { ++runs; });
    auto control = loadMoreControl(*list_);
    auto content = std::dynamic_pointer_cast<MUILoadMoreContentView>(control->containView());
    ASSERT_TRUE(content);
    list_->setContentOffset(plat::Point(0, 620));  // the end of the 1000-point content
    EXPECT_DOUBLE_EQ(control->frame().origin.y, 1000);

    content->setLoadMoreFlag(0);
    driver_.touchDown(plat::Point(160, 300));
    driver_.touchMove(plat::Point(160, 270), 3, 0.15);
    EXPECT_EQ(content->messageLabel()->text(), "Pull up to load more");
    driver_.touchMove(plat::Point(160, 250), 2, 0.1);
    EXPECT_DOUBLE_EQ(list_->contentOffset().y, 670);
    EXPECT_TRUE(control->isTrigged()) << "exactly 50 points arms";
    EXPECT_EQ(content->messageLabel()->text(), "Release to load more");
    driver_.touchUp();
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_DOUBLE_EQ(list_->contentInset().bottom, 50);
    EXPECT_EQ(runs, 1);
    control->endRefreshing();
    plat::test::advance(0.5);
    plat::test::runPending();
    EXPECT_DOUBLE_EQ(list_->contentInset().bottom, 0);
    list_->setContentOffset(plat::Point(0, 620));

    content->setLoadMoreFlag(1);
    driver_.touchDown(plat::Point(160, 300));
    driver_.touchMove(plat::Point(160, 200), 5, 0.25);
    EXPECT_EQ(content->messageLabel()->text(), "No more data");
    EXPECT_TRUE(control->isTrigged());
    const std::string path = renderKeyWindow("load-more-no-more");
    EXPECT_EQ(driver_.findByText("No more data")->superview(), content);
    driver_.touchUp();
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_EQ(runs, 1);
    (void)path;
}

}  // namespace
