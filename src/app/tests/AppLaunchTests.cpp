#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppShellFixture.h"
#include "WFMKit/WFMBaseNavigationController.h"
#include "WFMKit/WFMSystemEventCom.h"
#include "app/AppProcessEntry.h"
#include "app/AppScreenReport.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "plat/RunLoop.h"
#include "plat/TestDriver.h"

namespace fs = std::filesystem;

namespace {

using AppLaunchTests = AppShellFixture;

TEST_F(AppLaunchTests, TheProcessEntryBuildsTheComponentsAndRootsTheLaunchPage) {
    auto& gate = AppTestStartupGate::shared();
    gate.reset(true);
    char name[] = "learning_app";
    char* argv[] = {name, nullptr};
    const int result =
        appProcessEntry(1, argv, [] { plat::DispatchQueue::main()->async([] { plat::RunLoop::main().stop(); }); });
    EXPECT_EQ(result, 0);

    // The asynchronous start-up hooks: four ran at once, the others waited.
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.started >= 4; }));
        EXPECT_EQ(gate.running, 4);
        EXPECT_EQ(gate.started, 4);
    }
    gate.open();
    {
        std::unique_lock lock(gate.mutex);
        ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.finished == 7; }));
        EXPECT_EQ(gate.maxRunning, 4);
    }

    // Components made from the registry with their configuration, on the main thread.
    const auto all = recorders();
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i], nullptr) << i;
        EXPECT_TRUE(all[i]->onInitOnMain);
        EXPECT_TRUE(all[i]->afterInitOnMain);
        EXPECT_EQ(all[i]->idAtOnInit, all[i]->getId());
        EXPECT_TRUE(all[i]->jsonAtOnInit);
        EXPECT_EQ(all[i]->getPropertyInt("rank", -1), static_cast<std::int64_t>(i));
        ASSERT_EQ(all[i]->callsOf("didFinishLaunching").size(), 1u);
        EXPECT_TRUE(all[i]->callsOf("didFinishLaunching")[0].argument.isNil());  // launched without options
    }
    EXPECT_EQ(all[0]->titleAtOnInit, "Alpha");

    // The launch page is the root of the framework's navigation stack.
    const auto delegate = std::dynamic_pointer_cast<AppDelegate>(plat::Application::shared().delegate());
    ASSERT_NE(delegate, nullptr);
    const auto stack = std::dynamic_pointer_cast<WFMBaseNavigationController>(delegate->window()->rootViewController());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->topViewController()->title(), "Launcher");
    EXPECT_NE(plat::TestDriver(delegate->window()).findByText(AppTestHomeComponent::kWelcome), nullptr);

    // The start-up timings reached the performance file.
    const std::string timings = performanceText();
    for (const char* tag : {"/", "/launch", "/finishlaunching", "/weftmill", "/weftmill/self", "/weftmill/component",
                            "【com.qj.test.alpha】onInit", "【com.qj.test.eta】afterInit", "/showfirstlaunch"}) {
        EXPECT_NE(("\n" + timings).find("\n" + std::string(tag) + "|"), std::string::npos) << tag << "\n" << timings;
    }

    // The announced class that does not exist: one error record, the others registered.
    EXPECT_EQ(
        errorRecordsContaining("组件【com.qj.test.broken】入口类（AppTestMissingComponent）不存在，请检查组件代码")
            .size(),
        1u);
    EXPECT_EQ(WFMWeftmill::instance()->getComponent("com.qj.test.broken"), nullptr);
    EXPECT_NE(component<AppTestHomeComponent>("com.qj.test.home"), nullptr);
}

TEST_F(AppLaunchTests, AComponentPageOfAnUnregisteredComponentOpensNothing) {
    const auto delegate = launch();
    const auto stack = std::dynamic_pointer_cast<WFMBaseNavigationController>(delegate->window()->rootViewController());
    ASSERT_NE(stack, nullptr);
    WFMWeftmill::instance()->goPage({{WFMWeftmill::kSourceControllerKey, plat::Value(stack->topViewController())}},
                                    "cmp://com.qj.test.broken/page");
    plat::TestDriver(delegate->window()).settle();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(errorRecordsContaining("组件【com.qj.test.broken】未注册，请检查").size(), 1u);
}

TEST_F(AppLaunchTests, ConfiguredHandlersAnswerThroughTheFactory) {
    launch();
    EXPECT_EQ(WFMWeftmill::instance()->triggerEventSync({}, "evt_hello", {}),
              plat::Value::array({"com.qj.test.alpha", "com.qj.test.beta"}));
}

// The test bundle without "launcher", copied into the home.
class AppLaunchWithoutLauncherTests : public AppShellFixture {
protected:
    AppLaunchWithoutLauncherTests() : AppShellFixture(copyWithoutLauncher()) {}

    static std::string copyWithoutLauncher() {
        const fs::path copy = fs::temp_directory_path() / ("app_no_launcher_" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::copy(launchBundle(), copy, fs::copy_options::recursive);
        const fs::path config = copy / "weft_mill/app/config.json";
        auto parsed = plat::Json::parse(plat::FileManager::readTextFile(config.string()).valueOr(""));
        plat::Dictionary dictionary = parsed ? parsed->asDictionary() : plat::Dictionary();
        dictionary.erase("launcher");
        std::ofstream(config) << plat::Json::write(plat::Value(dictionary)).valueOr("{}");
        return copy.string();
    }
};

TEST_F(AppLaunchWithoutLauncherTests, TheRootIsAWhiteScreenShowingTheMissingLaunchPageAlert) {
    const auto delegate = launch();
    plat::TestDriver driver(delegate->window());
    driver.settle();

    const auto root = delegate->window()->rootViewController();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<plat::NavigationController>(root), nullptr);
    EXPECT_EQ(root->view()->backgroundColor(), plat::Color::white());
    const auto alert = driver.presentedAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(alert->alertTitle());
    EXPECT_EQ(alert->message(), WFMWeftmill::kLaunchPageMissingMessage);
    EXPECT_TRUE(alert->actions().empty());
    EXPECT_EQ(plat::Application::shared().supportedInterfaceOrientationsForWindow(delegate->window().get()),
              plat::InterfaceOrientationMask::Portrait);
    EXPECT_EQ(errorRecordsContaining("无法找到启动页面").size(), 1u);

    // What the executable prints and draws of this screen.
    const std::string tree = AppScreenReport::viewTree(delegate->window());
    EXPECT_NE(tree.find(R"("启动页面未配置或页面不存在，无法正常启动；\n请检查【启动页】配置是否正确")"),
              std::string::npos)
        << tree;
    EXPECT_EQ(tree.rfind("UIWindow {{0, 0}, {320, 568}}\n", 0), 0u) << tree;
    const std::string png = homePath() + "/shots/first.png";
    ASSERT_TRUE(AppScreenReport::writePNG(delegate->window(), png).ok());
    const std::string bytes = readAll(png);
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(be32(16), 640);  // 320 points at scale 2
    EXPECT_EQ(be32(20), 1136);
    fs::remove_all(bundlePath());
}

}  // namespace
