#pragma once
// Shared fixture of the UI tests: virtual clock, a fresh application and
// screen, and helpers to finish what the main queue holds.

#include "plat/Application.h"
#include "plat/Clock.h"
#include "plat/Screen.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plat::uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_unique<test::VirtualClockScope>();
        Application::resetShared();
        Screen::resetMainScreen();
    }
    void TearDown() override {
        // Let every transition and delayed block finish before the next test.
        test::advance(5);
        test::runPending();
        clock_.reset();
    }
    /// A visible key window showing `root`, with its first appearance done.
    std::shared_ptr<Window> showInWindow(std::shared_ptr<ViewController> root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        test::runPending();
        windows_.push_back(window);
        return window;
    }
    std::unique_ptr<test::VirtualClockScope> clock_;
    std::vector<std::shared_ptr<Window>> windows_;
};

}  // namespace plat::uitest
