#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WFMBridgeCall.h"
#include "WFMH5/WFMAlertDialogClass.h"
#include "WFMH5/WFMH5AppManagerUtils.h"
#include "WFMH5/WFMWeftmillJsBridge.h"
#include "WFMH5TestSupport.h"
#include "WFMKit/WFMAlertDialogInjection.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMSkinCache.h"
#include "WFMKit/WFMSkinManager.h"
#include "WFMWebKit/WFMPureWebViewController.h"
#include "WFMWebKit/WFMWebViewProtocol.h"
#include "plat/AlertController.h"
#include "plat/Clock.h"
#include "plat/FileManager.h"
#include "plat/Pasteboard.h"
#include "plat/Sandbox.h"
#include "plat/TestDriver.h"
#include "plat/WebView.h"

namespace wfm::test {
namespace {

namespace fs = std::filesystem;
using plat::BridgeAnswerKind;
using plat::Value;

// A dialog class over the platform's alerts, as the main container offers one.
class TestAlertAction : public WFMAlertActionProtocol {
public:
    TestAlertAction(std::optional<std::string> title, std::shared_ptr<WFMAlertActionHandleProtocol> handler)
        : title_(std::move(title)), handler_(std::move(handler)) {}
    const std::optional<std::string>& title() const override { return title_; }
    const std::shared_ptr<WFMAlertActionHandleProtocol>& handler() const override { return handler_; }

private:
    std::optional<std::string> title_;
    std::shared_ptr<WFMAlertActionHandleProtocol> handler_;
};

class TestAlertDialog : public WFMAlertProtocol {
public:
    TestAlertDialog(std::optional<std::string> title, std::optional<std::string> message)
        : alert_(plat::AlertController::alertControllerWithTitle(std::move(title), std::move(message),
                                                                 plat::AlertControllerStyle::Alert)) {}
    void addAction(const std::shared_ptr<WFMAlertActionProtocol>& action) override { actions_.push_back(action); }
    void addDefaultAction() override {
        actions_.push_back(std::make_shared<TestAlertAction>("OK", std::make_shared<WFMAlertActionHandler>()));
    }
    void show(const plat::Dictionary& info) override {
        auto context = std::dynamic_pointer_cast<TDWNativeContextProtocol>(info.get("context").asObject());
        for (const auto& action : actions_) {
            alert_->addAction(plat::AlertAction::actionWithTitle(
                action->title().value_or(""), plat::AlertActionStyle::Default,
                [action, context](plat::AlertAction&) { action->handler()->handleAction(context, action->title()); }));
        }
        plat::TestDriver().topViewController()->presentViewController(alert_, true);
    }

private:
    std::shared_ptr<plat::AlertController> alert_;
    std::vector<std::shared_ptr<WFMAlertActionProtocol>> actions_;
};

class TestAlertDialogClass : public WFMAlertDialogClass {
public:
    std::shared_ptr<WFMAlertProtocol> create(const std::optional<std::string>& title,
                                             const std::optional<std::string>& message) override {
        return std::make_shared<TestAlertDialog>(title, message);
    }
    std::shared_ptr<WFMAlertActionProtocol> action(const std::optional<std::string>& title,
                                                   std::shared_ptr<WFMAlertActionHandleProtocol> handler) override {
        return std::make_shared<TestAlertAction>(title, std::move(handler));
    }
    std::shared_ptr<WFMAlertActionHandleProtocol> handler() override {
        return std::make_shared<WFMAlertActionHandler>();
    }
};

class WeftmillJsBridgeTest : public H5ScreenTest {
protected:
    void TearDown() override { WFMAlertDialogInjection::reset(); }

    Value sync(const std::string& operation, const Value& param, bool trusted = true,
               const Value& componentId = Value()) {
        BridgeCall call(false, trusted);
        if (!componentId.isNil()) call.context->setContextObject(componentId, "component_id");
        auto answer = bridge.invokeExportedOperation(operation, call.context, param);
        EXPECT_TRUE(answer.has_value()) << operation;
        return answer ? *answer : Value();
    }

    WFMWeftmillJsBridge bridge;
};

TEST_F(WeftmillJsBridgeTest, ConfigurationForTrustedPagesOnly) {
    const Value mainProperties =
        Value::dictionary({{"title", "Main"}, {"colors", Value::dictionary({{"bar", "#336699"}})}, {"limit", 5}});
    EXPECT_EQ(sync("getComponentConfig", Value::dictionary({{"componentId", "com.qj.test.main"}})), mainProperties);
    // Without "componentId": the page's own component.
    EXPECT_EQ(sync("getComponentConfig", Value::dictionary({}), true, "com.qj.test.main"), mainProperties);
    EXPECT_EQ(sync("getComponentConfig", Value()), Value()) << "no id: a failure without suggestion";
    EXPECT_EQ(sync("getComponentConfig", Value::dictionary({{"componentId", "com.qj.test.main"}}), false), Value());
    EXPECT_EQ(sync("getPageConfig", Value::dictionary({{"pageId", "home"}})),
              Value::dictionary({{"title", "Home page"}}));
    EXPECT_EQ(
        sync("getServiceConfig", Value::dictionary({})),
        Value::dictionary({{"message", "Component ID can't found"}, {"recoverySuggestion", ""}, {"result", false}}));

    EXPECT_EQ(sync("existComponent", Value::dictionary({{"comId", "com.qj.test.main"}})),
              Value::dictionary({{"exist", true}, {"result", true}}));
    EXPECT_EQ(sync("existComponent", Value::dictionary({{"comId", "com.qj.none"}}))["exist"], Value(false));
    EXPECT_EQ(sync("existComponent", Value()),
              Value::dictionary(
                  {{"message", "invalid params"}, {"recoverySuggestion", "invalid params:comId"}, {"result", false}}));
    EXPECT_EQ(sync("goPage", Value::dictionary({{"page", ""}}))["message"], Value("must provide non emptry param"));
    // No calling screen: success, nothing opens.
    EXPECT_EQ(sync("goPage", Value::dictionary({{"page", "https://example.test/"}})),
              Value::dictionary({{"result", true}}));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(WeftmillJsBridgeTest, ClipboardTextGoesToTrustedPagesOnly) {
    auto& board = plat::Pasteboard::general();
    board.clear();
    EXPECT_EQ(sync("getClipboardValue", Value()), Value("")) << "nothing copied: the empty text";
    board.setString("验证码 4711");
    EXPECT_EQ(sync("getClipboardValue", Value::dictionary({})), Value("验证码 4711"));
    EXPECT_EQ(sync("getClipboardValue", Value(), false), Value()) << "untrusted pages get no answer";
    board.clear();
}

TEST_F(WeftmillJsBridgeTest, ShowAlertAnswersTheTappedActionThroughTheInjectedDialog) {
    {
        BridgeCall call;
        bridge.showAlert(call.context, Value::dictionary({{"title", "T"}}));
        EXPECT_EQ(call.onlyAnswer()["message"], Value("no alert dialog"));
    }
    // The class injected into the factory by name is the one pages use.
    plat::ClassRegistry::shared().define<TestAlertDialogClass>("TestAlertDialogClass");
    ASSERT_TRUE(WFMWeftmill::instance()->injectAlertDialogClass("TestAlertDialogClass"));
    ASSERT_NE(std::dynamic_pointer_cast<TestAlertDialogClass>(WFMH5AppManagerUtils::getAlertDialogClass()), nullptr);
    BridgeCall call;
    bridge.showAlert(call.context,
                     Value::dictionary(
                         {{"title", "Delete?"}, {"message", "Really"}, {"actions", Value::array({"Keep", "Delete"})}}));
    EXPECT_TRUE(call.answers().empty()) << "the answer waits for the user";
    driver.settle();
    ASSERT_NE(driver.presentedAlert(), nullptr);
    EXPECT_EQ(driver.presentedAlert()->alertTitle(), "Delete?");
    ASSERT_TRUE(driver.tapAlertButton("Delete"));
    BridgeAnswerKind kind{};
    EXPECT_EQ(call.onlyAnswer(&kind), Value::dictionary({{"action", "Delete"}, {"result", true}}));
    EXPECT_EQ(kind, BridgeAnswerKind::Success);

    BridgeCall defaults;
    bridge.showAlert(defaults.context, Value::dictionary({{"title", "Note"}}));
    driver.settle();
    ASSERT_EQ(driver.presentedAlert()->actions().size(), 1u);
    ASSERT_TRUE(driver.tapAlertButton("OK"));
    EXPECT_EQ(defaults.onlyAnswer()["action"], Value("OK"));

    BridgeCall untrusted(true, false);
    bridge.showAlert(untrusted.context, Value::dictionary({{"title", "Phish"}}));
    driver.settle();
    EXPECT_EQ(driver.presentedAlert(), nullptr);
    EXPECT_TRUE(untrusted.answers().empty());
}

TEST_F(WeftmillJsBridgeTest, SkinPathsStayInsideThePageDataFolder) {
    for (const char* path : {"../../../h5_app/x", "/etc/skins/dark"}) {
        BridgeCall call;
        call.context->setContextObject(Value("weft_mill/data/com.qj.test.webapp"), "data_path");
        bridge.setApplicationSkin(call.context, Value::dictionary({{"path", path}}));
        EXPECT_EQ(call.onlyAnswer()["message"], Value("Fail to get skin root directory")) << path;
    }
    BridgeCall noData;
    bridge.setApplicationSkin(noData.context, Value::dictionary({{"path", "dark"}}));
    EXPECT_EQ(noData.onlyAnswer()["message"], Value("Fail to get skin root directory"));
}

// The folder a page sets is what the skin information reads back, relative
// to Documents; the shipped style has none.
TEST_F(WeftmillJsBridgeTest, SkinInformationNamesTheFolderThatWasSet) {
    EXPECT_EQ(sync("getApplicationSkinInformation", Value(plat::Dictionary{})), Value(plat::Dictionary{}));
    const std::string dataPath = "weft_mill/data/com.qj.test.webapp";
    const std::string folder = plat::Sandbox::documentsDirectory() + "/" + dataPath + "/skins/dark";
    ASSERT_TRUE(plat::FileManager::createDirectory(folder + "/default_skin.bundle", true).ok());
    BridgeCall call;
    call.context->setContextObject(Value(dataPath), "data_path");
    bridge.setApplicationSkin(call.context, Value::dictionary({{"path", "skins/dark"}}));
    EXPECT_EQ(call.onlyAnswer(), Value::dictionary({{"result", true}}));
    EXPECT_EQ(WFMSkinManager::sharedManager()->getCurrentSkinStyle(), "dark");
    EXPECT_EQ(WFMSkinCache::dynamicSkinRootDirectoryWithStyle("dark"), dataPath + "/skins");
    EXPECT_EQ(sync("getApplicationSkinInformation", Value(plat::Dictionary{})),
              Value::dictionary({{"path", dataPath + "/skins/dark"}}));
    // Back to the shipped style: no folder to name.
    WFMSkinManager::sharedManager()->applySkinWithStyle("default");
    EXPECT_EQ(sync("getApplicationSkinInformation", Value(plat::Dictionary{})), Value(plat::Dictionary{}));
}

TEST_F(WeftmillJsBridgeTest, ShowNotificationFiresAfterAnIntegerDelay) {
    const double now = plat::Clock::now();
    EXPECT_EQ(sync("showNotification", Value::dictionary({{"title", "T"}, {"message", "M"}, {"delay", "30"}})),
              Value::dictionary({{"returnMessage", "true"}, {"result", true}}));
    sync("showNotification", Value::dictionary({{"title", "T"}, {"message", "M"}, {"delay", "soon"}}));
    plat::test::runPending();
    const auto& scheduled = plat::Application::shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_DOUBLE_EQ(scheduled[0].fireDate, now + 30);
    EXPECT_DOUBLE_EQ(scheduled[1].fireDate, now);
    EXPECT_EQ(scheduled[0].userInfo.get("isFiredByJS"), Value(true));
}

// From a real page: the bridges the manager injects answer a trusted page's script.
class BridgePageTest : public WeftmillJsBridgeTest {
protected:
    // Writes a file through the page's file manager; the data folder under
    // "weft_mill/data" that holds it afterwards ("" when none does).
    std::string writeFromPage(WFMPureWebViewController& screen, const std::string& path) {
        auto web = screen.webView()->platformWebView();
        (void)web->evaluateScript("window.done = null; kxp.filemanager.writeFile({path: '" + path +
                                  "', content: 'from page'}, function (v) { done = v; });");
        EXPECT_TRUE(plat::test::runUntil([&] { return !web->evaluateScript("done")->isNull(); }, 20));
        EXPECT_EQ(*web->evaluateScript("done.result"), Value(true));
        const fs::path data = plat::Sandbox::documentsDirectory() + "/weft_mill/data";
        if (!fs::exists(data)) return "";
        for (const auto& folder : fs::directory_iterator(data)) {
            std::ifstream in(folder.path().string() + path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text == "from page") return folder.path().filename().string();
        }
        return "";
    }
};

TEST_F(BridgePageTest, ATrustedPageReadsConfigurationAndWritesItsDataFolder) {
    server.on("GET", "/app/a.html", html("<html><head><title>App</title></head><body></body></html>"));
    auto screen = open(server.url("/app/a.html"));
    ASSERT_NE(screen, nullptr);
    auto web = screen->webView()->platformWebView();
    ASSERT_TRUE(web->isPageTrusted());
    EXPECT_EQ(*web->evaluateScript("kxp.weftmill.getComponentConfig({componentId: 'com.qj.test.main'}).title"),
              Value("Main"));
    EXPECT_EQ(*web->evaluateScript("Weftmill.existComponent({comId: 'com.qj.test.main'}).exist"), Value(true));
    plat::Pasteboard::general().setString("copied text");
    EXPECT_EQ(*web->evaluateScript("Weftmill.getClipboardValue()"), Value("copied text"));
    plat::Pasteboard::general().clear();

    EXPECT_EQ(writeFromPage(*screen, "/notes/a.txt"), kWebAppId);
    // The page's script receives the file's text itself, not a wrapper.
    (void)web->evaluateScript(
        "window.got = null; kxp.filemanager.readFile({path: '/notes/a.txt'}, function (v) {"
        " got = typeof v === 'string' ? 'text:' + v : 'not text: ' + JSON.stringify(v); });");
    ASSERT_TRUE(plat::test::runUntil([&] { return !web->evaluateScript("got")->isNull(); }, 20));
    EXPECT_EQ(*web->evaluateScript("got"), Value("text:from page"));
}

TEST_F(BridgePageTest, ALocalWebApplicationFromFilesWritesItsOwnDataFolder) {
    auto screen = open("local://com.qj.test.offline/index.html");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->webView()->platformWebView()->isPageTrusted());
    EXPECT_EQ(writeFromPage(*screen, "/notes/b.txt"), "com.qj.test.offline");
}

}  // namespace
}  // namespace wfm::test

namespace wfm::test {
namespace {

TEST_F(BridgePageTest, APageDrivesItsNavigationBarAndClosesItself) {
    server.on("GET", "/app/b.html", html("<html><head><title>B</title></head><body></body></html>"));
    registerMenu(
        {{"key_menu_id", "test.fav"}, {"key_menu_name", "Fav"}, {"key_menu_click_event_name", "menu_clicked"}});
    auto screen = open(server.url("/app/b.html?_kiv_btn_ids=test.fav"));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(driver.findByText("Fav"), nullptr) << driver.dump();
    EXPECT_EQ(eval(*screen, "Weftmill.getNavigationBarMenus()['test.fav']"), Value("true"));

    eval(*screen, "Weftmill.setMenuVisible({'test.fav': false}); Weftmill.navigationBar({display: false});");
    driver.settle();
    EXPECT_EQ(driver.findByText("Fav"), nullptr);
    EXPECT_EQ(eval(*screen, "Weftmill.getNavigationBarMenus()['test.fav']"), Value("false"));
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    EXPECT_EQ(eval(*screen, "Weftmill.finishCurrentPage({}).result"), Value(true));
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), root);
}

}  // namespace
}  // namespace wfm::test
