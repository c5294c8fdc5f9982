#pragma once
// The python3 user-centre peer (data/uc_peer.py) as a child process of a
// test: started on an ephemeral 127.0.0.1 port read from its first line of
// output, stopped (by its own process id) when the object goes.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TDWDataLayer/TDWRestDao.h"
#include "plat/Json.h"

extern char** environ;

namespace uc::test {

/// A data-access object for the peer's control and log paths.
class PeerPathDao : public TDWRestDao {
 public:
  explicit PeerPathDao(std::string url) : url_(std::move(url)) {}
  std::string resourceURI() const override { return url_; }

 private:
  std::string url_;
};

class UCPeer {
 public:
  explicit UCPeer(std::vector<std::string> options = {}) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{"python3", APP_TEST_DATA_DIR "/uc_peer.py"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      throw std::runtime_error("python3 not started");
    }
    FILE* out = ::fdopen(fds[0], "r");
    char line[64] = {};
    if (!out || !std::fgets(line, sizeof line, out)) {
      if (out) std::fclose(out);
      stop();
      throw std::runtime_error("the peer printed no port");
    }
    std::fclose(out);
    port_ = std::stoi(line);
  }

  ~UCPeer() { stop(); }
  UCPeer(const UCPeer&) = delete;
  UCPeer& operator=(const UCPeer&) = delete;

  int port() const { return port_; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

  /// POST /_control with `command`; the peer's state after it.
  plat::Value control(const plat::Dictionary& command) {
    plat::Error error;
    return std::make_shared<PeerPathDao>(baseURL() + "/_control")
        ->post(plat::Value(command), plat::Value(), "", &error);
  }
  /// Every API request the peer saw, oldest first.
  plat::Array log() {
    plat::Error error;
    return std::make_shared<PeerPathDao>(baseURL() + "/_log")->get(plat::Value(), "", &error).asArray();
  }
  /// The API requests whose target begins with `prefix`.
  plat::Array requestsTo(const std::string& method, const std::string& prefix) {
    plat::Array found;
    for (const auto& entry : log()) {
      if (entry["method"].asString() == method && entry["target"].asString().rfind(prefix, 0) == 0) {
        found.push_back(entry);
      }
    }
    return found;
  }

 private:
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace uc::test
