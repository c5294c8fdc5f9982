#pragma once
// Fixture of the UI-kit tests: virtual clock, a fresh home, application and
// screen, a key window with a plain white screen, and PNG output for looking.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "plat/Application.h"
#include "plat/Clock.h"
#include "plat/InterfaceIdiom.h"
#include "plat/Renderer.h"
#include "plat/Screen.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"
#include "support/RunLoopPump.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace uikit_test {

class UiKitTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        clock_ = std::make_unique<plat::test::VirtualClockScope>();
        plat::Application::resetShared();
        plat::Screen::resetMainScreen();
        plat::setUserInterfaceIdiom(plat::UserInterfaceIdiom::Phone);
    }
    void TearDown() override {
        // Let every transition, fade and delayed block finish before the next test.
        plat::test::advance(30);
        plat::test::runPending();
        windows_.clear();
        clock_.reset();
    }
    /// A visible key window showing `root` (a plain white screen when null).
    std::shared_ptr<plat::Window> showWindow(std::shared_ptr<plat::ViewController> root = nullptr) {
        if (!root) {
            root = std::make_shared<plat::ViewController>();
            root->view()->setBackgroundColor(plat::Color::white());
        }
        auto window = std::make_shared<plat::Window>();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        plat::test::runPending();
        windows_.push_back(window);
        return window;
    }
    /// Renders the key window to <build>/renders/ui-kit/<name>.png and answers the path.
    static std::string renderKeyWindow(const std::string& name) {
        const std::string dir = std::string(APP_BINARY_DIR) + "/renders/ui-kit";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        auto window = plat::Application::shared().keyWindow();
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(plat::Renderer::renderViewToPNG(*window, path).ok());
        }
        return path;
    }
    /// The alpha (0...1) of one pixel of a PNG file, read with ImageMagick.
    static double alphaAt(const std::string& path, int x, int y) {
        const auto result = plat::test::runProgram(
            {"convert", path, "-format", "%[fx:p{" + std::to_string(x) + "," + std::to_string(y) + "}.a]", "info:"});
        EXPECT_TRUE(result.succeeded()) << result.output;
        return std::stod(result.trimmedOutput().empty() ? "-1" : result.trimmedOutput());
    }
    /// "r,g,b" (0...255) of one pixel of a PNG file, read with ImageMagick.
    static std::string rgbAt(const std::string& path, int x, int y) {
        const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
        const auto result = plat::test::runProgram(
            {"convert", path, "-format",
             "%[fx:round(255*" + p + ".r)],%[fx:round(255*" + p + ".g)],%[fx:round(255*" + p + ".b)]", "info:"});
        EXPECT_TRUE(result.succeeded()) << result.output;
        return result.trimmedOutput();
    }

    std::unique_ptr<plat::test::VirtualClockScope> clock_;
    std::vector<std::shared_ptr<plat::Window>> windows_;
};

}  // namespace uikit_test
