#pragma once
// A stack of screens under a navigation bar: push, pop, pop to a screen or
// to the root, replace the stack; a delegate hears will-show when a
// transition starts and did-show when it ends (see ViewController.h for the
// order of callbacks). The bar shows each screen's navigation item; its back
// button pops. The left-edge swipe (interactive pop gesture) pops too.

#include "plat/GestureRecognizer.h"
#include "plat/NavigationBar.h"
#include "plat/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(NavigationController& nav, ViewController& vc,
                                                            bool animated) {}
    virtual void navigationControllerDidShowViewController(NavigationController& nav, ViewController& vc,
                                                           bool animated) {}
};

/// A navigation controller is also a delegate of its kind, so a subclass may
/// answer its own callbacks by making itself its delegate (a weak link).
class NavigationController : public ViewController, public NavigationControllerDelegate {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    static std::shared_ptr<NavigationController> initWithRootViewController(std::shared_ptr<ViewController> root) {
        return std::make_shared<NavigationController>(std::move(root));
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    /// What shows: what the top screen presents, else the top screen.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(std::shared_ptr<ViewController> vc, bool animated);
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* vc, bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& d) { delegate_ = d; }
    /// The left-edge swipe that pops the top screen.
    std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

    /// Whether this controller is the platform's image picker (a navigation
    /// controller of its own kind); the image picker's class answers true.
    virtual bool isImagePickerController() const { return false; }

    // Push and did-show hooks ----------------------------------------------------
    /// Process-wide code around every push: it gets the push's arguments and
    /// `push`, which does the platform's own push, and decides when to call it.
    using PushHook = std::function<void(NavigationController& nav, const std::shared_ptr<ViewController>& vc,
                                        bool animated, const std::function<void()>& push)>;
    /// Process-wide code that answers the did-show call of a navigation
    /// controller that is its own delegate (a subclass that overrides
    /// navigationControllerDidShowViewController decides for itself).
    using DidShowHook = std::function<void(NavigationController& nav, ViewController& vc, bool animated)>;
    /// Installed once at start-up; a second install is refused (false).
    static bool installPushHook(PushHook hook);
    static bool installDidShowHook(DidShowHook hook);
    static void removeHooksForTesting();

    void navigationControllerDidShowViewController(NavigationController& nav, ViewController& vc,
                                                   bool animated) override;

    /// The frame a screen's view gets inside this controller's view.
    Rect contentFrameFor(const ViewController& vc) const;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<ViewController*> childrenForAppearanceForwarding() const override;
    void prepareChildrenForAppearance() override;
    void viewWillAppear(bool animated) override;
    void appearanceTransitionDidFinish(bool appeared, bool animated) override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    StatusBarStyle preferredStatusBarStyle() const override;

private:
    bool onScreen() const;
    void platformPush(std::shared_ptr<ViewController> vc, bool animated);
    void installView(ViewController& vc, bool below);
    void adjustInsets(ViewController& vc);
    /// Moves from `from` (leaving) to `to` (arriving); `removed` leave the stack.
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool animated,
                    bool pushing, std::vector<std::shared_ptr<ViewController>> removed);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
};

}  // namespace plat
