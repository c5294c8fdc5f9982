#pragma once

// Shared fixture of the page framework tests: a fresh home, the virtual
// clock, a fresh application and screen, and windows kept for the test.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plat/Application.h"
#include "plat/Screen.h"
#include "plat/TipsCenter.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace plat::pagekit_test {

class ScreenTest : public test::TestHomeFixture {
protected:
    void SetUp() override {
        clock_ = std::make_unique<test::VirtualClockScope>();
        Application::resetShared();
        Screen::resetMainScreen();
        TipsCenter::resetForTesting();
    }
    void TearDown() override {
        test::advance(5);
        test::runPending();
        TipsCenter::resetForTesting();
        windows_.clear();
        test::runPending();
        clock_.reset();
    }
    std::shared_ptr<Window> showInWindow(std::shared_ptr<ViewController> root) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        test::runPending();
        windows_.push_back(window);
        return window;
    }
    // Runs transitions and layout passes to their end.
    void settle() {
        test::runPending();
        test::advance(1);
        test::runPending();
    }

    std::unique_ptr<test::VirtualClockScope> clock_;
    std::vector<std::shared_ptr<Window>> windows_;
};

}  // namespace plat::pagekit_test
