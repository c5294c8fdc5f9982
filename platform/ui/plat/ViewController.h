#pragma once
// A screen: owns a root view (made on first access: loadView, then
// viewDidLoad), hears appearance callbacks in the platform's order, contains
// child controllers and presents others modally.
//
// Appearance: will-callbacks run when a transition starts, did-callbacks when
// it ends; an animated transition ends when the clock passes its duration
// (kNavigationTransitionDuration, kPresentationTransitionDuration), a plain
// one on the next turn of the main queue. Starting a transition while
// another is under way completes the earlier one first.
//
// Orders (A on screen, B arriving):
//   push B:     B.viewDidLoad, B.willMoveToParent(nav), nav delegate willShow(B),
//               A.viewWillDisappear, B.viewWillAppear, ...transition...,
//               A.viewDidDisappear, B.viewDidAppear, B.didMoveToParent(nav),
//               nav delegate didShow(B)
//   pop B:      B.willMoveToParent(null), delegate willShow(A), B.viewWillDisappear,
//               A.viewWillAppear, ..., B.viewDidDisappear, A.viewDidAppear,
//               B.didMoveToParent(null), delegate didShow(A)
//   present B:  B.viewDidLoad, A.viewWillDisappear, B.viewWillAppear, ...,
//               B.viewDidAppear, A.viewDidDisappear, completion
//   dismiss B:  B.viewWillDisappear, A.viewWillAppear, ..., B.viewDidDisappear,
//               A.viewDidAppear, completion
//   tab switch: shouldSelect, A.viewWillDisappear, B.viewWillAppear,
//               A.viewDidDisappear, B.viewDidAppear, didSelect (at once)
// Presentation styles that keep the presenter on screen (over full screen,
// alerts) give the presenter no callbacks.
//
// Main thread only.

#include "plat/Application.h"
#include "plat/Geometry.h"
#include "plat/Responder.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;
class Window;

inline constexpr double kNavigationTransitionDuration = 0.35;
inline constexpr double kPresentationTransitionDuration = 0.4;

enum class ModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

/// Edges for extended layout (values as the platform numbers them).
namespace RectEdge {
inline constexpr unsigned None = 0;
inline constexpr unsigned Top = 1;
inline constexpr unsigned Left = 2;
inline constexpr unsigned Bottom = 4;
inline constexpr unsigned Right = 8;
inline constexpr unsigned All = 15;
}  // namespace RectEdge

class ViewController : public Responder {
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;

    // The view -------------------------------------------------------------------
    /// The root view, loaded on first access.
    std::shared_ptr<View> view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    void loadViewIfNeeded();
    /// Makes the root view; the default makes a plain view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // Title and items ------------------------------------------------------------
    const std::string& title() const { return title_; }
    /// Also the navigation item's title and the tab bar item's title, like the platform.
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> sharedNavigationItem();
    TabBarItem& tabBarItem();
    std::shared_ptr<TabBarItem> tabBarItemIfCreated() const { return tabBarItem_; }
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // Containment ----------------------------------------------------------------
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Presentation ---------------------------------------------------------------
    /// Presents over the root-most controller of this one's chain (or the
    /// nearest one that defines a presentation context). Ignored while this
    /// chain already presents something.
    void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                               std::function<void()> completion = {});
    /// Dismisses what this controller presents (with everything above it), or
    /// this controller when it is presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { modalStyle_ = s; }
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool d) { definesContext_ = d; }

    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    AppearanceState appearanceState() const { return appearance_; }
    bool isVisible() const { return appearance_ == AppearanceState::Appeared; }

    // Appearance -----------------------------------------------------------------
    /// Starts (will-callbacks) or ends (did-callbacks) an appearance change of
    /// this controller and the children it forwards to. Repeated calls in the
    /// same direction do nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    /// The children that hear this controller's appearance changes.
    virtual std::vector<ViewController*> childrenForAppearanceForwarding() const;
    /// Called before appearing children are told, so a container can put their views in place.
    virtual void prepareChildrenForAppearance() {}
    /// Called at the very end of an appearance change, after the children heard theirs.
    virtual void appearanceTransitionDidFinish(bool appeared, bool animated) {}

    // Bars, status bar and orientation --------------------------------------------
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate();
    /// A process-wide rule that may choose a controller's status-bar style over
    /// its own preference (none: the controller's preference holds). A
    /// navigation controller asks it for its top controller first.
    using StatusBarStyleResolver = std::function<std::optional<StatusBarStyle>(const ViewController& vc)>;
    static void setStatusBarStyleResolver(StatusBarStyleResolver resolver);
    /// The style the status bar takes while this controller is on top.
    StatusBarStyle statusBarStyleToShow() const;
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::Portrait; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }
    unsigned edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(unsigned e) { edges_ = e; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool v) { includesOpaqueBars_ = v; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool v) { adjustsInsets_ = v; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool v) { hidesBottomBar_ = v; }

    // Editing --------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated) { editing_ = editing; }

    // Walking and the responder chain ---------------------------------------------
    /// This controller, its children and what it presents, depth first.
    void forEachController(const std::function<void(ViewController&)>& fn);
    Responder* nextResponder() const override;
    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }
    /// The window of the loaded view, or null.
    Window* viewWindow() const;

    /// Transitions (navigation, presentation) whose did-part has not run yet.
    static int pendingTransitionCount();
    /// Completes every transition under way now (its did-part runs at once).
    static void finishPendingTransitions();
    /// Completes the transitions under way that `owner` started.
    static void finishPendingTransitions(const void* owner);
    /// Schedules the did-part of a transition after `duration` (0: next turn).
    /// A navigation controller passes itself as `owner`: its transitions run
    /// beside those of other navigation controllers.
    static void startTransition(double duration, std::function<void()> finish, const void* owner = nullptr);

    // Appearance hooks -----------------------------------------------------------
    /// Process-wide code that runs right after every controller's
    /// viewDidAppear / viewDidDisappear (the controller's own override first).
    /// Installed once, at start-up; a second install of either hook is refused
    /// (answers false) and leaves the first in place.
    using AppearanceHook = std::function<void(ViewController& vc, bool animated)>;
    static bool installDidAppearHook(AppearanceHook hook);
    static bool installDidDisappearHook(AppearanceHook hook);
    /// Removes both hooks (for tests of the installing code).
    static void removeAppearanceHooksForTesting();

    std::string description() const override;

private:
    void setAppearance(AppearanceState s, bool animated);
    void dismissChainAbove(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    bool definesContext_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool removedPresenterView_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool lastAnimated_ = false;
    unsigned edges_ = RectEdge::All;
    bool includesOpaqueBars_ = false;
    bool adjustsInsets_ = true;
    bool hidesBottomBar_ = false;
    bool editing_ = false;

protected:
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    friend class NavigationController;
    friend class TabBarController;
};

}  // namespace plat
