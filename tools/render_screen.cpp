// Renders one of the sample screens headless into a PNG file.
//
//   render_screen <screen> <output.png> [--scale N] [--size WxH]
//
// Screens: form, table, tabs, alert. The screen is shown in a window of the
// main screen's size, every transition is let finish on a virtual clock, and
// the window is drawn with its status bar.

#include "plat/Application.h"
#include "plat/Clock.h"
#include "plat/MainThread.h"
#include "plat/Renderer.h"
#include "plat/SampleScreens.h"
#include "plat/Screen.h"
#include "plat/TestDriver.h"
#include "plat/Window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: render_screen <screen> <output.png> [--scale N] [--size WxH]\nscreens:");
    for (const auto& n : plat::samples::screenNames()) std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string name = argv[1];
    const std::string out = argv[2];
    double scale = 2;
    double width = 320, height = 568;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scale" && i + 1 < argc) {
            scale = std::atof(argv[++i]);
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%lfx%lf", &width, &height) != 2) return usage();
        } else {
            return usage();
        }
    }
    if (scale <= 0 || width <= 0 || height <= 0) return usage();

    plat::MainThread::adoptCurrentThread();
    plat::Clock::useVirtual(1'700'000'000.0);
    plat::Screen::mainScreen()->setBounds(plat::Rect(0, 0, width, height));
    plat::Screen::mainScreen()->setScale(scale);

    auto root = plat::samples::makeScreen(name);
    if (!root) {
        std::fprintf(stderr, "render_screen: unknown screen '%s'\n", name.c_str());
        return usage();
    }
    auto window = std::make_shared<plat::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    plat::TestDriver driver(window);
    driver.settle();

    auto status = plat::Renderer::renderViewToPNG(*window, out, scale);
    if (!status) {
        std::fprintf(stderr, "render_screen: %s\n", status.error().localizedDescription().c_str());
        return 1;
    }
    std::printf("%s: %s %gx%g points at scale %g\n", out.c_str(), name.c_str(), width, height, scale);
    return 0;
}
