#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <regex>
#include <string>

#include "AppTestComponents.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPPerformanceLog.h"
#include "MUPFoundationProfiler/MUPPerformanceLogManager.h"
#include "MUPFoundationProfiler/MUPSpdlogOutput.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "MUPFoundationProfiler/tests/LogFolderHelpers.h"
#include "WFMKit/WFMComponentManager.h"
#include "WFMKit/WFMStartupTiming.h"
#include "WFMKit/WFMWeftmill.h"
#include "WFMKit/tests/WFMTestEnvironment.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSException.h"
#include "app/AppDelegate.h"
#include "app/WFMApplication.h"
#include "plat/AlertController.h"
#include "plat/Application.h"
#include "plat/Sandbox.h"
#include "plat/Screen.h"
#include "support/RunLoopPump.h"

// A fresh process for each test: a new home with the logging and
// performance outputs writing into it, the test bundle as the main bundle, a
// new factory, application and timer, the virtual clock.
class AppShellFixture : public WFMTestEnvironment {
protected:
    static std::string launchBundle() { return std::string(APP_TEST_DATA_DIR) + "/launch_bundle"; }

    explicit AppShellFixture(std::string bundle = launchBundle()) : WFMTestEnvironment(std::move(bundle)) {}

    void SetUp() override {
        MUPSystemConsole::setHandler([](const std::string&) {});
        MUPLog::resetForTesting();
        MUPPerformanceLog::resetForTesting();
        MUPLog::load();
        MUPLogging::removeLogger(MUPConsoleLogger::sharedInstance());
        MUPPerformanceLog::load();
        WFMWeftmill::resetInstanceForTesting();
        wfm_setPerformanceLogManager(MUPPerformanceLogManager::init());
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        plat::AlertController::clearHistory();
        AppTestStartupGate::shared().reset(false);
        previousTerminate_ = std::get_terminate();
    }

    void TearDown() override {
        AppTestStartupGate::shared().open();
        if (launched_) {
            // The launch made the content service's environment and recorder;
            // their queues may still be fetching hosts or sending the log.
            // They finish here, not while the process exits under them.
            drain(CSEnvironment::shareInstance()->queue());
            drain(CSException::exceptionManager()->queue());
        }
        if (const auto cmp = std::dynamic_pointer_cast<WFMComponentManager>(
                WFMWeftmill::instance()->getProtocol(WFMWeftmill::kCmpProtocol))) {
            cmp->initializeQueue()->waitUntilAllOperationsAreFinished();
        }
        std::set_terminate(previousTerminate_);
        plat::Application::resetShared();
        WFMWeftmill::resetInstanceForTesting();
        wfm_setPerformanceLogManager(nullptr);
        MUPPerformanceLog::resetForTesting();
        MUPLog::resetForTesting();
        MUPSystemConsole::setHandler({});
    }

    // Installs the application and its delegate, as the process entry does,
    // and launches; answers the delegate.
    std::shared_ptr<AppDelegate> launch(const plat::Dictionary& options = {},
                                        const std::string& systemVersion = "9.0") {
        launched_ = true;
        auto application = std::make_shared<WFMApplication>();
        plat::Application::setShared(application);
        auto delegate = std::make_shared<AppDelegate>();
        delegate->setSystemVersion(systemVersion);
        application->setDelegate(delegate);
        EXPECT_TRUE(application->simulateLaunch(options));
        plat::test::runPending();
        return delegate;
    }

    template <class T>
    static std::shared_ptr<T> component(std::string_view id) {
        return std::dynamic_pointer_cast<T>(WFMWeftmill::instance()->getComponent(id));
    }
    static std::vector<std::shared_ptr<AppTestRecorderComponent>> recorders() {
        std::vector<std::shared_ptr<AppTestRecorderComponent>> out;
        for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta"}) {
            out.push_back(component<AppTestRecorderComponent>(std::string("com.qj.test.") + name));
        }
        return out;
    }

    // The text of the log files / performance files written so far.
    static std::string logText() { return folderText("Logs"); }
    static std::string performanceText() { return folderText("MUPPerformanceLogs"); }
    // The ordinary error records of the log file (not performance lines).
    static std::vector<std::string> errorRecordsContaining(const std::string& text) {
        std::vector<std::string> out;
        const std::string all = logText();
        const std::regex record(R"(\n(?=\d{4}-\d{2}-\d{2} ))");
        for (std::sregex_token_iterator it(all.begin(), all.end(), record, -1), end; it != end; ++it) {
            const std::string entry = *it;
            if (entry.find("[ERROR]") != std::string::npos && entry.find(text) != std::string::npos) {
                out.push_back(entry);
            }
        }
        return out;
    }

    plat::test::VirtualClockScope clock_;

private:
    static std::string folderText(const char* name) {
        MUPLog::flush();
        MUPLogging::flush();
        std::string all;
        for (const auto& file :
             filesIn((std::filesystem::path(plat::Sandbox::cachesDirectory()) / name).string(), ".log")) {
            all += readAll(file);
        }
        return all;
    }

    std::terminate_handler previousTerminate_ = nullptr;
    bool launched_ = false;

    /// Waits (pumping the main loop) until what the queue holds now has run.
    static void drain(const std::shared_ptr<plat::DispatchQueue>& queue) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        queue->async([done] { done->store(true); });
        EXPECT_TRUE(plat::test::runUntil([&] { return done->load(); }, 60));
    }
};
