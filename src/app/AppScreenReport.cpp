#include "app/AppScreenReport.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <system_error>

#include "plat/FileManager.h"
#include "plat/Image.h"
#include "plat/Renderer.h"
#include "plat/RunLoop.h"
#include "plat/TestDriver.h"
#include "plat/View.h"
#include "plat/ViewController.h"
#include "plat/Window.h"

namespace {
// The text on one line: line breaks, tabs, quotes and backslashes escaped.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}
}  // namespace

bool AppScreenReport::isSettled() {
    return plat::ViewController::pendingTransitionCount() == 0 && plat::View::pendingAnimationCount() == 0 &&
           plat::RunLoop::main().pendingBlockCount() == 0;
}

std::string AppScreenReport::viewTree(const std::shared_ptr<plat::Window>& window) {
    if (!window) {
        return "(no window)\n";
    }
    std::ostringstream out;
    const std::function<void(const plat::View&, int)> walk = [&](const plat::View& view, int depth) {
        if (view.isHidden()) {
            return;
        }
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << view.className() << ' '
            << plat::stringFromRect(plat::TestDriver::frameInWindow(view));
        if (const std::string text = plat::TestDriver::textOf(view); !text.empty()) {
            out << " \"" << escaped(text) << '"';
        }
        out << '\n';
        for (const auto& block : view.visibleTextBlocks()) {
            out << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "| \"" << escaped(block.text) << "\"\n";
        }
        for (const auto& subview : view.subviews()) {
            walk(*subview, depth + 1);
        }
    };
    walk(*window, 0);
    return out.str();
}

plat::Status AppScreenReport::writePNG(const std::shared_ptr<plat::Window>& window, const std::string& path) {
    if (!window) {
        return plat::Error::make("AppScreenReport", 1, "no window to draw");
    }
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
    }
    const auto image = plat::Renderer::renderView(*window);
    const auto png = image ? image->pngData() : std::nullopt;
    if (!png) {
        return plat::Error::make("AppScreenReport", 2, "the screen could not be drawn as PNG");
    }
    // Written beside the target and renamed over it: a full disk leaves the
    // old picture (or none), never a truncated one.
    if (auto written = plat::FileManager::writeFile(path, *png); !written) {
        return written.error();
    }
    return plat::Status::success();
}
