#pragma once
// Screens side by side under a tab bar: one shows at a time. A tap on a tab
// asks the delegate whether to select it, switches (appearance callbacks of
// both screens at once) and tells the delegate; a tap on the selected tab of
// a navigation stack pops it to its root. Setting the selection in code does
// not consult the delegate, like the platform.

#include "plat/TabBar.h"
#include "plat/ViewController.h"

#include <memory>
#include <vector>

namespace plat {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarController& tbc, ViewController& vc) { return true; }
    virtual void tabBarControllerDidSelectViewController(TabBarController& tbc, ViewController& vc) {}
};

class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated = false);
    size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& vc);
    TabBar& tabBar();
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

    /// What a user's tap on tab `index` does.
    void userSelectedTab(size_t index);
    /// The items changed (a screen set a new tab bar item).
    void tabItemsChanged();
    /// Frame of the selected screen's view.
    Rect contentFrame() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<ViewController*> childrenForAppearanceForwarding() const override;
    void prepareChildrenForAppearance() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    void select(size_t index);
    bool tabBarShown() const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    size_t selected_ = 0;
    std::shared_ptr<TabBar> bar_;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace plat
