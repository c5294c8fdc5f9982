// The application executable: runs the application headless over the
// platform's main run loop, prints the first screen as a tree of views,
// writes its picture, and keeps running until interrupted (or exits after
// the first screen with --once).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "MUPFoundation/MUPFoundationLoader.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "app/AppCommandLine.h"
#include "app/AppProcessEntry.h"
#include "app/AppScreenReport.h"
#include "app/AppSignalWatcher.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/DispatchQueue.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSettleCheckInterval = 0.05;

// Reports the first screen once nothing moves on it any more.
void reportWhenSettled(const std::string& pngPath, bool once) {
    if (!AppScreenReport::isSettled()) {
        plat::DispatchQueue::main()->asyncAfter(kSettleCheckInterval, [pngPath, once] { reportWhenSettled(pngPath, once); });
        return;
    }
    const auto window = plat::Application::shared().keyWindow();
    std::printf("%s", AppScreenReport::viewTree(window).c_str());
    const auto written = AppScreenReport::writePNG(window, pngPath);
    if (written) {
        std::printf("learning_app: picture of the screen written to %s\n", pngPath.c_str());
    } else {
        std::fprintf(stderr, "learning_app: cannot write %s: %s\n", pngPath.c_str(),
                     written.error().localizedDescription().c_str());
    }
    std::fflush(stdout);
    if (once) {
        plat::RunLoop::main().stop();
    }
}

std::optional<std::string> resolveBundle(const AppOptions& options) {
    if (options.bundlePath) {
        return options.bundlePath;
    }
    std::error_code error;
    const auto executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (auto near = AppCommandLine::bundleNear(executable.string())) {
            return near;
        }
    }
    if (auto fromSource = AppCommandLine::bundleNear(std::string(APP_SOURCE_DIR) + "/CMakeLists.txt")) {
        return fromSource;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    AppSignalWatcher::blockStopSignals();
    plat::MainThread::adoptCurrentThread();

    const auto parsed = AppCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "learning_app: %s\n%s\n", parsed.error().localizedDescription().c_str(),
                     AppCommandLine::kUsage);
        return 2;
    }
    const AppOptions& options = *parsed;
    if (options.help) {
        std::printf("%s\n", AppCommandLine::kUsage);
        return 0;
    }
    const auto bundle = resolveBundle(options);
    if (!bundle || !fs::is_directory(fs::path(*bundle) / "weft_mill")) {
        std::fprintf(stderr, "learning_app: no application bundle found (use --bundle DIR)\n");
        return 2;
    }
    const auto home = options.homePath ? options.homePath : AppCommandLine::defaultHome();
    if (!home) {
        std::fprintf(stderr, "learning_app: no home folder (use --home DIR)\n");
        return 2;
    }
    std::error_code error;
    fs::create_directories(*home, error);
    if (error) {
        std::fprintf(stderr, "learning_app: cannot make the home folder %s: %s\n", home->c_str(),
                     error.message().c_str());
        return 2;
    }
    plat::Sandbox::setHome(*home);
    plat::Bundle::setMainBundlePath(*bundle);
    const std::string pngPath = options.pngPath.value_or((fs::path(*home) / "first_screen.png").string());
    std::printf("learning_app: bundle %s, home %s\n", bundle->c_str(), home->c_str());
    std::fflush(stdout);

    MUPFoundationLoad();
    AppShellRegisterClasses();
    const AppSignalWatcher signals([](int) { plat::RunLoop::main().stop(); });

    const int result = appProcessEntry(argc, argv, [pngPath, once = options.once] {
        plat::DispatchQueue::main()->async([pngPath, once] { reportWhenSettled(pngPath, once); });
    });
    MUPLog::flush();
    return result;
}
