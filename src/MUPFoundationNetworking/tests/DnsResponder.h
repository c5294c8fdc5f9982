#pragma once
// A python3 DNS responder (data/dns_responder.py) on 127.0.0.1, started for
// one test: it tells its port, and every query it receives (printed before it
// answers, so a query that has been answered is always counted).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace mupnet::test {

class DnsResponder {
 public:
  explicit DnsResponder(std::vector<std::string> arguments) {
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> argv{"python3", std::string(APP_TEST_DATA_DIR) + "/dns_responder.py"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int rc = ::posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    if (rc != 0) throw std::runtime_error("cannot start python3");
    std::string line = readLine(-1);
    if (line.rfind("port ", 0) != 0) throw std::runtime_error("responder did not start: " + line);
    port_ = std::stoi(line.substr(5));
  }

  ~DnsResponder() {
    if (input_ >= 0) ::close(input_);  // the responder exits when its input closes
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0) ::kill(pid_, SIGTERM);
    if (output_ >= 0) ::close(output_);
  }

  DnsResponder(const DnsResponder&) = delete;
  DnsResponder& operator=(const DnsResponder&) = delete;

  int port() const { return port_; }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

  /// The names asked for so far.
  const std::vector<std::string>& queries() {
    while (true) {
      std::string line = readLine(0);
      if (line.empty()) break;
      auto space = line.rfind(' ');
      queries_.push_back(line.substr(space + 1));
    }
    return queries_;
  }
  std::size_t queryCount() { return queries().size(); }

 private:
  // One line; with timeout 0 the empty text when none is complete yet.
  std::string readLine(int timeoutMs) {
    while (true) {
      auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) return {};
      char chunk[512];
      ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int port_ = 0;
  std::string buffer_;
  std::vector<std::string> queries_;
};

}  // namespace mupnet::test
