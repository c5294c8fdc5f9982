// The built executable, run as a user runs it: each case starts
// learning_app in a child process with its own home (and, where the case
// needs one, its own copy of the bundle) and checks the exit code, the line
// it printed and, where it applies, the records in the home's log files.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "plat/Json.h"
#include "support/ChildProcess.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

std::string appPath() { return std::string(APP_BINARY_DIR) + "/src/app/learning_app"; }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A running learning_app whose standard output and error are read together.
class RunningApp {
public:
    explicit RunningApp(const std::vector<std::string>& arguments) {
        int fds[2];
        if (!plat::test::makePipe(fds)) return;
        std::vector<std::string> argv{appPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        pid_ = plat::test::spawnChild(argv, {.output = fds[1], .errors = fds[1]});
        plat::test::closeDescriptor(fds[1]);
        fd_ = fds[0];
    }
    ~RunningApp() {
        if (pid_ > 0 && status_ == kRunning) plat::test::killChild(pid_);
        plat::test::closeDescriptor(fd_);
    }

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Reads until `text` is in the output, the output ends or `seconds` pass.
    bool readUntil(const std::string& text, double seconds) {
        return readWhile([&] { return output_.find(text) == std::string::npos; }, seconds) &&
               output_.find(text) != std::string::npos;
    }
    // Reads to the end of the output and reaps the process; false when it
    // did not end within `seconds`.
    bool end(double seconds) {
        readWhile([] { return true; }, seconds);
        if (fd_ >= 0) return false;
        status_ = plat::test::waitForChild(pid_);
        return true;
    }
    // Reads while the main thread has used less than `cpuSeconds` of
    // processor time, at most `seconds`; false when the time ran out.
    bool readWhileMainThreadUsesLessThan(double cpuSeconds, double seconds) {
        const std::string statPath = "/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/stat";
        const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
        const auto used = [&] {
            // Field 14 (user time) comes 11 fields after the ")" that ends the name.
            const std::string stat = readText(statPath);
            std::istringstream fields(stat.substr(stat.rfind(')') + 1));
            std::string field;
            for (int i = 0; i < 12 && fields >> field; ++i) {}
            return field.empty() ? 0.0 : std::stod(field) / ticks;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (used() < cpuSeconds) {
            if (std::chrono::steady_clock::now() >= deadline || fd_ < 0) return false;
            readWhile([] { return true; }, 0.1);
        }
        return true;
    }
    // The exit status once end() answered true (-1 when a signal ended it).
    int status() const { return status_; }
    void signal(int number) const { ::kill(pid_, number); }

private:
    static constexpr int kRunning = -2;

    // Reads while `more` holds and the output is open, at most `seconds`;
    // false when the time ran out.
    bool readWhile(const std::function<bool()>& more, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (fd_ >= 0 && more()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const auto n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) {
                output_.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                plat::test::closeDescriptor(fd_);
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = kRunning;
    std::string output_;
};

// Each test: a fresh folder with a home and, on request, a copy of the
// shipped bundle to change.
class AppExecutableTests : public ::testing::Test {
protected:
    std::string root() const { return folder_.path(); }
    std::string home() const { return root() + "/home"; }
    std::string bundle() const { return root() + "/bundle"; }
    std::string app(const std::string& file) const { return bundle() + "/weft_mill/app/" + file; }

    void copyBundle() { fs::copy(std::string(APP_SOURCE_DIR) + "/bundle", bundle(), fs::copy_options::recursive); }
    // The bundle's config.json with `launcher` as its launch page.
    void setLauncher(const std::string& launcher) {
        auto config = plat::Json::parse(readText(app("config.json")));
        ASSERT_TRUE(config);
        auto dictionary = config->asDictionary();
        dictionary.set("launcher", plat::Value(launcher));
        writeText(app("config.json"), plat::Json::write(plat::Value(dictionary)).value());
    }

    plat::test::ProgramResult run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), appPath());
        return plat::test::runProgram(arguments, {.mergeErrors = true});
    }
    plat::test::ProgramResult runOnce() const {
        return run({"--once", "--bundle=" + bundle(), "--home=" + home(), "--png=" + root() + "/screen.png"});
    }

    // Every log file of the home, one after the other.
    std::string logText() const {
        std::string text;
        std::error_code error;
        for (fs::recursive_directory_iterator it(home() + "/Library/Caches/Logs", error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file() && it->path().extension() == ".log") text += readText(it->path());
        }
        return text;
    }

    plat::test::TestHome folder_;
};

struct RefusalCase {
    const char* name;
    // Prepares the case in `root` and answers the arguments.
    std::function<std::vector<std::string>(const std::string& root)> arguments;
    int exitCode;
    // The line the program prints (a regular expression over one line).
    std::string line;
};

TEST_F(AppExecutableTests, BadArgumentsBundlesAndHomesEndWithOneLineAndTheirExitCode) {
    const auto withHome = [](const std::string& root, std::vector<std::string> arguments) {
        arguments.push_back("--home=" + root + "/home");
        arguments.push_back("--once");
        return arguments;
    };
    const std::string source = APP_SOURCE_DIR;
    const std::vector<RefusalCase> cases = {
        {"unknown option", [](const std::string&) { return std::vector<std::string>{"--colour"}; }, 2,
         "learning_app: unknown option --colour"},
        {"option without value", [](const std::string&) { return std::vector<std::string>{"--home="}; }, 2,
         "learning_app: option --home needs a value"},
        {"bundle name too long",
         [&](const std::string& root) { return withHome(root, {"--bundle=" + root + "/" + std::string(5000, 'b')}); },
         2, "learning_app: cannot use the bundle /.*/b{5000}: File name too long"},
        {"bundle in a link loop",
         [&](const std::string& root) {
             fs::create_symlink(root + "/loop-a", root + "/loop-b");
             fs::create_symlink(root + "/loop-b", root + "/loop-a");
             return withHome(root, {"--bundle", root + "/loop-a"});
         },
         2, "learning_app: cannot use the bundle /.*/loop-a: Too many levels of symbolic links"},
        {"bundle is a file",
         [&](const std::string& root) {
             writeText(root + "/file", "x");
             return withHome(root, {"--bundle=" + root + "/file"});
         },
         2, "learning_app: cannot use the bundle /.*/file: not a folder"},
        {"folder without weft_mill",
         [&](const std::string& root) {
             fs::create_directories(root + "/empty");
             return withHome(root, {"--bundle=" + root + "/empty"});
         },
         2,
         "learning_app: no application bundle found at /.*/empty \\(/.*/empty/weft_mill: No such file or directory; "
         "use "
         "--bundle DIR\\)"},
        {"home is a file",
         [&](const std::string& root) {
             writeText(root + "/home", "x");
             return std::vector<std::string>{"--once", "--bundle=" + source + "/bundle", "--home=" + root + "/home"};
         },
         2, "learning_app: cannot make the home folder /.*/home: Not a directory"},
        {"home Library cannot be made",
         [&](const std::string& root) {
             writeText(root + "/home/Library", "x");
             return withHome(root, {"--bundle=" + source + "/bundle"});
         },
         1, "learning_app: cannot make /.*/home/Library: Not a directory"},
        {"home Caches cannot be made",
         [&](const std::string& root) {
             writeText(root + "/home/Library/Caches", "x");
             return withHome(root, {"--bundle=" + source + "/bundle"});
         },
         1, "learning_app: cannot make /.*/home/Library/Caches: Not a directory"},
        {"picture cannot be written",
         [&](const std::string& root) {
             writeText(root + "/blocker", "x");
             return withHome(root, {"--bundle=" + source + "/bundle", "--png=" + root + "/blocker/screen.png"});
         },
         1, "learning_app: cannot write /.*/blocker/screen.png: .*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseRoot = root() + "/" + std::to_string(&c - cases.data());
        fs::create_directories(caseRoot);
        const auto result = run(c.arguments(caseRoot));
        EXPECT_EQ(result.exitStatus, c.exitCode) << result.output;
        std::smatch found;
        const std::regex line("(^|\n)" + c.line + "\n");
        EXPECT_TRUE(std::regex_search(result.output, found, line)) << result.output.substr(0, 2000);
        // That line is the only one of its kind (the start line aside).
        EXPECT_EQ(countOf(result.output, "learning_app: ") - countOf(result.output, "learning_app: bundle "), 1u)
            << result.output;
    }
    if (::geteuid() != 0) {
        // Only where permissions apply (not for root).
        fs::create_directories(root() + "/closed/weft_mill");
        fs::permissions(root() + "/closed", fs::perms::none);
        const auto result = run({"--bundle=" + root() + "/closed", "--home=" + home(), "--once"});
        fs::permissions(root() + "/closed", fs::perms::owner_all);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.output.find("learning_app: cannot use the bundle " + root() + "/closed: Permission denied"),
                  std::string::npos)
            << result.output;
    }
}

TEST_F(AppExecutableTests, HelpListsEveryOption) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    for (const char* option : {"\n  --bundle DIR  ", "\n  --home DIR    ", "\n  --png FILE    ", "\n  --once        ",
                               "\n  --help, -h    ", "--home=DIR", "Exit codes"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option << "\n" << result.output;
    }
}

TEST_F(AppExecutableTests, OnceShowsTheFirstScreenWritesItsPictureAndEndsWithZero) {
    copyBundle();
    const auto result = runOnce();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find("learning_app: bundle " + bundle() + ", home " + home() + "\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("learning_app: picture of the screen written to " + root() + "/screen.png\n"),
              std::string::npos);
    EXPECT_EQ(readText(root() + "/screen.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Nothing but the picture itself is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 3);  // home, bundle, png
    EXPECT_NE(logText().find("app launch time"), std::string::npos);
}

TEST_F(AppExecutableTests, APictureThatDoesNotFitLeavesTheOldOneWhole) {
    copyBundle();
    writeText(root() + "/screen.png", "the old picture");
    // Files may grow to 20 kB only (the picture takes more), as on a full
    // disk; the program gets the write error rather than the signal.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = runOnce();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.exitStatus, 1) << result.output;
    EXPECT_TRUE(std::regex_search(
        result.output, std::regex("\nlearning_app: cannot write " + root() + "/screen.png: .*File too large.*\n")))
        << result.output;
    EXPECT_EQ(readText(root() + "/screen.png"), "the old picture");
    for (const auto& entry : fs::directory_iterator(root())) {
        EXPECT_EQ(entry.path().filename().string().find(".screen.png"), std::string::npos) << entry.path();
    }
}

TEST_F(AppExecutableTests, ConfigurationFilesThatCannotBeReadOrParsedAreNamedOnceWithTheReason) {
    copyBundle();
    writeText(app("config.json"), "{\n  \"env\": 8,\n  \"stage\": \"release\",,\n}\n");
    writeText(app("service.json"), "[{\"component\": ");
    // A folder where the file should be cannot be read (also by root).
    const std::string pages = bundle() + "/weft_mill/en/pages/pages.json";
    fs::remove(pages);
    fs::create_directories(pages);
    const auto result = runOnce();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::string log = logText();
    const std::vector<std::string> records = {
        "cannot parse " + app("config.json") + ": ",
        "cannot parse " + app("service.json") + ": ",
        "cannot read " + pages + ": ",
    };
    for (const auto& record : records) {
        EXPECT_EQ(countOf(log, record), 1u) << record << "\n" << log;
    }
    // The parser's position.
    EXPECT_TRUE(std::regex_search(log, std::regex("cannot parse " + app("config.json") + ": .*line 3"))) << log;
    // The framework's own generic line stays.
    EXPECT_NE(log.find("环境变量配置有误，请检查weft_mill/app/config.json文件"), std::string::npos);
}

TEST_F(AppExecutableTests, AnnouncedHostsAreCheckedMaskedAndConfined) {
    copyBundle();
    writeText(app("announce.json"), R"({
  "native": [],
  "online-h5": [
    {"component": {"namespace": "com.qj.test", "name": "secret"}, "host": "http://bob:s3cret@127.0.0.1:9/app"},
    {"component": {"namespace": "com.qj.test", "name": "unset"}, "host": "${web_host}"},
    {"component": {"namespace": "com.qj.test", "name": "outside"}, "host": "file:///etc/"},
    {"component": {"namespace": "com.qj.test", "name": "inside"}, "host": "file://)" +
                                        bundle() + R"(/weft_mill/"}
  ],
  "local-h5": []
})");
    setLauncher("online://com.qj.test.secret/index.html");
    const auto result = runOnce();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::string log = logText();
    EXPECT_EQ(countOf(log,
                      "announce.json: the host of component com.qj.test.unset names the placeholder ${web_host}, "
                      "which service.json does not set"),
              1u)
        << log;
    EXPECT_EQ(countOf(log,
                      "announce.json: the host of component com.qj.test.outside is refused: /etc lies outside "
                      "the bundle and Documents"),
              1u)
        << log;
    EXPECT_EQ(log.find("com.qj.test.inside is refused"), std::string::npos);
    // The failed load names the address without its password.
    EXPECT_EQ(result.output.find("s3cret"), std::string::npos) << result.output;
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_NE((result.output + log).find("bob:***@127.0.0.1"), std::string::npos) << result.output << log;
}

TEST_F(AppExecutableTests, AnUploadFolderLeavingDocumentsIsRefusedAndZipsOutsideTheHomeSurvive) {
    copyBundle();
    auto settings = plat::Json::parse(readText(app("cs_exception_log.json")));
    ASSERT_TRUE(settings);
    auto dictionary = settings->asDictionary();
    dictionary.set("uploadFolder", plat::Value("../../user"));
    dictionary.set("maxWaitingZips", plat::Value(1));
    writeText(app("cs_exception_log.json"), plat::Json::write(plat::Value(dictionary)).value());
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) writeText(root() + "/user/" + name, "user archive");

    const auto result = runOnce();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(countOf(logText(), "The log upload folder \"../../user\" leaves the documents folder."), 1u) << logText();
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) {
        EXPECT_EQ(readText(root() + "/user/" + name), "user archive") << name;
    }
}

TEST_F(AppExecutableTests, AnUnusableLogFolderIsReportedOnce) {
    copyBundle();
    writeText(home() + "/Library/Caches/Logs", "not a folder");
    const auto result = runOnce();
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(countOf(result.output, "MUPFileLogger: "), 1u) << result.output;
    EXPECT_NE(result.output.find("logging continues without the log file"), std::string::npos);
}

TEST_F(AppExecutableTests, ASecondInstanceOnTheSameHomeIsRefusedAndStopSignalsEndCleanly) {
    copyBundle();
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        RunningApp first({"--bundle=" + bundle(), "--home=" + home(), "--png=" + root() + "/screen.png"});
        ASSERT_TRUE(first.readUntil("picture of the screen written to", 60)) << first.output();

        const auto second = runOnce();
        EXPECT_EQ(second.exitStatus, 2) << second.output;
        EXPECT_EQ(second.output, "learning_app: home in use by process " + std::to_string(first.pid()) + "\n");

        first.signal(signal);
        ASSERT_TRUE(first.end(5)) << "still running 5 s after signal " << signal;
        EXPECT_EQ(first.status(), 0) << first.output();
        // The shutdown hook ran and its record reached the log.
        EXPECT_EQ(countOf(logText(), " applicationWillTerminate\n"), signal == SIGHUP   ? 1u
                                                                     : signal == SIGINT ? 2u
                                                                                        : 3u);
    }
}

TEST_F(AppExecutableTests, ABusyPageScriptDoesNotKeepTheProcessFromEnding) {
    copyBundle();
    // Pages named by "bundle" addresses must lie in the shipped web-application folder.
    writeText(bundle() + "/weft_mill/h5_app/busy.html",
              "<html><body><script>var parts = ['x'.repeat(1 << 20), 'y'.repeat(1 << 20)];"
              "for (;;) { parts.join(''); }</script></body></html>");
    setLauncher("http://bundle/weft_mill/h5_app/busy.html");
    RunningApp app({"--bundle=" + bundle(), "--home=" + home()});
    ASSERT_TRUE(app.readUntil("learning_app: bundle ", 60)) << app.output();
    // The signal comes once the main thread has spent a second in the script.
    ASSERT_TRUE(app.readWhileMainThreadUsesLessThan(1.0, 60)) << app.output();
    app.signal(SIGTERM);
    ASSERT_TRUE(app.end(5)) << "still running 5 s after SIGTERM";
    EXPECT_EQ(app.status(), 128 + SIGTERM) << app.output();
    EXPECT_EQ(countOf(logText(), "the main thread did not stop within 1.5 s of signal 15; ending the process"), 1u)
        << logText();
}

}  // namespace
