#pragma once
// A signed-in world for the organisation tests: the user-centre peer
// extended with the organisation tree and the virtual-organisation service
// (data/uc_org_peer.py) as the selected user centre, alice signed in, and
// everything process-wide put back afterwards.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "UCSessionFixture.h"
#include "UCSDK/UCDaoFactory.h"
#include "UCSDK/UCOrganization.h"
#include "plat/UserDefaults.h"

namespace uc::test {

/// The organisation peer as a child process (stopped by its own id).
class UCOrgPeer {
 public:
  explicit UCOrgPeer(const std::string& salt) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{"python3", APP_SOURCE_DIR "/src/UCSDK/tests/data/uc_org_peer.py", "--salt", salt};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    FILE* out = spawned == 0 ? ::fdopen(fds[0], "r") : nullptr;
    char line[64] = {};
    const bool started = out && std::fgets(line, sizeof line, out);
    if (out) std::fclose(out); else ::close(fds[0]);
    if (!started) {
      stop();
      throw std::runtime_error("the organisation peer did not start");
    }
    port_ = std::stoi(line);
  }
  ~UCOrgPeer() { stop(); }
  UCOrgPeer(const UCOrgPeer&) = delete;
  UCOrgPeer& operator=(const UCOrgPeer&) = delete;

  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

  plat::Value control(const plat::Dictionary& command) {
    plat::Error error;
    return std::make_shared<PeerPathDao>(baseURL() + "/_control")->post(plat::Value(command), plat::Value(), "", &error);
  }
  plat::Array log() {
    plat::Error error;
    return std::make_shared<PeerPathDao>(baseURL() + "/_log")->get(plat::Value(), "", &error).asArray();
  }
  /// The API requests whose target begins with `prefix`.
  plat::Array requestsTo(const std::string& method, const std::string& prefix) {
    plat::Array found;
    for (const auto& entry : log()) {
      if (entry["method"].asString() == method && entry["target"].asString().rfind(prefix, 0) == 0) found.push_back(entry);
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

class UCOrgFixture : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kOrg = 7;

  UCOrgFixture() : peer_(kSalt) {}

  void SetUp() override {
    savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
    MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
    UCManager::resetForTesting();
    UCOrganization::resetInjectionForTesting();
    UCServerClock::sharedClock().clear();
    uc_setPasswordSalt(std::string(kSalt));
    UCEnvironment::setEnvironmentBases(2, {peer_.baseURL(), "", "", ""});
    UCEnvironment::setServiceEnvironment(2);
    plat::Error error;
    offMain([&] { UCManager::loginSynchronous("alice", "secret", std::nullopt, &error); });
    ASSERT_TRUE(UCManager::isAuthenticated()) << error.description();
    organization_ = std::make_shared<UCOrganization>();
    organization_->setOrgId(kOrg);
  }

  void TearDown() override {
    UCOrganization::resetInjectionForTesting();
    UCDaoFactory::incrementStatus(false);
    UCManager::resetForTesting();
    UCServerClock::sharedClock().clear();
    UCEnvironment::resetForTesting();
    UCServiceHosts::shared().removeAllServiceBases();
    uc_setPasswordSalt(std::nullopt);
    TDWEnvironment::resetForTesting();
    MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
  }

  /// A signed GET of a user-centre path (after "/v0.93"), off the main thread.
  plat::Value apiGet(const std::string& path) {
    plat::Value answer;
    plat::Error error;
    offMain([&] { answer = std::make_shared<PeerPathDao>(peer_.baseURL() + "/v0.93" + path)->get(plat::Value(), "", &error); });
    EXPECT_TRUE(error.domain().empty()) << error.description();
    return answer;
  }

  plat::test::TestHome home_;
  UCOrgPeer peer_;
  std::shared_ptr<UCOrganization> organization_;
  std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

}  // namespace uc::test
