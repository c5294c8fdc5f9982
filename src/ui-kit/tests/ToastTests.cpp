#include <gtest/gtest.h>

#include <thread>

#include "plat/Label.h"
#include "plat/MainThread.h"
#include "plat/ProgressHUD.h"
#include "plat/TestDriver.h"
#include "ui-kit/Toast/Toastbay_MUIEx.h"
#include "ui-kit/Toast/Toastbay_MUIExt.h"
#include "ui-kit/tests/UiKitTestSupport.h"

namespace {

using uikit_test::UiKitTest;

class ToastTest : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        window_ = showWindow();
        helper_ = Toastbay_MUIExt::init();
    }
    /// The title of the toast showing in the key window ("" when none shows).
    std::string showingToast() const {
        for (const auto& hud : plat::ProgressHUD::allHUDsForView(*window_))
            if (hud != helper_->loadingView() && hud->isShowing()) return hud->labelText();
        return {};
    }
    /// Moves the clock in small steps and notes when each toast title first shows.
    std::vector<std::pair<std::string, double>> watchToasts(double seconds) {
        std::vector<std::pair<std::string, double>> seen;
        const double step = 0.05;
        std::string last;
        for (double t = 0; t <= seconds + 1e-9; t += step) {
            plat::test::runPending();
            const std::string now = showingToast();
            if (!now.empty() && now != last) seen.push_back({now, t});
            last = now;
            plat::test::advance(step);
        }
        return seen;
    }

    std::shared_ptr<plat::Window> window_;
    std::shared_ptr<Toastbay_MUIExt> helper_;
};

TEST_F(ToastTest, QueuedToastsShowOneAfterAnotherInOrder) {
    helper_->showWithText(true, "first");
    helper_->showWithText(true, "second");
    helper_->showWithText(true, "third");
    const auto seen = watchToasts(8);
    ASSERT_EQ(seen.size(), 3u);
    const char* names[] = {"first", "second", "third"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].first, names[i]);
        EXPECT_NEAR(seen[i].second, 2.3 * i, 0.051) << names[i];
    }
    EXPECT_EQ(helper_->pendingToastCount(), 0u);
    EXPECT_TRUE(plat::ProgressHUD::allHUDsForView(*window_).size() <= 1);  // only the loading indicator stays
}

TEST_F(ToastTest, EachToastStaysTwoSecondsOverTheWindowCentre) {
    helper_->showWithText(true, "saved");
    plat::test::runPending();
    ASSERT_EQ(showingToast(), "saved");
    auto toast = plat::ProgressHUD::allHUDsForView(*window_).back();
    EXPECT_EQ(toast->mode(), plat::ProgressHUDMode::Text);
    EXPECT_EQ(toast->margin(), 10);
    EXPECT_EQ(toast->yOffset(), 200);  // a 640 x 1136 pixel screen
    EXPECT_FALSE(toast->isUserInteractionEnabled());
    plat::test::advance(1.99);
    EXPECT_EQ(showingToast(), "saved");
    plat::test::advance(0.02);
    EXPECT_EQ(showingToast(), "");
    plat::test::advance(0.3);
    EXPECT_FALSE(toast->superview());  // gone once faded

    plat::Screen::mainScreen()->setBounds({0, 0, 375, 667});
    helper_->showWithText(true, "elsewhere");
    plat::test::runPending();
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*window_).back()->yOffset(), 170);
}

TEST_F(ToastTest, AnEmptyTextQueuesNothing) {
    helper_->showWithText(true, "");
    plat::test::runPending();
    EXPECT_EQ(helper_->pendingToastCount(), 0u);
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*window_).size(), 1u);  // the loading indicator alone
}

TEST_F(ToastTest, AToastAskedFromAWorkerThreadShowsOnTheMainThread) {
    std::thread worker([helper = helper_] {
        EXPECT_FALSE(plat::isMainThread());
        helper->showWithText(true, "from a worker");
    });
    worker.join();
    plat::test::runPending();
    EXPECT_EQ(showingToast(), "from a worker");
}

TEST_F(ToastTest, LoadingIndicatorShowsHidesAndKeepsItsPlace) {
    auto loading = helper_->loadingView();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->superview().get(), window_.get());
    EXPECT_FALSE(loading->isShowing());

    helper_->hide(true);  // before any show: nothing
    EXPECT_FALSE(helper_->bShow());
    EXPECT_EQ(loading->alpha(), 0);

    helper_->showWithLabelWhihDetialsLabel(true, "Loading", "Fetching the course list");
    EXPECT_TRUE(helper_->bShow());
    EXPECT_TRUE(loading->isShowing());
    EXPECT_EQ(loading->mode(), plat::ProgressHUDMode::Indeterminate);
    helper_->show(true);  // empty texts clear the earlier ones
    EXPECT_EQ(loading->labelText(), "");
    EXPECT_EQ(loading->detailsLabelText(), "");
    helper_->setLabel("Again");
    helper_->setDetailsLabel(std::nullopt);  // none leaves the text
    EXPECT_EQ(loading->labelText(), "Again");

    helper_->hide(true);
    EXPECT_FALSE(helper_->bShow());
    plat::test::advance(1);
    EXPECT_EQ(loading->superview().get(), window_.get());  // kept, hidden

    helper_->show(false);
    helper_->hideAfterDelay(true, 1.0);
    plat::test::advance(0.9);
    EXPECT_TRUE(loading->isShowing());
    plat::test::advance(0.2);
    EXPECT_FALSE(loading->isShowing());
}

TEST_F(ToastTest, PerViewHUDs) {
    auto view = window_->rootViewController()->view();
    helper_->showWithTextInViewDelayTime(true, "stays", view, 0);
    plat::test::advance(10);
    auto huds = plat::ProgressHUD::allHUDsForView(*view);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_TRUE(huds[0]->isShowing());
    EXPECT_EQ(huds[0]->detailsLabelText(), "stays");  // the text goes to the details label
    EXPECT_EQ(huds[0]->labelText(), "");

    // A new per-view show removes the HUDs already there.
    helper_->showWithLableWithDetailLableInView(true, "Uploading", "1 of 3", view);
    huds = plat::ProgressHUD::allHUDsForView(*view);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]->labelText(), "Uploading");
    EXPECT_EQ(huds[0]->mode(), plat::ProgressHUDMode::Indeterminate);
    plat::test::advance(10);
    EXPECT_TRUE(huds[0]->isShowing());

    helper_->hideInView(true, view);
    plat::test::advance(1);
    EXPECT_TRUE(plat::ProgressHUD::allHUDsForView(*view).empty());

    helper_->showWithDetailTextInView(true, "two seconds", view);
    plat::test::advance(1.9);
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*view).size(), 1u);
    plat::test::advance(0.5);
    EXPECT_TRUE(plat::ProgressHUD::allHUDsForView(*view).empty());

    helper_->showWithTextInView(true, "one and a half", view);
    plat::test::advance(1.4);
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*view).size(), 1u);
    plat::test::advance(0.5);
    EXPECT_TRUE(plat::ProgressHUD::allHUDsForView(*view).empty());

    helper_->showWithTextInView(true, "nowhere", nullptr);  // no view: nothing
    helper_->hideInView(true, nullptr);
}

TEST_F(ToastTest, KeyWindowMessagesReuseTheLoadingIndicatorWhenItIsTheOnlyHUD) {
    auto ex = Toastbay_MUIEx::instance();
    ASSERT_EQ(plat::ProgressHUD::allHUDsForView(*window_).size(), 1u);
    EXPECT_EQ(ex->findHud(), helper_->loadingView());
    ex->showMsg("Saved", 1.0);
    auto hud = helper_->loadingView();
    EXPECT_EQ(hud->mode(), plat::ProgressHUDMode::Text);
    EXPECT_EQ(hud->labelText(), "Saved");
    EXPECT_TRUE(hud->isShowing());
    plat::test::advance(1.1);
    EXPECT_FALSE(hud->isShowing());

    ex->showDetailMsg("A longer message on two lines", 0);
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_EQ(hud->detailsLabelFont().pointSize(), 14);
    ex->showMsg("Working", true, 0);
    EXPECT_EQ(hud->mode(), plat::ProgressHUDMode::Indeterminate);
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    ex->hide(true, 0.5);
    plat::test::advance(1);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*window_).size(), 1u);
}

TEST_F(UiKitTest, KeyWindowMessagesMakeAHUDThatStays) {
    auto window = showWindow();
    auto ex = Toastbay_MUIEx::instance();
    ex->hide(true);  // finds (and so makes) the window's HUD
    auto hud = ex->findHud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(plat::ProgressHUD::allHUDsForView(*window).size(), 1u);
    ex->showMsg("Hello", 0.5);
    plat::test::advance(1);
    EXPECT_EQ(ex->findHud(), hud);  // hidden, still there
}

// Screens rendered to PNG and read through the test driver.
TEST_F(ToastTest, RenderedLoadingIndicatorToastAndRing) {
    auto content = std::make_shared<plat::Label>(plat::Rect{20, 80, 280, 30});
    content->setText("Course list");
    window_->rootViewController()->view()->addSubview(content);
    plat::TestDriver driver(window_);

    helper_->showWithLabelWhihDetialsLabel(true, "Loading", "Fetching the courses of your organisation");
    driver.settle();
    ASSERT_TRUE(driver.findByText("Loading"));
    ASSERT_TRUE(driver.findByText("Fetching the courses of your organisation"));
    const auto loadingPNG = renderKeyWindow("loading-indicator");
    const plat::Rect panel = helper_->loadingView()->panelFrame();
    EXPECT_EQ(rgbAt(loadingPNG, static_cast<int>(panel.minX() + 4) * 2, static_cast<int>(panel.midY()) * 2),
              "51,51,51");
    helper_->hide(false);

    helper_->showWithText(true, "Saved to favourites");
    plat::test::runPending();
    plat::test::advance(0.5);
    ASSERT_TRUE(driver.findByText("Saved to favourites"));
    EXPECT_FALSE(driver.findByText("Loading"));
    renderKeyWindow("text-toast");
    plat::test::advance(3);
    EXPECT_FALSE(driver.findByText("Saved to favourites"));

    auto view = window_->rootViewController()->view();
    auto ring = plat::ProgressHUD::showHUDAddedTo(*view, true);
    ring->setMode(plat::ProgressHUDMode::AnnularDeterminate);
    ring->setProgress(0.42);
    ring->setLabelText("42%");
    driver.settle();
    ASSERT_TRUE(driver.findByText("42%"));
    renderKeyWindow("determinate-ring-42");
}

}  // namespace
