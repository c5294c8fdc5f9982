#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TDWDataLayer/TDWInvokeHandler.h"
#include "TDWDataLayer/TDWJSBaseExport.h"
#include "plat/Color.h"
#include "plat/URL.h"
#include "plat/URLRequest.h"
#include "plat/ViewController.h"
#include "plat/WebViewDelegate.h"

namespace plat {
class NavigationBar;
}
class WFMMenuItem;
class WFMRefreshOverlayView;
class WFMWebViewContainer;
class WFMWebViewDecorator;
class WFMWebViewProtocol;

// The framework's screen for one web page. It owns a web container and the
// web view the container makes, loads its address when it first appears, and
// hands every view-lifecycle step and every load event to its decorator
// chain, which dresses the page (bar buttons, progress, provider line, "cmp"
// links). The screen adds the address cleaning, the reload overlay after a
// failed load, the page title and background colour read from the page, the
// navigation bar's visibility on entry and exit, and the tagging of its
// pages' bridge calls with the owning component's id and data directory.
//
// Main thread only, except handleInvoke (any thread; it reads only the
// calling page's address, fixed in the call's context).
class WFMPureWebViewController : public plat::ViewController, public TDWInvokeHandler, public plat::WebViewDelegate {
public:
    static constexpr const char* kLoadFinishAddress = "webviewprogress:///complete";
    static constexpr const char* kDefaultSchemePrefix = "http://";
    static constexpr const char* kTitleScript = "document.title";
    static constexpr const char* kPageShowScript = "window.onPageShow();";
    static constexpr const char* kPageHideScript = "window.onPageHide();";
    static constexpr const char* kBackgroundColorScript =
        "window.getComputedStyle(document.body,null).getPropertyValue('background-color');";
    static constexpr const char* kComponentIdKey = "component_id";
    static constexpr const char* kDataPathKey = "data_path";
    static constexpr const char* kInitErrorName = "WFMPureWebViewController init error";
    static constexpr const char* kInitErrorReason = "Use the designated initializer to init.";

    using URLPtr = std::shared_ptr<const plat::URL>;
    using LoadRequestHandler = std::function<plat::URLRequest(const plat::URLRequest& request)>;
    using BridgeMap = std::map<std::string, std::shared_ptr<TDWJSBaseExport>>;
    using MenuItemMap = std::map<std::string, std::shared_ptr<WFMMenuItem>>;

    // Creation ------------------------------------------------------------------
    static std::shared_ptr<WFMPureWebViewController> webViewControllerWithURL(URLPtr url);
    // The only initialiser: stores the cleaned address and joins the invoke
    // dispatcher (which holds the screen weakly).
    static std::shared_ptr<WFMPureWebViewController> initWithUrl(URLPtr url);
    // The plain initialisers raise kInitErrorName.
    [[noreturn]] static std::shared_ptr<WFMPureWebViewController> init();
    [[noreturn]] static std::shared_ptr<WFMPureWebViewController> initWithNibName(const std::string& nibName,
                                                                                  const std::string& bundle);

    ~WFMPureWebViewController() override;

    std::string className() const override { return "WFMPureWebViewController"; }

    // Set-up by the builder ------------------------------------------------------
    void setDecoratorController(std::shared_ptr<WFMWebViewDecorator> decorator) {
        decoratorController_ = std::move(decorator);
    }
    const std::shared_ptr<WFMWebViewDecorator>& decoratorController() const { return decoratorController_; }
    void setInitialTitle(std::string title) { initialTitle_ = std::move(title); }
    const std::string& initialTitle() const { return initialTitle_; }
    void registerJsContexts(const BridgeMap& bridges) { jsBridges_ = bridges; }
    const BridgeMap& jsBridges() const { return jsBridges_; }
    void registerMenuItems(const MenuItemMap& items) { menuItems_ = items; }
    const MenuItemMap& menuItems() const { return menuItems_; }
    void setLoadrequestHandler(LoadRequestHandler handler) { loadrequestHandler_ = std::move(handler); }
    const LoadRequestHandler& loadrequestHandler() const { return loadrequestHandler_; }

    // Loading -------------------------------------------------------------------
    const URLPtr& url() const { return url_; }
    // The same object changes nothing; otherwise the cleaned address is
    // loaded (stopping a load in progress).
    void setUrl(URLPtr url);
    void loadRequest(const std::optional<plat::URLRequest>& request);
    void reloadPage();
    // Only once the view is loaded.
    void loadRequestURL(const std::string& text);
    void loadHTMLString(const std::string& html, const std::optional<plat::URL>& baseURL);

    // Queries -------------------------------------------------------------------
    static URLPtr cleanURL(URLPtr url);
    static bool requestLoadFinish(const std::string& address);
    std::string currentWebpageTitle();
    plat::Color webViewPageBackgroundColor();
    // YES for a request that starts a new main document of scheme http or
    // https; NO for a jump inside the current page, a back-or-forward move or
    // another scheme.
    bool webViewIsFragementJumpWithRequest(WFMWebViewProtocol& webView, const plat::URLRequest& request,
                                           plat::WebViewNavigationType navigationType);
    static bool isURLLoadingCacelledWithError(const std::optional<plat::Error>& error);
    bool beingPresentedModally() const;
    plat::NavigationBar* navigationBar() const;

    // The page view (made on first use) and its container.
    std::shared_ptr<WFMWebViewProtocol> webView();
    const std::shared_ptr<WFMWebViewContainer>& webviewContainer() const { return webviewContainer_; }
    const std::shared_ptr<WFMRefreshOverlayView>& refreshOverlayView();
    bool backupNavigateBarHiddenStatus() const { return backupNavigateBarHiddenStatus_; }

    // Hooks for derived screens (nothing here).
    virtual bool shouldStartDecidePolicy(const plat::URLRequest& request) { return true; }
    virtual void didStartNavigation() {}
    virtual void failLoadOrNavigation(const plat::URLRequest& request, const std::optional<plat::Error>& error) {}
    virtual void finishLoadOrNavigation(const plat::URLRequest& request) {}

    // TDWInvokeHandler: tags this screen's calls with "component_id" and "data_path".
    void handleInvoke(const std::shared_ptr<TDWNativeContextProtocol>& context) override;

    // Orientation: portrait only.
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override { return plat::InterfaceOrientationMask::Portrait; }
    plat::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return plat::InterfaceOrientation::Portrait;
    }

    // The skin's style when the screen is marked to take it from the skin
    // (every screen built for a page URI is), wherever it is shown.
    plat::StatusBarStyle preferredStatusBarStyle() const override;

    // View lifecycle ----------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // plat::WebViewDelegate
    bool shouldStartLoadWithRequest(plat::WebView& webView, const plat::URLRequest& request,
                                    plat::WebViewNavigationType navigationType) override;
    void didStartLoad(plat::WebView& webView) override;
    void didFinishLoad(plat::WebView& webView) override;
    void didFailLoadWithError(plat::WebView& webView, const plat::Error& error) override;

    // The failure handling of didFailLoadWithError; none: the screen's own
    // report that it has nothing to load.
    void handleLoadFailure(const std::optional<plat::Error>& error);

protected:
    void setup();
    void setupUI();

private:
    struct PrivateTag {};

public:
    WFMPureWebViewController(PrivateTag, URLPtr url);

private:
    void runPageScript(const char* script);

    std::shared_ptr<WFMWebViewProtocol> webView_;
    LoadRequestHandler loadrequestHandler_;
    std::shared_ptr<WFMWebViewDecorator> decoratorController_;
    std::string initialTitle_;
    URLPtr url_;
    MenuItemMap menuItems_;
    BridgeMap jsBridges_;
    std::shared_ptr<WFMRefreshOverlayView> refreshOverlayView_;
    bool backupNavigateBarHiddenStatus_ = false;
    bool firstBackupNavigateBarHiddenStatus_ = false;
    std::shared_ptr<WFMWebViewContainer> webviewContainer_;
};
