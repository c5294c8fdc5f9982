#include "UiTestSupport.h"

#include "plat/NavigationController.h"
#include "plat/TabBarController.h"

#include <functional>
#include <sstream>

using namespace plat;
using namespace plat::uitest;

namespace {

/// Everything controllers and delegates report, in order.
struct Log {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    std::string take() {
        std::ostringstream out;
        for (size_t i = 0; i < lines.size(); ++i) out << (i ? " " : "") << lines[i];
        lines.clear();
        return out.str();
    }
};

class Recorder : public ViewController {
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.add(name_ + ".load"); }
    void viewWillAppear(bool a) override { log_.add(name_ + ".willAppear" + (a ? "+" : "") + flags()); }
    void viewDidAppear(bool a) override { log_.add(name_ + ".didAppear" + (a ? "+" : "")); }
    void viewWillDisappear(bool a) override { log_.add(name_ + ".willDisappear" + (a ? "+" : "") + flags()); }
    void viewDidDisappear(bool a) override { log_.add(name_ + ".didDisappear" + (a ? "+" : "")); }
    void willMoveToParentViewController(ViewController* p) override {
        log_.add(name_ + ".willMove(" + (p ? "nav" : "nil") + ")");
    }
    void didMoveToParentViewController(ViewController* p) override {
        log_.add(name_ + ".didMove(" + (p ? "nav" : "nil") + ")");
    }

private:
    // Marks of the states the platform reports during appearance changes.
    std::string flags() const {
        std::string f;
        if (isMovingToParentViewController()) f += "[moving-to]";
        if (isMovingFromParentViewController()) f += "[moving-from]";
        if (isBeingPresented()) f += "[presented]";
        if (isBeingDismissed()) f += "[dismissed]";
        return f;
    }
    std::string name_;
    Log& log_;
};

class NavRecorder : public NavigationControllerDelegate {
public:
    explicit NavRecorder(Log& log) : log_(log) {}
    void navigationControllerWillShowViewController(NavigationController&, ViewController&, bool) override {
        log_.add("willShow");
    }
    void navigationControllerDidShowViewController(NavigationController&, ViewController&, bool) override {
        log_.add("didShow");
    }

private:
    Log& log_;
};

class TabRecorder : public TabBarControllerDelegate {
public:
    explicit TabRecorder(Log& log) : log_(log) {}
    bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) override {
        log_.add("shouldSelect");
        return allow;
    }
    void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) override { log_.add("didSelect"); }
    bool allow = true;

private:
    Log& log_;
};

}  // namespace

// Each step acts on the screens as the previous steps left them: a tab bar of
// [navigation stack of A, D, E]. "during" is what is heard when the call
// returns; "after" what follows once the clock passes the transition time
// (and nothing of it a hundredth of a second before, for animated steps).
TEST_F(UiTest, LifecycleCallbacksComeInThePlatformsOrder) {
    Log log;
    auto A = std::make_shared<Recorder>("A", log);
    auto B = std::make_shared<Recorder>("B", log);
    auto C = std::make_shared<Recorder>("C", log);
    auto D = std::make_shared<Recorder>("D", log);
    auto E = std::make_shared<Recorder>("E", log);
    auto nav = std::make_shared<NavigationController>(A);
    auto navDelegate = std::make_shared<NavRecorder>(log);
    nav->setDelegate(navDelegate);
    auto tabs = std::make_shared<TabBarController>();
    auto tabDelegate = std::make_shared<TabRecorder>(log);
    tabs->setDelegate(tabDelegate);
    tabs->setViewControllers({nav, D, E});
    log.take();
    showInWindow(tabs);
    EXPECT_EQ(log.take(), "A.load willShow A.willAppear A.didAppear didShow");

    struct Step {
        const char* what;
        std::function<void()> action;
        double duration;  // 0: plain, finishes on the next turn
        const char* during;
        const char* after;
    };
    const Step steps[] = {
        {"push animated", [&] { nav->pushViewController(B, true); }, kNavigationTransitionDuration,
         "B.willMove(nav) B.load willShow A.willDisappear+ B.willAppear+[moving-to]",
         "A.didDisappear+ B.didAppear+ B.didMove(nav) didShow"},
        {"push plain", [&] { nav->pushViewController(C, false); }, 0,
         "C.willMove(nav) C.load willShow B.willDisappear C.willAppear[moving-to]",
         "B.didDisappear C.didAppear C.didMove(nav) didShow"},
        {"pop animated", [&] { nav->popViewControllerAnimated(true); }, kNavigationTransitionDuration,
         "C.willMove(nil) willShow C.willDisappear+[moving-from] B.willAppear+",
         "C.didDisappear+ B.didAppear+ C.didMove(nil) didShow"},
        {"pop to root", [&] { nav->popToRootViewControllerAnimated(true); }, kNavigationTransitionDuration,
         "B.willMove(nil) willShow B.willDisappear+[moving-from] A.willAppear+",
         "B.didDisappear+ A.didAppear+ B.didMove(nil) didShow"},
        {"present", [&] { A->presentViewController(C, true, [&] { log.add("presented"); }); },
         kPresentationTransitionDuration, "A.willDisappear+ C.willAppear+[presented]",
         "C.didAppear+ A.didDisappear+ presented"},
        {"dismiss", [&] { C->dismissViewControllerAnimated(true, [&] { log.add("dismissed"); }); },
         kPresentationTransitionDuration, "C.willDisappear+[dismissed] willShow A.willAppear+",
         "C.didDisappear+ A.didAppear+ didShow dismissed"},
        {"tab switch", [&] { tabs->userSelectedTab(1); }, 0,
         "shouldSelect A.willDisappear D.load D.willAppear A.didDisappear D.didAppear didSelect", ""},
        {"tab refused",
         [&] {
             tabDelegate->allow = false;
             tabs->userSelectedTab(2);
             tabDelegate->allow = true;
         },
         0, "shouldSelect", ""},
        {"tab in code", [&] { tabs->setSelectedIndex(0); }, 0,
         "D.willDisappear willShow A.willAppear D.didDisappear A.didAppear didShow", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.action();
        EXPECT_EQ(log.take(), step.during);
        if (step.duration > 0) {
            test::advance(step.duration - 0.01);
            EXPECT_EQ(log.take(), "") << "finished before the transition time";
            test::advance(0.01);
        } else {
            test::runPending();
        }
        EXPECT_EQ(log.take(), step.after);
        EXPECT_EQ(ViewController::pendingTransitionCount(), 0);
    }
    EXPECT_EQ(tabs->selectedViewController(), nav);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(A->presentedViewController(), nullptr);
    EXPECT_TRUE(A->isVisible());
    EXPECT_FALSE(C->isVisible());
}

TEST_F(UiTest, NavigationStateAndViewsFollowTheStack) {
    auto root = std::make_shared<ViewController>();
    root->setTitle("Root");
    auto next = std::make_shared<ViewController>();
    next->setTitle("Next");
    auto nav = std::make_shared<NavigationController>(root);
    auto window = showInWindow(nav);
    EXPECT_EQ(next->navigationController(), nullptr);
    nav->pushViewController(next, true);
    EXPECT_EQ(next->navigationController(), nav.get());
    EXPECT_EQ(nav->topViewController(), next);
    // Both views are in the window during the transition, only the new one after.
    EXPECT_TRUE(root->viewIfLoaded()->window());
    test::advance(kNavigationTransitionDuration);
    EXPECT_EQ(root->viewIfLoaded()->window(), nullptr);
    EXPECT_EQ(next->viewIfLoaded()->window(), window.get());
    // The bar shows the new title and a back button titled by the screen below.
    auto& bar = nav->navigationBar();
    ASSERT_TRUE(bar.titleLabel());
    EXPECT_EQ(bar.titleLabel()->text(), "Next");
    ASSERT_TRUE(bar.backButton());
    EXPECT_EQ(bar.backButton()->currentTitle(), "\xE2\x80\xB9 Root");
    // The bar sits under the status bar; a translucent bar lets content extend under it.
    EXPECT_EQ(bar.frame(), Rect(0, 20, 320, 44));
    EXPECT_EQ(next->viewIfLoaded()->frame(), Rect(0, 0, 320, 568));
    next->setEdgesForExtendedLayout(RectEdge::None);
    nav->viewIfLoaded()->setNeedsLayout();
    nav->viewIfLoaded()->layoutIfNeeded();
    EXPECT_EQ(next->viewIfLoaded()->frame(), Rect(0, 64, 320, 504));
    // Pushing the same screen twice is ignored; popping the root is refused.
    nav->pushViewController(next, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    nav->popViewControllerAnimated(false);
    test::runPending();
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
    EXPECT_EQ(next->parentViewController(), nullptr);
}

TEST_F(UiTest, PresentationChainsDismissFromTheBottom) {
    auto root = std::make_shared<ViewController>();
    auto first = std::make_shared<ViewController>();
    auto second = std::make_shared<ViewController>();
    showInWindow(root);
    int completions = 0;
    root->presentViewController(first, false, [&] { ++completions; });
    test::runPending();
    // A second presentation on the same presenter is refused; the top one presents instead.
    root->presentViewController(second, false, [&] { ++completions; });
    test::runPending();
    EXPECT_EQ(root->presentedViewController(), first);
    first->presentViewController(second, false, [&] { ++completions; });
    test::runPending();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(second->presentingViewController(), first.get());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(root->isVisible());
    // Dismissing from the root takes the whole chain away.
    root->dismissViewControllerAnimated(true, [&] { ++completions; });
    test::advance(kPresentationTransitionDuration);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(root->viewIfLoaded()->window());
}

TEST_F(UiTest, NavigationControllerCanBeItsOwnDelegate) {
    // As the kit's navigation helpers do: the stack answers its own did-show.
    class SelfDelegating : public NavigationController {
    public:
        using NavigationController::NavigationController;
        int shown = 0;
        void navigationControllerDidShowViewController(NavigationController&, ViewController&, bool) override {
            ++shown;
        }
    };
    auto nav = std::make_shared<SelfDelegating>(std::make_shared<ViewController>());
    nav->setDelegate(std::static_pointer_cast<NavigationControllerDelegate>(nav));
    showInWindow(nav);
    nav->pushViewController(std::make_shared<ViewController>(), true);
    test::advance(kNavigationTransitionDuration);
    EXPECT_EQ(nav->shown, 2);  // the first appearance and the push
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->navigationBar().isHidden());
    EXPECT_EQ(nav->topViewController()->viewIfLoaded()->frame(), Rect(0, 0, 320, 568));
}
