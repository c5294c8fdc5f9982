// The application executable: runs the application headless over the
// platform's main run loop, prints the first screen as a tree of views,
// writes its picture, and keeps running until interrupted (or exits after
// the first screen with --once).
//
// Exit codes: 0 when it ran and stopped (also after SIGINT, SIGTERM or
// SIGHUP); 1 when the picture or a folder of the home cannot be written; 2
// for bad arguments, a bundle or home that cannot be used, or a home another
// instance holds; 128 + the signal when a stop signal had to end a busy
// process.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "MUPFoundation/MUPFoundationLoader.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "app/AppCommandLine.h"
#include "app/AppConfigReport.h"
#include "app/AppHomeLock.h"
#include "app/AppProcessEntry.h"
#include "app/AppScreenReport.h"
#include "app/AppSignalWatcher.h"
#include "plat/Application.h"
#include "plat/Bundle.h"
#include "plat/DispatchQueue.h"
#include "plat/FileManager.h"
#include "plat/MainThread.h"
#include "plat/RunLoop.h"
#include "plat/Sandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSettleCheckInterval = 0.05;
// How long a stop signal waits for the main loop to end before the process
// ends itself (a main thread busy in one long call never gets back to it).
constexpr double kStopGraceSeconds = 1.5;
// How long the forced end waits for the log to reach the disk.
constexpr auto kFlushGrace = std::chrono::milliseconds(300);

// Exit codes.
constexpr int kExitFailure = 1;  // a failure after the start (a picture or folder that cannot be written)
constexpr int kExitUsage = 2;    // bad arguments, bundle or home, or the home in use

int exitCode = 0;

void failLine(const std::string& text) {
    std::fprintf(stderr, "learning_app: %s\n", text.c_str());
    std::fflush(stderr);
}

// Reports the first screen once nothing moves on it any more.
void reportWhenSettled(const std::string& pngPath, bool once) {
    if (!AppScreenReport::isSettled()) {
        plat::DispatchQueue::main()->asyncAfter(kSettleCheckInterval,
                                                [pngPath, once] { reportWhenSettled(pngPath, once); });
        return;
    }
    const auto window = plat::Application::shared().keyWindow();
    std::printf("%s", AppScreenReport::viewTree(window).c_str());
    const auto written = AppScreenReport::writePNG(window, pngPath);
    if (written) {
        std::printf("learning_app: picture of the screen written to %s\n", pngPath.c_str());
    } else {
        std::fflush(stdout);
        failLine("cannot write " + pngPath + ": " + written.error().localizedDescription());
        exitCode = kExitFailure;
    }
    std::fflush(stdout);
    if (once) {
        plat::RunLoop::main().stop();
    }
}

// "<path>: <reason>" of a folder that is not there or cannot be looked at;
// empty when `path` is a folder that can be listed.
std::string folderProblem(const fs::path& path) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error) {
        return path.string() + ": " + error.message();
    }
    if (!fs::is_directory(status)) {
        return path.string() + ": not a folder";
    }
    fs::directory_iterator listing(path, error);
    if (error) {
        return path.string() + ": " + error.message();
    }
    return {};
}

// The bundle to use: the one given, else one near the executable or the sources.
std::string resolveBundle(const AppOptions& options) {
    if (options.bundlePath) {
        return *options.bundlePath;
    }
    std::error_code error;
    const auto executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (auto near = AppCommandLine::bundleNear(executable.string())) {
            return *near;
        }
    }
    if (auto fromSource = AppCommandLine::bundleNear(std::string(APP_SOURCE_DIR) + "/CMakeLists.txt")) {
        return *fromSource;
    }
    return std::string(APP_SOURCE_DIR) + "/bundle";
}

// A folder of the home that must take files: made when missing, then tried
// with a file of our own. Empty when it can be written, else the reason.
std::string unwritableFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return "cannot make " + folder + ": " + error.message();
    }
    const std::string probe = folder + "/.learning_app_probe." + std::to_string(::getpid());
    if (auto written = plat::FileManager::writeFile(probe, std::string_view("probe"), {.atomic = false}); !written) {
        return "cannot write in " + folder + ": " + written.error().localizedDescription();
    }
    fs::remove(probe, error);
    return {};
}

// Writes what the log holds, waiting at most kFlushGrace (the logging
// queue could be what keeps the process busy).
void flushLogBriefly() {
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([done] {
        MUPLog::flush();
        done->set_value();
    }).detach();
    (void)finished.wait_for(kFlushGrace);
}

}  // namespace

int main(int argc, char** argv) {
    AppSignalWatcher::blockStopSignals();
    plat::MainThread::adoptCurrentThread();

    const auto parsed = AppCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "learning_app: %s\n%s\n", parsed.error().localizedDescription().c_str(),
                     AppCommandLine::kUsage);
        return kExitUsage;
    }
    const AppOptions& options = *parsed;
    if (options.help) {
        std::printf("%s\n", AppCommandLine::kHelp);
        return 0;
    }
    const std::string bundle = resolveBundle(options);
    if (const auto problem = folderProblem(bundle); !problem.empty()) {
        failLine("cannot use the bundle " + problem);
        return kExitUsage;
    }
    if (const auto problem = folderProblem(fs::path(bundle) / "weft_mill"); !problem.empty()) {
        failLine("no application bundle found at " + bundle + " (" + problem + "; use --bundle DIR)");
        return kExitUsage;
    }
    const auto home = options.homePath ? options.homePath : AppCommandLine::defaultHome();
    if (!home) {
        failLine("no home folder (use --home DIR)");
        return kExitUsage;
    }
    std::error_code error;
    fs::create_directories(*home, error);
    if (error) {
        failLine("cannot make the home folder " + *home + ": " + error.message());
        return kExitUsage;
    }
    if (const auto problem = folderProblem(*home); !problem.empty()) {
        failLine("cannot use the home folder " + problem);
        return kExitUsage;
    }
    auto lock = AppHomeLock::acquire(*home);
    if (!lock) {
        failLine(lock.error().localizedDescription());
        return kExitUsage;
    }
    plat::Sandbox::setHome(*home);
    plat::Bundle::setMainBundlePath(bundle);
    for (const auto& folder : {plat::Sandbox::libraryDirectory(), plat::Sandbox::cachesDirectory()}) {
        if (const auto problem = unwritableFolder(folder); !problem.empty()) {
            failLine(problem);
            return kExitFailure;
        }
    }
    const std::string pngPath = options.pngPath.value_or((fs::path(*home) / "first_screen.png").string());
    std::printf("learning_app: bundle %s, home %s\n", bundle.c_str(), home->c_str());
    std::fflush(stdout);

    MUPFoundationLoad();
    AppShellRegisterClasses();
    (void)AppConfigReport::run();
    const AppSignalWatcher signals(
        [](int) { plat::RunLoop::main().stop(); }, kStopGraceSeconds,
        [](int signal) {
            MUPLogError("learning_app: the main thread did not stop within %@ s of signal %@; ending the process",
                        plat::Value(kStopGraceSeconds), plat::Value(static_cast<std::int64_t>(signal)));
            flushLogBriefly();
            std::_Exit(128 + signal);
        });

    const int result = appProcessEntry(argc, argv, [pngPath, once = options.once] {
        plat::DispatchQueue::main()->async([pngPath, once] { reportWhenSettled(pngPath, once); });
    });
    MUPLog::flush();
    return result != 0 ? result : exitCode;
}
