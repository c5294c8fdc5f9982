#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "TDWDataLayer/TDWJSSyncExport.h"
#include "WFMH5/WFMH5AppManagerUtils.h"
#include "WFMH5/WFMJsModuleInjectProtocol.h"
#include "WFMWebKit/WFMWebComponentActivityViewController.h"
#include "WFMH5TestSupport.h"
#include "plat/ScrollView.h"
#include "WFMWebKit/WFMWebViewContentDecorator.h"
#include "WFMWebKit/WFMWebpageProviderView.h"
#include "plat/Button.h"
#include "plat/Renderer.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMPageUri.h"
#include "WFMKit/WFMPageWrapper.h"
#include "WFMKit/WFMValueBox.h"
#include "WFMWebKit/WFMJsEventCenterManager.h"
#include "WFMWebKit/WFMMenuItem.h"
#include "WFMWebKit/WFMNavigationBarDecorator.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/Application.h"
#include "plat/Image.h"
#include "plat/Sandbox.h"
#include "plat/TestDriver.h"
#include "plat/WebView.h"

namespace wfm::test {
namespace {

namespace fs = std::filesystem;
using plat::Value;

std::string resolved(const std::string& address) {
    auto url = WFMH5AppManagerUtils::getWebURL(address);
    return url ? url->absoluteString() : std::string("<none>");
}

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// A bridge registered by event.
class NamedBridge : public plat::Object, public TDWJSSyncExport {
public:
    explicit NamedBridge(std::string tag) : tag_(std::move(tag)) {
        exportSynchronous(
            "tag", [this](const std::shared_ptr<TDWNativeContextProtocol>&, const Value&) { return Value(tag_); });
    }
    std::string tag_;
};

// A bridge that names itself as a module.
class NamedModule : public NamedBridge, public WFMJsModuleInjectProtocol {
public:
    NamedModule(std::string tag, std::optional<std::string> entry)
        : NamedBridge(std::move(tag)), entry_(std::move(entry)) {}
    std::optional<std::string> getEntryName() const override { return entry_; }
    std::optional<std::string> entry_;
};

class H5AppManagerTest : public H5Test {
protected:
    std::string downloaded() const { return plat::Sandbox::documentsDirectory() + "/weft_mill/h5_app"; }
    std::string shipped() const { return bundlePath_ + "/weft_mill/h5_app"; }

    std::shared_ptr<WFMPureWebViewController> build(const std::string& address) {
        auto page = manager()->getPage(WFMPageUri::initWithURL(address));
        return page ? std::dynamic_pointer_cast<WFMPureWebViewController>(page->controller()) : nullptr;
    }
    static std::shared_ptr<WFMNavigationBarDecorator> barOf(const WFMPureWebViewController& screen) {
        return WFMWebViewDecorator::find<WFMNavigationBarDecorator>(screen.decoratorController());
    }
};

TEST_F(H5AppManagerTest, LocalAddressesPreferTheDownloadedCopyAndStayInsideTheirFolders) {
    const std::string id = "com.qj.test.offline";
    ASSERT_TRUE(fs::exists(shipped() + "/" + id + "/index.html"));
    EXPECT_EQ(resolved("local://" + id + "/index.html"),
              plat::URL::fileURLWithPath(shipped() + "/" + id + "/index.html").absoluteString());
    writeFile(downloaded() + "/" + id + "/index.html", "<html>new</html>");
    EXPECT_EQ(resolved("local://" + id + "/index.html?x=1"),
              plat::URL::fileURLWithPath(downloaded() + "/" + id + "/index.html").absoluteString() + "?x=1");
    // Missing in both folders: the address stays as written.
    EXPECT_EQ(resolved("local://" + id + "/missing.html"), "local://" + id + "/missing.html");

    writeFile(plat::Sandbox::documentsDirectory() + "/x", "secret");
    for (const std::string& address : std::vector<std::string>{
             "local://" + id + "/../../x", "local://" + id + "/%2e%2e/%2E%2E/x", "local://" + id + "/a/../../../x",
             "http://local/../x", "https://bundle/%2e%2e/etc/passwd", "online://" + std::string(kWebAppId) + "/../x"}) {
        EXPECT_EQ(resolved(address), "<none>") << address;
    }
    EXPECT_EQ(build("local://" + id + "/../../x"), nullptr);
}

TEST_F(H5AppManagerTest, OnlineAndBundleAddressesAndFrameworkParameters) {
    EXPECT_EQ(resolved("online://" + std::string(kWebAppId) + "/p?x=1"), server.url("/app/p?x=1"));
    EXPECT_EQ(resolved("online://com.qj.test.unknown/p"), "<none>");
    EXPECT_EQ(build("online://com.qj.test.unknown/p"), nullptr);
    // "bundle" names files of the shipped web applications, "local" those of
    // the downloaded ones; nothing else of the bundle or of Documents.
    const std::string shippedPage = "weft_mill/h5_app/com.qj.test.offline/index.html";
    EXPECT_EQ(resolved("http://bundle/" + shippedPage),
              plat::URL::fileURLWithPath(bundlePath_ + "/" + shippedPage).absoluteString());
    EXPECT_EQ(resolved("https://bundle/" + shippedPage), resolved("http://bundle/" + shippedPage));
    writeFile(downloaded() + "/com.qj.test.offline/a.html", "<html>a</html>");
    EXPECT_EQ(resolved("http://local/weft_mill/h5_app/com.qj.test.offline/a.html"),
              plat::URL::fileURLWithPath(downloaded() + "/com.qj.test.offline/a.html").absoluteString());
    for (const std::string& address :
         std::vector<std::string>{"http://bundle/weft_mill/app/config.json", "http://local/a.html",
                                  "http://local/weft_mill/data/com.qj.test.offline/notes.txt",
                                  "http://local/weft_mill/h5_app", "http://bundle/" + shippedPage.substr(0, 16)}) {
        EXPECT_EQ(resolved(address), "<none>") << address;
    }

    const struct {
        const char* given;
        const char* loaded;
    } cases[] = {
        {"https://example.test/a?_kiv_left_button=none&b=2", "https://example.test/a?b=2"},
        {"https://example.test/a?_kiv_menu_ids=none", "https://example.test/a"},
        {"https://example.test/a?b=2&_kiv_webview_title=Hi", "https://example.test/a?b=2"},
        {"https://example.test/a?b=2&_kiv_btn_ids=x#top", "https://example.test/a?b=2&#top"},
        {"https://example.test/a", "https://example.test/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolved(c.given), c.loaded) << c.given;
    EXPECT_EQ(resolved(""), "<none>");
}

TEST_F(H5AppManagerTest, PagesAreBuiltFromTheirParameters) {
    auto screen = build("https://example.test/a?_kiv_left_button=none&webview_title=Hello&b=2");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->url()->absoluteString(), "https://example.test/a?webview_title=Hello&b=2");
    EXPECT_EQ(screen->initialTitle(), "hello");
    auto bar = barOf(*screen);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->backButtonMode(), WFMH5AppManager::kBackButtonNone);
    EXPECT_TRUE(bar->showActionButton());
    EXPECT_FALSE(bar->menuIds().has_value());

    screen = build("https://example.test/a?_kiv_menu_ids=none&left_button=back");
    EXPECT_FALSE(barOf(*screen)->showActionButton());
    EXPECT_EQ(barOf(*screen)->backButtonMode(), WFMH5AppManager::kBackButtonWhileCanGoBack);
    screen = build("https://example.test/a?menu_ids=menuitem:copyurl,menuitem:refresh&_kiv_btn_ids=Share");
    EXPECT_EQ(barOf(*screen)->menuIds(), (std::vector<std::string>{"kiv.copyurl", "kiv.refresh"}));
    EXPECT_EQ(barOf(*screen)->buttonIds(), (std::vector<std::string>{"share"}));
    EXPECT_EQ(barOf(*screen)->backButtonMode(), WFMH5AppManager::kBackButtonAlways);

    registerMenu({{"key_menu_id", "Kiv.Share"}, {"key_menu_name", "Share"}});
    screen = build("https://example.test/a?menu_ids=all");
    EXPECT_EQ(barOf(*screen)->menuIds(), (std::vector<std::string>{"kiv.share"}));
    EXPECT_EQ(manager()->getPage(WFMPageUri::initWithURL("cmp://com.qj.test.main/home")), nullptr);

    // Every bridge: the built-in ones, the container module and later registrations.
    std::set<std::string> names;
    for (const auto& [name, bridge] : screen->jsBridges()) names.insert(name);
    EXPECT_TRUE(names.contains("webcontainer"));
    EXPECT_EQ(WFMWebViewContainer::injectedBridges().count("kxp.filemanager"), 1u);
    EXPECT_EQ(WFMWebViewContainer::injectedBridges().count("Weftmill,kxp.weftmill"), 1u);
}

// Modules reach the web-application manager through the factory.
TEST_F(H5AppManagerTest, ModulesAreInjectedThroughTheFactory) {
    const auto& factory = WFMWeftmill::instance();
    EXPECT_TRUE(factory->injectJSModule(std::make_shared<NamedModule>("m", "kxp.module")));
    EXPECT_EQ(manager()->helper()->allJsBridges().count("kxp.module"), 1u);
    EXPECT_TRUE(factory->injectJSModule(std::make_shared<NamedModule>("m", std::nullopt)));  // accepted, not visible
    EXPECT_FALSE(factory->injectJSModule(std::make_shared<NamedBridge>("no entry name")));
    EXPECT_FALSE(factory->injectJSModule(nullptr));
    // The container module of the start went the same way.
    EXPECT_EQ(manager()->helper()->allJsBridges().count("webcontainer"), 1u);
}

TEST_F(H5AppManagerTest, RegistrationsByEvent) {
    auto first = std::make_shared<NamedBridge>("first");
    auto second = std::make_shared<NamedBridge>("second");
    auto trigger = [](plat::Dictionary param) {
        WFMWeftmill::instance()->triggerEvent(Value(), WFMH5AppManager::kRegisterBridgeEvent, param);
    };
    trigger({{"key_js_name", "kxp.extra"}});  // no object: nothing
    EXPECT_EQ(manager()->helper()->allJsBridges().count("kxp.extra"), 0u);
    trigger({{"key_js_name", "kxp.extra"}, {"key_js_object", Value(first)}, {"key_js_id", "one"}});
    trigger({{"key_js_name", "kxp.extra"}, {"key_js_object", Value(second)}});
    EXPECT_EQ(manager()->helper()->allJsBridges().at("kxp.extra").get(),
              std::static_pointer_cast<TDWJSBaseExport>(second).get());

    WFMWeftmill::instance()->triggerEvent(Value(), WFMH5AppManager::kRegisterMenuEvent, {});
    registerMenu({{"key_menu_id", "no.title"}});
    registerMenu({{"key_menu_id", "odd.icon"}, {"key_menu_icon", "not an image"}, {"key_menu_type", "share"}});
    registerMenu(
        {{"key_menu_id", "full"},
         {"key_menu_title", "Full"},
         {"key_menu_parameter_type", "full"},
         {"key_menu_click_event_name", "menu_clicked"},
         {"key_menu_handler", Value(WFMValueBox::box(WFMMenuItem::Handler([](const plat::URL&) { return true; })))}});
    auto items = manager()->helper()->allMenuItems();
    EXPECT_EQ(items.count("no.title"), 0u);
    ASSERT_EQ(items.count("odd.icon"), 1u);
    EXPECT_EQ(items.at("odd.icon")->title(), "");
    EXPECT_EQ(items.at("odd.icon")->icon(), nullptr);
    EXPECT_EQ(items.at("odd.icon")->category(), WFMMenuItem::CategoryShare);
    ASSERT_EQ(items.count("full"), 1u);
    EXPECT_TRUE(items.at("full")->parameterType());
    EXPECT_EQ(items.at("full")->title(), "Full");
    EXPECT_EQ(items.at("full")->category(), WFMMenuItem::CategoryAction);
    EXPECT_TRUE(items.at("full")->handler());
    EXPECT_FALSE(items.at("full")->clickHandler());
}

class H5PageTest : public H5ScreenTest {
protected:
    void SetUp() override {
        H5ScreenTest::SetUp();
        server.on("GET", "/app/a.html",
                  html(std::string("<html><head><title>App page</title></head><body>") + kListen));
        other.on("GET", "/app/a.html", html(std::string("<html><head><title>Other</title></head><body>") + kListen));
    }
    // Taps the action button of the shown page; the menu sheet it presents (null when none).
    std::shared_ptr<WFMWebComponentActivityViewController> openSheet() {
        auto more = driver.findByAccessibilityIdentifier(WFMNavigationBarDecorator::kMoreButtonIdentifier);
        EXPECT_NE(more, nullptr) << driver.dump();
        if (!more || !driver.tap(*more)) return nullptr;
        auto sheet = std::dynamic_pointer_cast<WFMWebComponentActivityViewController>(driver.presentedAlert());
        EXPECT_NE(sheet, nullptr) << driver.dump();
        return sheet;
    }
    static constexpr const char* kListen =
        "<script>window.heard = []; window.addEventListener('app_event', function (e) { heard.push(e.detail); });"
        "</script></body></html>";

    plat::test::TestServer other;
};

TEST_F(H5PageTest, ComponentEventsReachTrustedPagesOnly) {
    auto trusted = open(server.url("/app/a.html"));
    ASSERT_NE(trusted, nullptr);
    EXPECT_TRUE(trusted->hidesBottomBarWhenPushed());
    ASSERT_TRUE(trusted->webView()->platformWebView()->isPageTrusted());
    auto untrusted = open(other.url("/app/a.html"));
    ASSERT_NE(untrusted, nullptr);
    ASSERT_NE(untrusted, trusted);
    ASSERT_FALSE(untrusted->webView()->platformWebView()->isPageTrusted());

    // An untrusted page sees none of the framework's bridge objects.
    for (const char* name : {"kxp", "Weftmill", "Kiv-Utils", "webcontainer"}) {
        EXPECT_EQ(eval(*untrusted, std::string("typeof window['") + name + "']"), Value("undefined")) << name;
        EXPECT_NE(eval(*trusted, std::string("typeof window['") + name + "']"), Value("undefined")) << name;
    }

    mainComponent()->triggerEvent(Value(), "app_event", {{"uid", "42"}, {"KEY_CMP_SRC_CONTROLLER", Value(root)}});
    plat::test::runPending();
    EXPECT_EQ(eval(*trusted, "heard"), Value::array({Value::dictionary({{"uid", "42"}})}));
    EXPECT_EQ(eval(*untrusted, "heard"), Value::array({}));
}

TEST_F(H5PageTest, RegisteredMenuShowsInTheSheetAndClicksThroughItsEvent) {
    registerMenu({{"key_menu_id", "test.share"},
                  {"key_menu_name", "Share to friends"},
                  {"key_menu_type", "share"},
                  {"key_menu_click_event_name", "menu_clicked"},
                  {"key_menu_extend_message", "extra"}});
    registerMenu({{"key_menu_id", "test.never"},
                  {"key_menu_name", "Never offered"},
                  {"key_menu_click_event_name", "menu_clicked"},
                  {"key_menu_verifier",
                   Value(WFMValueBox::box(WFMMenuItem::Verifier([](const plat::URL&) { return false; })))}});
    auto screen = open(server.url("/app/a.html?_kiv_menu_ids=test.share,test.never"));
    ASSERT_NE(screen, nullptr);
    auto sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->shownActivities().size(), 1u);
    EXPECT_EQ(sheet->shownActivities().front()->activityCategory(), WFMRegisteActionActivity::Category::Share);
    EXPECT_EQ(driver.findByText("Never offered"), nullptr);

    ASSERT_TRUE(driver.tapAlertButton("Share to friends"));
    auto clicks = mainComponent()->clicks();
    ASSERT_EQ(clicks.size(), 1u) << "the click event runs synchronously";
    EXPECT_EQ(clicks[0].get("key_current_url"), Value(server.url("/app/a.html")));
    EXPECT_EQ(clicks[0].get("key_current_title"), Value("App page"));
    EXPECT_EQ(clicks[0].get("key_menu_extend_message"), Value("extra"));
    auto caller = mainComponent()->callers().front();
    EXPECT_EQ(caller["KEY_CMP_SRC_CONTROLLER"].asObject(), std::static_pointer_cast<plat::Object>(screen));
}

// Without menu identifiers the sheet offers the registered default items and
// then every other registered item; with identifiers, only those registered.
TEST_F(H5PageTest, SheetWithoutMenuIdsOffersEveryRegisteredItem) {
    registerMenu({{"key_menu_id", "Kiv.Refresh"}, {"key_menu_name", "Refresh page"}});
    registerMenu({{"key_menu_id", "test.share"}, {"key_menu_name", "Share to friends"}, {"key_menu_type", "share"}});
    registerMenu({{"key_menu_id", "test.act"}, {"key_menu_name", "Do something"}});
    struct Case {
        std::string query;
        std::vector<std::string> titles;  // in sheet order: share entries first
    };
    const std::vector<Case> cases = {
        {"", {"Share to friends", "Refresh page", "Do something"}},
        {"?_kiv_menu_ids=kiv.refresh,nobody.registered", {"Refresh page"}},
        {"?_kiv_menu_ids=all", {"Share to friends", "Refresh page", "Do something"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        auto screen = open(server.url("/app/a.html" + c.query));
        ASSERT_NE(screen, nullptr);
        auto sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        std::vector<std::string> titles;
        for (const auto& activity : sheet->shownActivities()) titles.push_back(activity->activityTitle());
        if (c.query.empty() || c.query.find("all") != std::string::npos) {
            // The order inside the two groups is not fixed; the share entry leads.
            ASSERT_EQ(titles.size(), c.titles.size());
            EXPECT_EQ(titles.front(), "Share to friends");
            EXPECT_TRUE(std::is_permutation(titles.begin(), titles.end(), c.titles.begin()));
        } else {
            EXPECT_EQ(titles, c.titles);
        }
        EXPECT_EQ(sheet->subject(), "App page");
        ASSERT_TRUE(driver.tapAlertButton(WFMWebComponentActivityViewController::kCancelTitle));
        plat::test::runPending();
    }
}

// With the skin and string bundles the application ships, a web page screen
// shows its back, close and more buttons with their images, and the line
// behind the page names the page's host.
TEST_F(H5PageTest, TheShippedBundlesDressTheWebPageScreen) {
    const std::string shipped = std::string(APP_SOURCE_DIR) + "/bundle";
    for (const char* name : {"default_skin.bundle", "default_i18n.bundle"}) {
        fs::remove_all(bundlePath() + "/" + name);
        fs::copy(shipped + "/" + name, bundlePath() + "/" + name, fs::copy_options::recursive);
    }
    restart();
    server.on("GET", "/app/b.html", html("<html><head><title>Second</title></head><body>second</body></html>"));
    server.on(
        "GET", "/app/a.html",
        html("<html><head><title>App page</title></head><body><a id=\"next\" href=\"b.html\">next</a></body></html>"));
    auto screen = open(server.url("/app/a.html"));
    ASSERT_NE(screen, nullptr);
    // Back once, so the close button shows beside the back button.
    ASSERT_TRUE(screen->webView()->platformWebView()->tapLink("next"));
    ASSERT_TRUE(plat::test::runUntil([&] { return !screen->webView()->isLoading(); }, 20));
    auto back = driver.findByAccessibilityIdentifier(WFMNavigationBarDecorator::kBackButtonIdentifier);
    ASSERT_NE(back, nullptr) << driver.dump();
    ASSERT_TRUE(driver.tap(*back));
    ASSERT_TRUE(plat::test::runUntil([&] { return !screen->webView()->isLoading(); }, 20));
    driver.settle();

    for (const char* id :
         {WFMNavigationBarDecorator::kBackButtonIdentifier, WFMNavigationBarDecorator::kCloseButtonIdentifier,
          WFMNavigationBarDecorator::kMoreButtonIdentifier}) {
        auto button = std::dynamic_pointer_cast<plat::Button>(driver.findByAccessibilityIdentifier(id));
        ASSERT_NE(button, nullptr) << id << driver.dump();
        const bool more = std::string(id) == WFMNavigationBarDecorator::kMoreButtonIdentifier;
        EXPECT_NE(more ? button->backgroundImageForState(plat::ControlState::Normal) : button->currentImage(), nullptr)
            << id;
        EXPECT_GT(button->frame().size.width, 0) << id;
    }
    auto content = WFMWebViewDecorator::find<WFMWebViewContentDecorator>(screen->decoratorController());
    ASSERT_NE(content, nullptr);
    const std::string provider = "This page is provided by 127.0.0.1";
    EXPECT_EQ(content->webpageProviderView()->text(), std::optional<std::string>(provider));
    EXPECT_NE(driver.findByText(provider), nullptr) << driver.dump();

    // Pulled down, the provider line shows above the page.
    auto scroll = screen->webView()->scrollView();
    ASSERT_NE(scroll, nullptr);
    scroll->setContentOffset(plat::Point(0, -90));
    const std::string png = ::testing::TempDir() + "wfm_web_page_shipped_bundles.png";
    auto image = plat::Renderer::renderKeyWindow(2);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(plat::Renderer::writePNG(*image, png).ok());
    // The chevron of the back button is drawn: some pixel of its frame is dark.
    auto backButton = driver.findByAccessibilityIdentifier(WFMNavigationBarDecorator::kBackButtonIdentifier);
    const plat::Rect frame = backButton->convertRectToView(backButton->bounds(), nullptr);
    bool dark = false;
    for (int y = static_cast<int>(frame.origin.y * 2); y < static_cast<int>((frame.origin.y + frame.size.height) * 2);
         ++y) {
        for (int x = static_cast<int>(frame.origin.x * 2);
             x < static_cast<int>((frame.origin.x + frame.size.width) * 2); ++x) {
            const auto c = image->bitmap().colorAt(x, y);
            dark |= c.r < 0.3 && c.g < 0.3 && c.b < 0.3 && c.a > 0.9;
        }
    }
    EXPECT_TRUE(dark) << "see " << png;
}

// A web page presented on its own (its caller in no navigation stack) still
// shows the skin's status-bar style.
TEST_F(H5PageTest, APresentedWebPageTakesTheSkinsStatusBarStyle) {
    std::ofstream(bundlePath() + "/default_skin.bundle/color.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>status_bar_style</key><string>#FFFFFF</string></dict></plist>)";
    restart();
    auto caller = std::make_shared<plat::ViewController>();
    showInWindow(caller);
    plat::Application::shared().setStatusBarStyle(plat::StatusBarStyle::Default);
    WFMWeftmill::instance()->goPage(plat::Dictionary{{WFMWeftmill::kSourceControllerKey, plat::Value(caller)}},
                                    server.url("/app/a.html"));
    driver.settle();
    auto screen = std::dynamic_pointer_cast<WFMPureWebViewController>(caller->presentedViewController());
    ASSERT_NE(screen, nullptr) << driver.dump();
    EXPECT_EQ(screen->navigationController(), nullptr);
    EXPECT_EQ(screen->preferredStatusBarStyle(), plat::StatusBarStyle::LightContent);
    EXPECT_EQ(plat::Application::shared().statusBarStyle(), plat::StatusBarStyle::LightContent);
}

TEST(WFMRegisteActionActivityTest, OfferAndPrepareFollowTheSheetItems) {
    auto item = WFMMenuItem::make();
    item->setIdentity("x");
    item->setTitle("X");
    item->setClickEventName("never_registered");
    auto activity = WFMRegisteActionActivity::activityWithMenuItem(item);
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->canPerformWithActivityItems({"Title", "https://example.test/a"}));
    EXPECT_TRUE(activity->canPerformWithActivityItems({"file:///tmp/a"}));
    EXPECT_FALSE(activity->canPerformWithActivityItems({"Title", "ftp://example.test/a"}));
    activity->prepareWithActivityItems({"Title", "https://example.test/a"});
    ASSERT_TRUE(activity->url().has_value());
    EXPECT_EQ(activity->url()->absoluteString(), "https://example.test/a");
    bool finished = true;
    activity->setFinishCallback([&](bool done) { finished = done; });
    EXPECT_FALSE(activity->performActivity()) << "no screen: nothing is done";
    EXPECT_FALSE(finished);
    item->setCategory(7);
    EXPECT_EQ(WFMRegisteActionActivity::activityWithMenuItem(item), nullptr);
}

}  // namespace
}  // namespace wfm::test
