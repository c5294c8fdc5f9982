#include "support/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace plat::test {

namespace {

// Starts a thread that ends the interpreter when the lifeline (descriptor 3)
// closes, then runs the script as the main module with the remaining
// arguments, its folder first on the import path as for `python3 script`.
constexpr const char* kLauncher =
    "import os, runpy, sys, threading\n"
    "def watch():\n"
    "    try:\n"
    "        while os.read(3, 64):\n"
    "            pass\n"
    "    finally:\n"
    "        os._exit(0)\n"
    "threading.Thread(target=watch, daemon=True).start()\n"
    "sys.argv = sys.argv[1:]\n"
    "sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[0])))\n"
    "runpy.run_path(sys.argv[0], run_name='__main__')\n";

// "<port>" or "port <port>"; 0 when the line is neither.
int portOf(const std::string& line) {
    std::string text = line;
    if (text.rfind("port ", 0) == 0) text.erase(0, 5);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.empty() || text.size() > 5) return 0;
    int port = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

}  // namespace

PeerProcess::PeerProcess(const std::string& scriptPath, const std::vector<std::string>& arguments)
    : PeerProcess(scriptPath, arguments, Options{}) {}

PeerProcess::PeerProcess(const std::string& scriptPath, const std::vector<std::string>& arguments, Options options) {
    int input[2];
    int output[2];
    int lifeline[2];
    if (!makePipe(input)) throw std::runtime_error("pipe failed");
    if (!makePipe(output)) {
        ::close(input[0]);
        ::close(input[1]);
        throw std::runtime_error("pipe failed");
    }
    if (!makePipe(lifeline)) {
        for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> argv{"python3", "-c", kLauncher, scriptPath};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = spawnChild(argv, ChildStreams{input[0], output[1], -1, lifeline[0]});
    // The peer's standard input is an empty pipe: closed at once on this side.
    for (int fd : {input[0], input[1], output[1], lifeline[0]}) ::close(fd);
    output_ = output[0];
    lifeline_ = lifeline[1];
    if (pid_ < 0) {
        stop();
        throw std::runtime_error("python3 could not be started for " + scriptPath);
    }
    const auto first = nextLine(std::chrono::minutes(1));
    port_ = first ? portOf(*first) : 0;
    if (port_ == 0) {
        stop();
        throw std::runtime_error(scriptPath + " did not start" + (first ? ": " + *first : std::string()));
    }
    if (!options.keepOutput) {
        // Ends when the peer is gone: stop() kills it before joining.
        drain_ = std::thread([fd = output_] {
            char chunk[4096];
            while (true) {
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                if (n == 0 || (n < 0 && errno != EINTR)) break;
            }
            ::close(fd);
        });
        output_ = -1;
        pending_.clear();
    }
}

PeerProcess::~PeerProcess() { stop(); }

std::string PeerProcess::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::optional<std::string> PeerProcess::nextLine(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (output_ < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(output_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closeDescriptor(output_);
            return std::nullopt;
        }
        pending_.append(chunk, static_cast<std::size_t>(n));
    }
}

void PeerProcess::stop() {
    closeDescriptor(lifeline_);
    closeDescriptor(output_);
    if (pid_ > 0) killChild(pid_);
    pid_ = -1;
    if (drain_.joinable()) drain_.join();
}

}  // namespace plat::test
