#include "WFMWebKit/WFMNavigationBarDecorator.h"

#include <algorithm>
#include <cmath>

#include "MUPFoundationProfiler/MUPLog.h"
#include "WFMKit/WFMSkin.h"
#include "WFMKit/WFMWebComponentImage.h"
#include "WFMWebKit/WFMBarButtonItem.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMRegisteActionActivity.h"
#include "WFMWebKit/WFMWebComponentActivityViewController.h"
#include "WFMWebKit/WFMWebLoadingView.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/Button.h"
#include "plat/Image.h"
#include "plat/NavigationBar.h"
#include "plat/NavigationController.h"
#include "plat/NavigationItem.h"
#include "plat/ScrollView.h"
#include "plat/StringUtils.h"
#include "plat/Window.h"

namespace {

std::string lowercased(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::shared_ptr<WFMNavigationBarDecorator> WFMNavigationBarDecorator::initWithBackButtonMode(std::int64_t mode) {
    auto decorator = std::make_shared<WFMNavigationBarDecorator>();
    decorator->backButtonMode_ = mode;
    return decorator;
}

WFMNavigationBarDecorator::~WFMNavigationBarDecorator() { unRegisterNotification(); }

bool WFMNavigationBarDecorator::isTopScreen() const {
    auto screen = controller();
    auto* navigation = screen ? screen->navigationController() : nullptr;
    return navigation && navigation->topViewController() == screen;
}

// View steps ---------------------------------------------------------------------------

void WFMNavigationBarDecorator::setup() {
    showLoadingBar_ = true;
    showPageTitles_ = true;
    WFMWebViewDecorator::setup();
}

void WFMNavigationBarDecorator::loadView() {
    if (auto screen = controller()) {
        auto root = screen->view();
        const double top = screen->webView()->scrollView()->contentInset().top;
        loadingBarView_ =
            std::make_shared<WFMWebLoadingView>(plat::Rect(0, top, root->bounds().size.width, kLoadingBarHeight));
        loadingBarView_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        plat::Color colour = kDefaultLoadingBarColor;
        if (loadingBarTintColor_) {
            colour = *loadingBarTintColor_;
        } else if (auto* navigation = screen->navigationController(); navigation && navigation->viewWindow()) {
            colour = navigation->viewWindow()->tintColor();
        } else if (auto* window = screen->viewWindow()) {
            colour = window->tintColor();
        }
        loadingBarView_->setTintColor(colour);
        loadingBarView_->setBackgroundColor(colour);
    }
    WFMWebViewDecorator::loadView();
}

void WFMNavigationBarDecorator::viewDidLoad() {
    registerNotification();
    defaultMenuItemKeys_ = {"kiv.copyurl", "kiv.openwithbrowser", "kiv.setfont", "kiv.refresh"};
    WFMWebViewDecorator::viewDidLoad();
}

void WFMNavigationBarDecorator::viewWillAppear(bool animated) {
    setupNavigationBarItems();
    if (isFinishLoad_) changeTitle();
    WFMWebViewDecorator::viewWillAppear(animated);
}

void WFMNavigationBarDecorator::viewWillDisappear(bool animated) {
    auto screen = controller();
    if (screen && screen->isMovingFromParentViewController() && loadingBarView_) loadingBarView_->setAlpha(0);
    WFMWebViewDecorator::viewWillDisappear(animated);
}

void WFMNavigationBarDecorator::registerNotification() {
    if (historyObserver_.isValid()) return;
    std::weak_ptr<WFMNavigationBarDecorator> weak =
        std::static_pointer_cast<WFMNavigationBarDecorator>(shared_from_this());
    historyObserver_ = plat::NotificationCenter::defaultCenter().addObserver(
        kHistoryChangedNotification, nullptr, [weak](const plat::Notification& notification) {
            if (auto self = weak.lock()) self->webViewHistoryDidChange(notification);
        });
}

void WFMNavigationBarDecorator::unRegisterNotification() {
    if (!historyObserver_.isValid()) return;
    plat::NotificationCenter::defaultCenter().removeObserver(historyObserver_);
    historyObserver_ = {};
}

void WFMNavigationBarDecorator::webViewHistoryDidChange(const plat::Notification&) {
    changeTitle();
    setupNavigationBarItems();
}

// Load events --------------------------------------------------------------------------

bool WFMNavigationBarDecorator::webViewShouldStartLoadWithRequest(WFMWebViewProtocol& webView,
                                                                  const plat::URLRequest& request,
                                                                  plat::WebViewNavigationType navigationType) {
    if (WFMPureWebViewController::requestLoadFinish(request.url())) {
        finishLoadProgress();
        return false;
    }
    if (auto screen = controller();
        screen && screen->webViewIsFragementJumpWithRequest(webView, request, navigationType)) {
        resetLoadProgress();
    }
    return WFMWebViewDecorator::webViewShouldStartLoadWithRequest(webView, request, navigationType);
}

void WFMNavigationBarDecorator::webViewDidStartLoad(WFMWebViewProtocol& webView) {
    setActionButtonEnableStatus(false);
    isFinishLoad_ = false;
    ++loadingProgressState_.loadingCount;
    loadingProgressState_.maxLoadCount =
        std::max(loadingProgressState_.maxLoadCount, loadingProgressState_.loadingCount);
    startLoadProgress();
    setupNavigationBarItems();
    WFMWebViewDecorator::webViewDidStartLoad(webView);
}

void WFMNavigationBarDecorator::webViewDidFinishLoad(WFMWebViewProtocol& webView) {
    setActionButtonEnableStatus(true);
    isFinishLoad_ = true;
    handleLoadRequestCompletion();
    WFMWebViewDecorator::webViewDidFinishLoad(webView);
}

void WFMNavigationBarDecorator::webViewDidFailLoadWithError(WFMWebViewProtocol& webView,
                                                            const std::optional<plat::Error>& error) {
    if (error && error->code() == -999) return;
    if (loadingBarView_) loadingBarView_->setAlpha(0);
    setActionButtonEnableStatus(false);
    handleLoadRequestCompletion();
    WFMWebViewDecorator::webViewDidFailLoadWithError(webView, error);
}

// Progress -----------------------------------------------------------------------------

void WFMNavigationBarDecorator::resetLoadProgress() {
    loadingProgressState_ = LoadingProgressState{};
    setLoadingProgress(0);
}

void WFMNavigationBarDecorator::startLoadProgress() {
    auto screen = controller();
    if (!screen || !screen->webView()->isLoading() || loadingProgressState_.loadingProgress >= 0.1) return;
    if (loadingBarView_) {
        loadingBarView_->setAlpha(1);
        if (showLoadingBar_) {
            auto root = screen->view();
            double top = 0;
            auto* navigation = screen->navigationController();
            if (navigation && !navigation->isNavigationBarHidden()) {
                auto& bar = navigation->navigationBar();
                top = std::max(0.0, root->convertRectFromView(bar.frame(), bar.superviewPtr()).maxY());
            }
            // On top of the page, right under the navigation bar.
            root->addSubview(loadingBarView_);
            auto frame = loadingBarView_->frame();
            frame.origin.y = top;
            loadingBarView_->setFrame(frame);
        }
    }
    setLoadingProgress(0.1);
}

void WFMNavigationBarDecorator::incrementLoadProgress() {
    auto& state = loadingProgressState_;
    const float ceiling = state.interactive ? 0.9f : 0.5f;
    const float current = static_cast<float>(state.loadingProgress);
    const float share =
        state.maxLoadCount > 0 ? static_cast<float>(state.loadingCount) / static_cast<float>(state.maxLoadCount) : 0.0f;
    const float next = std::min(current + (ceiling - current) * share, ceiling);
    setLoadingProgress(next);
}

void WFMNavigationBarDecorator::handleLoadRequestCompletion() {
    --loadingProgressState_.loadingCount;
    incrementLoadProgress();
    auto screen = controller();
    if (!screen) return;
    auto webView = screen->webView();
    const std::string readyState = webView->stringByEvaluatingJavaScriptFromString(kReadyStateScript);
    if (readyState == "interactive") {
        loadingProgressState_.interactive = true;
        changeTitle();
    }
    if (readyState == "complete" && screen->url() && screen->url()->absoluteString() == webView->request().url()) {
        finishLoadProgress();
    }
}

void WFMNavigationBarDecorator::finishLoadProgress() {
    setLoadingProgress(1);
    changeTitle();
}

void WFMNavigationBarDecorator::setLoadingProgress(double progress) {
    if (!(progress == 0 || progress > loadingProgressState_.loadingProgress)) return;
    loadingProgressState_.loadingProgress = progress;
    if (!showLoadingBar_ || !loadingBarView_) return;
    auto screen = controller();
    if (!screen) return;
    std::weak_ptr<WFMWebLoadingView> weakBar = loadingBarView_;
    const double width = screen->view()->bounds().size.width;
    plat::View::animateWithDuration(
        kProgressAnimationDuration, 0, plat::AnimationOptions::CurveEaseOut,
        [weakBar, width, progress] {
            if (auto bar = weakBar.lock()) {
                auto frame = bar->frame();
                frame.origin.x = width * progress - frame.size.width;
                bar->setFrame(frame);
            }
        },
        [weakBar, progress](bool) {
            if (progress < 1) return;
            plat::View::animateWithDuration(kProgressAnimationDuration, [weakBar] {
                if (auto bar = weakBar.lock()) bar->setAlpha(0);
            });
        });
}

// Bar items ----------------------------------------------------------------------------

void WFMNavigationBarDecorator::changeTitle() {
    auto screen = controller();
    if (!screen || !isTopScreen() || !showPageTitles_) return;
    screen->navigationItem().setTitle(screen->currentWebpageTitle());
}

void WFMNavigationBarDecorator::setupNavigationBarItems() {
    auto screen = controller();
    if (!screen || !isTopScreen()) return;
    auto& item = screen->navigationItem();
    item.setLeftBarButtonItems(leftBarItems());
    item.setRightBarButtonItems(filteredBarButtons_ ? *filteredBarButtons_ : rightBarItems());
}

std::vector<std::shared_ptr<plat::BarButtonItem>> WFMNavigationBarDecorator::leftBarItems() {
    std::vector<std::shared_ptr<plat::BarButtonItem>> items;
    auto screen = controller();
    if (backButtonMode_ == 2) {
        items.push_back(customBackBarItem());
        if (firstGoBackAction_) items.push_back(closeButtonItem());
    } else if (backButtonMode_ == 1 && screen && screen->webView()->canGoBack()) {
        items.push_back(customBackBarItem());
    }
    return items;
}

std::vector<std::shared_ptr<plat::BarButtonItem>> WFMNavigationBarDecorator::rightBarItems() {
    auto additional = additionalBarItems();
    if (!showActionButton_) return additional;
    std::vector<std::shared_ptr<plat::BarButtonItem>> items;
    auto& more = moreButtonItem();
    more->setEnabled(actionButtonEnableStatus_);
    if (auto button = std::dynamic_pointer_cast<plat::Button>(more->customView()))
        button->setEnabled(actionButtonEnableStatus_);
    items.push_back(more);
    items.insert(items.end(), additional.begin(), additional.end());
    return items;
}

std::map<std::string, std::shared_ptr<WFMMenuItem>> WFMNavigationBarDecorator::lowercaseMenuItems() const {
    std::map<std::string, std::shared_ptr<WFMMenuItem>> items;
    if (auto screen = controller()) {
        for (const auto& [identity, item] : screen->menuItems()) items[lowercased(identity)] = item;
    }
    return items;
}

std::vector<std::shared_ptr<plat::BarButtonItem>> WFMNavigationBarDecorator::additionalBarItems() {
    std::vector<std::shared_ptr<plat::BarButtonItem>> items;
    auto screen = controller();
    if (!screen) return items;
    const auto menu = lowercaseMenuItems();
    for (const auto& identity : buttonIds_) {
        auto found = menu.find(identity);
        if (found == menu.end()) continue;
        auto barItem = WFMBarButtonItem::initWithMenuItem(found->second);
        barItem->setURL(plat::URL::URLWithString(screen->webView()->URL()));
        barItem->setViewController(screen);
        items.push_back(barItem);
    }
    std::reverse(items.begin(), items.end());
    return items;
}

std::shared_ptr<plat::BarButtonItem> WFMNavigationBarDecorator::makeImageItem(const char* normal, const char* pressed,
                                                                              const char* identifier, bool asBackground,
                                                                              std::function<void()> action) {
    std::shared_ptr<plat::Button> button;
    auto normalImage = WFMWebComponentImage::imageNamed(normal);
    auto pressedImage = WFMWebComponentImage::imageNamed(pressed);
    if (asBackground) {
        button = std::make_shared<plat::Button>(plat::Rect(0, 0, 30, 30));
        button->setBackgroundImage(normalImage);
        button->setBackgroundImage(pressedImage, plat::ControlState::Highlighted);
        button->sizeToFit();
    } else {
        button = std::make_shared<plat::Button>();
        button->setImage(normalImage);
        button->setImage(pressedImage, plat::ControlState::Highlighted);
        if (normalImage) button->setFrame(plat::Rect(plat::Point(), normalImage->size()));
    }
    button->setAccessibilityIdentifier(identifier);
    button->addAction([action = std::move(action)](plat::Control&) { action(); }, plat::ControlEvents::TouchUpInside);
    return plat::BarButtonItem::withCustomView(button);
}

const std::shared_ptr<plat::BarButtonItem>& WFMNavigationBarDecorator::customBackBarItem() {
    if (!customBackBarItem_) {
        std::weak_ptr<WFMNavigationBarDecorator> weak =
            std::static_pointer_cast<WFMNavigationBarDecorator>(shared_from_this());
        customBackBarItem_ = makeImageItem("general_top_icon_back_normal_ios", "general_top_icon_back_pressed_ios",
                                           kBackButtonIdentifier, false, [weak] {
                                               if (auto self = weak.lock()) self->onBack();
                                           });
    }
    return customBackBarItem_;
}

const std::shared_ptr<plat::BarButtonItem>& WFMNavigationBarDecorator::closeButtonItem() {
    if (!closeButtonItem_) {
        std::weak_ptr<WFMNavigationBarDecorator> weak =
            std::static_pointer_cast<WFMNavigationBarDecorator>(shared_from_this());
        closeButtonItem_ = makeImageItem("general_top_icon_close_normal_ios", "general_top_icon_close_pressed_ios",
                                         kCloseButtonIdentifier, false, [weak] {
                                             if (auto self = weak.lock()) self->onClose();
                                         });
    }
    return closeButtonItem_;
}

const std::shared_ptr<plat::BarButtonItem>& WFMNavigationBarDecorator::moreButtonItem() {
    if (!moreButtonItem_) {
        std::weak_ptr<WFMNavigationBarDecorator> weak =
            std::static_pointer_cast<WFMNavigationBarDecorator>(shared_from_this());
        moreButtonItem_ = makeImageItem("general_top_icon_more_normal", "general_top_icon_more_pressed",
                                        kMoreButtonIdentifier, true, [weak] {
                                            if (auto self = weak.lock()) self->onAction(self->moreButtonItem_.get());
                                        });
    }
    return moreButtonItem_;
}

std::optional<plat::Color> WFMNavigationBarDecorator::navigationBarButtonItemColor() {
    if (!navigationBarButtonItemColor_) {
        navigationBarButtonItemColor_ = WFMSkin::colorWithKey(WFMBarButtonItem::kTextColorKey);
        if (!navigationBarButtonItemColor_) {
            auto screen = controller();
            if (auto* bar = screen ? screen->navigationBar() : nullptr)
                navigationBarButtonItemColor_ = bar->tintColor();
        }
    }
    return navigationBarButtonItemColor_;
}

void WFMNavigationBarDecorator::setActionButtonEnableStatus(bool enabled) {
    if (enabled == actionButtonEnableStatus_) return;
    actionButtonEnableStatus_ = enabled;
    setupNavigationBarItems();
}

void WFMNavigationBarDecorator::setLoadingBarTintColor(std::optional<plat::Color> colour) {
    if (colour == loadingBarTintColor_) return;
    loadingBarTintColor_ = colour;
    if (loadingBarView_) {
        loadingBarView_->setBackgroundColor(colour);
        loadingBarView_->setTintColor(colour);
    }
}

// Visibility filter ----------------------------------------------------------------------

std::string WFMNavigationBarDecorator::keyOf(const plat::BarButtonItem& item) const {
    if (auto* menuButton = dynamic_cast<const WFMBarButtonItem*>(&item); menuButton && menuButton->item()) {
        return menuButton->item()->identity();
    }
    return kActionButtonKey;
}

const plat::Dictionary& WFMNavigationBarDecorator::menuButtonStatus() {
    if (!menuButtonStatus_) {
        plat::Dictionary status;
        for (const auto& item : rightBarItems()) status.set(keyOf(*item), plat::Value("true"));
        menuButtonStatus_ = std::move(status);
    }
    return *menuButtonStatus_;
}

void WFMNavigationBarDecorator::setMenuButtonFilter(const plat::Dictionary& filter) {
    plat::Dictionary status = menuButtonStatus();
    for (const auto& [key, value] : filter) status.set(key, plat::Value(value.asBool() ? "true" : "false"));
    menuButtonStatus_ = status;
    std::vector<std::shared_ptr<plat::BarButtonItem>> kept;
    for (const auto& item : rightBarItems()) {
        if (status.get(keyOf(*item)) == plat::Value("true")) kept.push_back(item);
    }
    filteredBarButtons_ = kept;
    if (auto screen = controller()) screen->navigationItem().setRightBarButtonItems(kept);
    menuButtonFilter_ = filter;
}

// Actions --------------------------------------------------------------------------------

void WFMNavigationBarDecorator::onBack() {
    auto screen = controller();
    if (!screen) return;
    auto webView = screen->webView();
    if (backButtonMode_ == 2) {
        if (webView->canGoBack()) {
            firstGoBackAction_ = true;
            webView->goBack();
        } else {
            onClose();
        }
    } else if (backButtonMode_ == 1) {
        webView->goBack();
    }
    setupNavigationBarItems();
}

void WFMNavigationBarDecorator::onClose() {
    auto screen = controller();
    if (!screen) return;
    if (screen->beingPresentedModally()) {
        auto* presenter = screen->presentingViewController();
        if (!presenter && screen->navigationController())
            presenter = screen->navigationController()->presentingViewController();
        if (presenter) presenter->dismissViewControllerAnimated(true);
    } else if (auto* navigation = screen->navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

void WFMNavigationBarDecorator::onAction(plat::Object* sender) {
    auto screen = controller();
    if (!screen) return;
    if (actionButtonTouchHandler_) {
        actionButtonTouchHandler_(screen);
        return;
    }
    const std::string address = screen->webView()->URL();
    if (address.empty()) return;
    presentActivityControllerWithItem(plat::Value(address), screen->currentWebpageTitle(), sender);
}

// Menu sheet -----------------------------------------------------------------------------

namespace {

bool isImageItem(const plat::Value& item) {
    return item.isObject() && std::dynamic_pointer_cast<plat::Image>(item.asObject()) != nullptr;
}

}  // namespace

std::shared_ptr<WFMRegisteActionActivity> WFMNavigationBarDecorator::newActivity(
    const std::shared_ptr<WFMMenuItem>& item) const {
    auto activity = WFMRegisteActionActivity::activityWithMenuItem(item);
    if (activity) activity->setWebViewController(controller());
    return activity;
}

std::map<std::string, std::shared_ptr<WFMRegisteActionActivity>> WFMNavigationBarDecorator::defaultMenuItems() {
    if (defaultMenuItems_) return *defaultMenuItems_;
    std::map<std::string, std::shared_ptr<WFMRegisteActionActivity>> items;
    const auto menu = lowercaseMenuItems();
    for (const auto& key : defaultMenuItemKeys_) {
        auto found = menu.find(key);
        if (found == menu.end()) continue;
        if (auto activity = newActivity(found->second)) items.emplace(key, std::move(activity));
    }
    return items;
}

WFMNavigationBarDecorator::Activities WFMNavigationBarDecorator::applicationActivitiesForItem(const plat::Value& item) {
    Activities activities;
    if (isImageItem(item)) return activities;
    const auto menu = lowercaseMenuItems();
    const auto defaults = defaultMenuItems();
    auto isDefaultKey = [this](const std::string& id) {
        return std::find(defaultMenuItemKeys_.begin(), defaultMenuItemKeys_.end(), id) != defaultMenuItemKeys_.end();
    };
    if (!menuIds_ || menuIds_->empty()) {
        // The defaults in their own order, then every other registered item.
        for (const auto& key : defaultMenuItemKeys_) {
            if (auto found = defaults.find(key); found != defaults.end()) activities.push_back(found->second);
        }
        for (const auto& [id, menuItem] : menu) {
            if (isDefaultKey(id)) continue;
            if (auto activity = newActivity(menuItem)) activities.push_back(std::move(activity));
        }
        return activities;
    }
    for (const auto& id : *menuIds_) {
        auto found = menu.find(id);
        if (found == menu.end()) continue;
        if (isDefaultKey(id)) {
            if (auto preset = defaults.find(id); preset != defaults.end()) activities.push_back(preset->second);
        } else if (auto activity = newActivity(found->second)) {
            activities.push_back(std::move(activity));
        }
    }
    return activities;
}

std::vector<std::string> WFMNavigationBarDecorator::excludedActivityTypesForItem(const plat::Value& item) const {
    if (isImageItem(item)) return {};
    return {"plat.activity.CopyToPasteboard", "plat.activity.SaveToCameraRoll", "plat.activity.PostToPhotoService",
            "plat.activity.Print", "plat.activity.AssignToContact"};
}

void WFMNavigationBarDecorator::presentActivityControllerWithItem(const plat::Value& item,
                                                                  const std::optional<std::string>& title,
                                                                  plat::Object*) {
    auto screen = controller();
    if (!screen || item.isNil() || item.isNull()) return;
    auto activities = applicationActivitiesForItem(item);
    const auto excluded = excludedActivityTypesForItem(item);
    std::erase_if(activities, [&](const auto& activity) {
        return std::find(excluded.begin(), excluded.end(), activity->activityType()) != excluded.end();
    });
    plat::Array items;
    if (title) items.push_back(plat::Value(*title));
    items.push_back(item);
    auto sheet = WFMWebComponentActivityViewController::initWithActivityItems(std::move(items), std::move(activities));
    if (title) sheet->setSubject(*title);
    screen->presentViewController(sheet, true);
}
