#pragma once

#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WFMWebKit/WFMWebView.h"
#include "WFMWebKit/WFMWebViewDecorator.h"
#include "plat/BarButtonItem.h"
#include "plat/Color.h"
#include "plat/NotificationCenter.h"
#include "plat/Value.h"

class WFMMenuItem;
class WFMRegisteActionActivity;
class WFMWebLoadingView;

// Dresses the navigation bar of a web page screen: the page title, the back
// and close buttons (by back-button mode), the action button, extra buttons
// for registered menu items, the visibility filter a page may set on those
// buttons, and the thin progress bar under the navigation bar.
//
// Back-button modes: 0 none; 1 a back button while the page can go back;
// 2 a back button always, and a close button beside it once the back button
// has taken the page back.
//
// Main thread only.
class WFMNavigationBarDecorator : public WFMWebViewDecorator {
public:
    struct LoadingProgressState {
        std::int64_t loadingCount = 0;
        std::int64_t maxLoadCount = 0;
        bool interactive = false;
        double loadingProgress = 0;
    };
    using ActionButtonTouchHandler = std::function<void(const std::shared_ptr<WFMPureWebViewController>& screen)>;

    static constexpr const char* kActionButtonKey = "_kiv_menu";
    static constexpr const char* kHistoryChangedNotification = WFMWebView::kHistoryItemChangedNotification;
    static constexpr const char* kReadyStateScript = "document.readyState";
    static constexpr double kLoadingBarHeight = 2;
    static constexpr double kProgressAnimationDuration = 0.2;
    // The progress bar's colour when nothing gives one (0, 110/255, 1).
    static constexpr plat::Color kDefaultLoadingBarColor = plat::Color::colorWithRed(0, 110.0 / 255, 1, 1);
    // Accessibility identifiers of the three buttons.
    static constexpr const char* kBackButtonIdentifier = "wfm.web.back";
    static constexpr const char* kCloseButtonIdentifier = "wfm.web.close";
    static constexpr const char* kMoreButtonIdentifier = "wfm.web.more";

    static std::shared_ptr<WFMNavigationBarDecorator> initWithBackButtonMode(std::int64_t mode);
    ~WFMNavigationBarDecorator() override;

    std::string className() const override { return "WFMNavigationBarDecorator"; }

    // Chain operations.
    void setup() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView, const plat::URLRequest& request,
                                           plat::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(WFMWebViewProtocol& webView) override;
    void webViewDidFinishLoad(WFMWebViewProtocol& webView) override;
    void webViewDidFailLoadWithError(WFMWebViewProtocol& webView, const std::optional<plat::Error>& error) override;

    void registerNotification();
    void unRegisterNotification();
    void webViewHistoryDidChange(const plat::Notification& notification);

    // Progress.
    void handleLoadRequestCompletion();
    void resetLoadProgress();
    void startLoadProgress();
    void incrementLoadProgress();
    void finishLoadProgress();
    void setLoadingProgress(double progress);
    const LoadingProgressState& loadingProgressState() const { return loadingProgressState_; }

    // Bar items.
    void changeTitle();
    void setupNavigationBarItems();
    std::vector<std::shared_ptr<plat::BarButtonItem>> leftBarItems();
    std::vector<std::shared_ptr<plat::BarButtonItem>> rightBarItems();
    std::vector<std::shared_ptr<plat::BarButtonItem>> additionalBarItems();
    const std::shared_ptr<plat::BarButtonItem>& customBackBarItem();
    const std::shared_ptr<plat::BarButtonItem>& closeButtonItem();
    const std::shared_ptr<plat::BarButtonItem>& moreButtonItem();
    // The screen's menu items by lower-cased identifier.
    std::map<std::string, std::shared_ptr<WFMMenuItem>> lowercaseMenuItems() const;

    // Menu sheet. The activities offered for an item (none for an image):
    // without menu identifiers the registered default items, then every other
    // registered item; otherwise the items the identifiers name, in order.
    using Activities = std::vector<std::shared_ptr<WFMRegisteActionActivity>>;
    Activities applicationActivitiesForItem(const plat::Value& item);
    // The platform activities the sheet leaves out (none for an image).
    std::vector<std::string> excludedActivityTypesForItem(const plat::Value& item) const;
    // Presents the sheet for the item (the page address) with the title as
    // its subject; nothing without an item.
    void presentActivityControllerWithItem(const plat::Value& item, const std::optional<std::string>& title,
                                           plat::Object* sender);
    // The set default activities, else worked out on each use: an activity
    // for each default identifier that is registered.
    std::map<std::string, std::shared_ptr<WFMRegisteActionActivity>> defaultMenuItems();
    void setDefaultMenuItems(std::optional<std::map<std::string, std::shared_ptr<WFMRegisteActionActivity>>> items) {
        defaultMenuItems_ = std::move(items);
    }

    // The page's visibility filter of the right bar buttons.
    void setMenuButtonFilter(const plat::Dictionary& filter);
    // Button key ("_kiv_menu" for the action button, else the menu item's
    // identity) to "true" or "false".
    const plat::Dictionary& menuButtonStatus();
    const plat::Dictionary& menuButtonFilter() const { return menuButtonFilter_; }
    const std::optional<std::vector<std::shared_ptr<plat::BarButtonItem>>>& filteredBarButtons() const {
        return filteredBarButtons_;
    }

    // Actions.
    void onBack();
    void onAction(plat::Object* sender);
    void onClose();

    // Fields.
    bool showLoadingBar() const { return showLoadingBar_; }
    void setShowLoadingBar(bool show) { showLoadingBar_ = show; }
    bool showPageTitles() const { return showPageTitles_; }
    void setShowPageTitles(bool show) { showPageTitles_ = show; }
    bool showActionButton() const { return showActionButton_; }
    void setShowActionButton(bool show) { showActionButton_ = show; }
    bool actionButtonEnableStatus() const { return actionButtonEnableStatus_; }
    void setActionButtonEnableStatus(bool enabled);
    bool firstGoBackAction() const { return firstGoBackAction_; }
    bool isFinishLoad() const { return isFinishLoad_; }
    const std::optional<plat::Color>& loadingBarTintColor() const { return loadingBarTintColor_; }
    void setLoadingBarTintColor(std::optional<plat::Color> colour);
    std::int64_t backButtonMode() const { return backButtonMode_; }
    void setBackButtonMode(std::int64_t mode) { backButtonMode_ = mode; }
    const ActionButtonTouchHandler& actionButtonTouchHandler() const { return actionButtonTouchHandler_; }
    void setActionButtonTouchHandler(ActionButtonTouchHandler handler) {
        actionButtonTouchHandler_ = std::move(handler);
    }
    const std::optional<std::vector<std::string>>& menuIds() const { return menuIds_; }
    void setMenuIds(std::optional<std::vector<std::string>> ids) { menuIds_ = std::move(ids); }
    const std::vector<std::string>& buttonIds() const { return buttonIds_; }
    void setButtonIds(std::vector<std::string> ids) { buttonIds_ = std::move(ids); }
    const std::shared_ptr<WFMWebLoadingView>& loadingBarView() const { return loadingBarView_; }
    const std::vector<std::string>& defaultMenuItemKeys() const { return defaultMenuItemKeys_; }
    // The skin's colour for bar button titles, else the navigation bar's tint.
    std::optional<plat::Color> navigationBarButtonItemColor();

private:
    std::shared_ptr<plat::BarButtonItem> makeImageItem(const char* normal, const char* pressed, const char* identifier,
                                                       bool asBackground, std::function<void()> action);
    std::string keyOf(const plat::BarButtonItem& item) const;
    std::shared_ptr<WFMRegisteActionActivity> newActivity(const std::shared_ptr<WFMMenuItem>& item) const;
    bool isTopScreen() const;

    LoadingProgressState loadingProgressState_;
    bool showLoadingBar_ = false;
    bool showPageTitles_ = false;
    bool showActionButton_ = false;
    bool actionButtonEnableStatus_ = false;
    bool firstGoBackAction_ = false;
    bool isFinishLoad_ = false;
    std::optional<plat::Color> loadingBarTintColor_;
    std::int64_t backButtonMode_ = 0;
    ActionButtonTouchHandler actionButtonTouchHandler_;
    std::optional<std::vector<std::string>> menuIds_;
    std::vector<std::string> buttonIds_;
    std::shared_ptr<WFMWebLoadingView> loadingBarView_;
    std::shared_ptr<plat::BarButtonItem> customBackBarItem_;
    std::shared_ptr<plat::BarButtonItem> closeButtonItem_;
    std::shared_ptr<plat::BarButtonItem> moreButtonItem_;
    std::vector<std::string> defaultMenuItemKeys_;
    std::optional<std::map<std::string, std::shared_ptr<WFMRegisteActionActivity>>> defaultMenuItems_;
    std::optional<plat::Color> navigationBarButtonItemColor_;
    std::optional<std::vector<std::shared_ptr<plat::BarButtonItem>>> filteredBarButtons_;
    std::optional<plat::Dictionary> menuButtonStatus_;
    plat::Dictionary menuButtonFilter_;
    plat::NotificationCenter::Token historyObserver_;
};
