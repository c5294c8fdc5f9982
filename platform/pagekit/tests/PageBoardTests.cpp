#include <gtest/gtest.h>

#include <filesystem>

#include "PageKitTestSupport.h"
#include "plat/Label.h"
#include "plat/NavigationController.h"
#include "plat/NotificationCenter.h"
#include "plat/PageBoard.h"
#include "plat/Renderer.h"
#include "plat/TestDriver.h"
#include "plat/View.h"

namespace plat {
namespace {

using pagekit_test::ScreenTest;

// A board that builds a label on CreateViews and drops it on DeleteViews.
class SampleBoard : public PageBoard {
public:
    explicit SampleBoard(std::string text = "Sample board") : text_(std::move(text)) {}
    void handleSignal(PageSignal signal, bool animated) override {
        PageBoard::handleSignal(signal, animated);
        if (signal == PageSignal::CreateViews) {
            label = std::make_shared<Label>(Rect(20, 100, 280, 30));
            label->setText(text_);
            view()->addSubview(label);
        } else if (signal == PageSignal::DeleteViews) {
            label.reset();
        }
    }
    std::shared_ptr<Label> label;

private:
    std::string text_;
};

// Consecutive layout passes collapse into one entry: how many passes the
// platform runs between two other signals is its own business.
std::vector<std::string> collapsed(const PageSignalLog& log) {
    std::vector<std::string> out;
    for (auto& name : log.names())
        if (out.empty() || name != "LayoutViews" || out.back() != "LayoutViews") out.push_back(name);
    return out;
}

TEST_F(ScreenTest, BoardPushedCoveredPoppedAndReleasedReceivesItsSignalsInOrder) {
    auto root = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(root);
    showInWindow(nav);

    auto board = makeBoard<SampleBoard>();
    auto log = board->signalLog();
    nav->pushViewController(board, true);
    settle();
    EXPECT_EQ(collapsed(*log),
              (std::vector<std::string>{"CreateViews", "LoadData", "WillAppear", "LayoutViews", "DidAppear"}));
    EXPECT_TRUE(log->entries()[2].animated) << "WillAppear carries the animated flag";

    // Covered by another board, then uncovered.
    log->clear();
    auto cover = makeBoard<SampleBoard>("Cover");
    ASSERT_TRUE(board->pushBoard(cover, false));
    settle();
    nav->popViewControllerAnimated(false);
    settle();
    cover.reset();
    EXPECT_EQ(collapsed(*log),
              (std::vector<std::string>{"WillDisappear", "DidDisappear", "WillAppear", "LayoutViews", "DidAppear"}));

    // Popped and released.
    log->clear();
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(collapsed(*log), (std::vector<std::string>{"WillDisappear", "DidDisappear"}));
    board.reset();
    settle();
    EXPECT_EQ(collapsed(*log), (std::vector<std::string>{"WillDisappear", "DidDisappear", "FreeData", "DeleteViews"}));
}

TEST_F(ScreenTest, UnloadedViewsAreCreatedAgainOnTheNextViewAccessOnly) {
    auto board = makeBoard<SampleBoard>();
    auto log = board->signalLog();
    board->loadViewIfNeeded();
    ASSERT_TRUE(board->label);
    EXPECT_TRUE(board->unloadViewsIfNotInWindow());
    EXPECT_FALSE(board->label) << "DeleteViews let the board drop its views";
    EXPECT_FALSE(board->isViewLoaded());
    EXPECT_EQ(log->names(), (std::vector<std::string>{"CreateViews", "LoadData", "FreeData", "DeleteViews"}));
    board->view();
    EXPECT_EQ(log->names().size(), 6u);
    EXPECT_EQ(log->names()[4], "CreateViews");
    EXPECT_EQ(log->names()[5], "LoadData");

    // A board in a window keeps its views.
    showInWindow(board);
    EXPECT_FALSE(board->unloadViewsIfNotInWindow());
    EXPECT_TRUE(board->isViewLoaded());

    // A board whose views never existed frees nothing at release.
    auto idle = makeBoard<SampleBoard>();
    auto idleLog = idle->signalLog();
    idle.reset();
    EXPECT_TRUE(idleLog->entries().empty());
}

// A chain of boards, each one's view inside the previous one's view.
std::vector<std::shared_ptr<SampleBoard>> embedChain(const std::shared_ptr<ViewController>& outer, int depth) {
    std::vector<std::shared_ptr<SampleBoard>> chain;
    std::shared_ptr<ViewController> holder = outer;
    for (int i = 0; i < depth; ++i) {
        auto inner = makeBoard<SampleBoard>("level " + std::to_string(i + 1));
        holder->view()->addSubview(inner->view());
        chain.push_back(inner);
        holder = inner;
    }
    return chain;
}

TEST_F(ScreenTest, NavigationIsFoundUpTwentyLevelsOfParentsAndViewOwners) {
    auto outer = makeBoard<SampleBoard>("Outer");
    auto nav = std::make_shared<NavigationController>(outer);
    showInWindow(nav);

    EXPECT_EQ(frameworkNavigationController(*outer), nav.get());
    auto three = embedChain(outer, 3);
    EXPECT_EQ(three.back()->navigationController(), nullptr) << "the platform alone does not find it";
    EXPECT_EQ(frameworkNavigationController(*three.back()), nav.get());

    auto twenty = embedChain(outer, 20);
    EXPECT_EQ(frameworkNavigationController(*twenty.back()), nav.get());
    auto twentyOne = embedChain(outer, 21);
    EXPECT_EQ(frameworkNavigationController(*twentyOne.back()), nullptr);

    // A child controller of an embedded board: parents and owners mix.
    auto child = makeBoard<SampleBoard>("Child");
    three.back()->addChildViewController(child);
    EXPECT_EQ(frameworkNavigationController(*child), nav.get());

    // pushBoard from a deep board pushes onto the outer navigation controller.
    auto pushed = makeBoard<SampleBoard>("Pushed");
    ASSERT_TRUE(three.back()->pushBoard(pushed, false));
    settle();
    EXPECT_EQ(nav->topViewController(), pushed);
    EXPECT_FALSE(twentyOne.back()->pushBoard(makeBoard<SampleBoard>(), false));
}

TEST_F(ScreenTest, BarHelpersHideAndShowTheBarOfAPlainViewControllerToo) {
    auto plain = std::make_shared<ViewController>();
    auto nav = std::make_shared<NavigationController>(plain);
    showInWindow(nav);
    ASSERT_FALSE(nav->isNavigationBarHidden());

    EXPECT_TRUE(hideNavigationBar(*plain, true));
    settle();
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(isNavigationBarShownByFramework(*plain));
    EXPECT_TRUE(showNavigationBar(*plain, false));
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(isNavigationBarShownByFramework(*plain));

    // A board embedded in the plain controller's view reaches the same bar.
    auto embedded = makeBoard<SampleBoard>();
    plain->view()->addSubview(embedded->view());
    EXPECT_TRUE(hideNavigationBar(*embedded, false));
    EXPECT_TRUE(nav->isNavigationBarHidden());

    // Without a navigation controller nothing happens.
    auto lonely = std::make_shared<ViewController>();
    EXPECT_FALSE(showNavigationBar(*lonely, true));
    EXPECT_FALSE(isNavigationBarShownByFramework(*lonely));
}

TEST_F(ScreenTest, BoardNotificationObserversAreRemovedTogetherAndAtRelease) {
    int heard = 0;
    auto board = makeBoard<SampleBoard>();
    board->observeNotification("LoginChange", [&](const Notification&) { ++heard; });
    board->observeNotification("MainView_msgCenter", [&](const Notification&) { ++heard; });
    NotificationCenter::defaultCenter().post("LoginChange");
    EXPECT_EQ(heard, 1);
    board->unobserveAllNotifications();
    NotificationCenter::defaultCenter().post("LoginChange");
    NotificationCenter::defaultCenter().post("MainView_msgCenter");
    EXPECT_EQ(heard, 1);

    board->observeNotification("LoginChange", [&](const Notification&) { ++heard; });
    board.reset();
    NotificationCenter::defaultCenter().post("LoginChange");
    EXPECT_EQ(heard, 1) << "a released board hears nothing";
}

}  // namespace
}  // namespace plat
