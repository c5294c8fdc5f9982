#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>

#include "plat/Keychain.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"

extern char** environ;

namespace plat::storage_test {
namespace {

constexpr std::string_view kChildFlag = "--child=";

using Job = std::function<int(const std::vector<std::string>&)>;

/// The jobs a child run can do. Each takes the home folder first.
const std::map<std::string, Job>& jobs() {
    static const std::map<std::string, Job> table = {
        // home suite key -> prints the value's description
        {"defaults-read",
         [](const std::vector<std::string>& a) {
             if (a.size() != 3) return 2;
             Sandbox::setHome(a[0]);
             UserDefaults defaults(a[1]);
             std::fputs(defaults.objectForKey(a[2]).description().c_str(), stdout);
             return 0;
         }},
        // home suite key integer -> stores the integer
        {"defaults-write-integer",
         [](const std::vector<std::string>& a) {
             if (a.size() != 4) return 2;
             Sandbox::setHome(a[0]);
             UserDefaults defaults(a[1]);
             return defaults.setInteger(std::stoll(a[3]), a[2]) ? 0 : 1;
         }},
        // home service account -> prints the secret
        {"keychain-read",
         [](const std::vector<std::string>& a) {
             if (a.size() != 3) return 2;
             Sandbox::setHome(a[0]);
             auto secret = Keychain::shared()->read(a[1], a[2]);
             if (!secret) {
                 std::fputs(secret.error().localizedDescription().c_str(), stderr);
                 return 1;
             }
             std::fwrite(secret->data(), 1, secret->size(), stdout);
             return 0;
         }},
    };
    return table;
}

}  // namespace

ChildResult runChild(const std::string& role, const std::vector<std::string>& args) {
    ChildResult result;
    std::string program = "/proc/self/exe";
    std::vector<std::string> argvStrings = {program, std::string(kChildFlag) + role};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return result;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

int runChildJobIfRequested(int argc, char** argv) {
    if (argc < 2 || !std::string_view(argv[1]).starts_with(kChildFlag)) return -1;
    std::string role(std::string_view(argv[1]).substr(kChildFlag.size()));
    auto it = jobs().find(role);
    if (it == jobs().end()) {
        std::fprintf(stderr, "unknown child job: %s\n", role.c_str());
        return 2;
    }
    return it->second(std::vector<std::string>(argv + 2, argv + argc));
}

}  // namespace plat::storage_test
