#include "support/PeerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace plat::test {
namespace {

using namespace std::chrono_literals;

const std::string kEchoPeer = std::string(APP_TEST_DATA_DIR) + "/echo_peer.py";

// One line sent to 127.0.0.1:`port`, the peer's answer.
std::string exchange(int port, const std::string& line) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "socket failed";
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size())) {
        char chunk[256];
        ssize_t n = 0;
        while ((n = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// True when `fd` reaches its end within the deadlock guard.
bool endsWithin(int fd, std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    char chunk[256];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0) continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
    return false;
}

TEST(PeerProcessTest, ServesOnThePortItPrintedAndImportsFromItsFolder) {
    PeerProcess peer(kEchoPeer, {});
    ASSERT_GT(peer.port(), 0);
    EXPECT_EQ(peer.base(), "http://127.0.0.1:" + std::to_string(peer.port()));
    EXPECT_EQ(exchange(peer.port(), "hello peer\n"), "HELLO PEER\n");
}

TEST(PeerProcessTest, PassesArgumentsUnchangedAndKeepsLaterOutputWhenAsked) {
    const std::vector<std::string> arguments{"--labelled", "two words", "it's $HOME", ""};
    PeerProcess peer(kEchoPeer, arguments, {.keepOutput = true});
    ASSERT_GT(peer.port(), 0);
    for (const auto& argument : arguments) {
        EXPECT_EQ(peer.nextLine(60s), "arg " + argument);
    }
    EXPECT_EQ(peer.nextLine(0ms), std::nullopt);
}

// The peer prints far more than a pipe holds before it serves: unless the
// output is kept, it is read and dropped, and the peer neither blocks nor
// dies writing it.
TEST(PeerProcessTest, LaterOutputIsDroppedUnlessKept) {
    const std::vector<std::string> arguments(4, std::string(100 * 1024, 'x'));
    PeerProcess peer(kEchoPeer, arguments);
    EXPECT_EQ(peer.nextLine(0ms), std::nullopt);
    EXPECT_EQ(exchange(peer.port(), "still serving\n"), "STILL SERVING\n");
}

TEST(PeerProcessTest, APeerThatPrintsNoPortIsReapedBeforeTheConstructorThrows) {
    for (const std::string script : {APP_TEST_DATA_DIR "/silent_peer.py", APP_TEST_DATA_DIR "/no_such_peer.py"}) {
        SCOPED_TRACE(script);
        EXPECT_THROW(PeerProcess(script, {}), std::runtime_error);
        // No child of this test is left running or unreaped.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(PeerProcessTest, TheDestructorKillsAndReapsThePeer) {
    pid_t pid = -1;
    int port = 0;
    {
        PeerProcess peer(kEchoPeer, {});
        pid = peer.pid();
        port = peer.port();
        ASSERT_EQ(::kill(pid, 0), 0);
    }
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(exchange(port, "anyone there?\n"), "");
}

// The test process is killed outright while its peer runs: the peer ends
// too. It holds the standard error the test process had; the pipe behind
// it reaches its end only once every holder is gone.
TEST(PeerProcessTest, ThePeerDiesWithAKilledTestProcess) {
    int errors[2];
    int report[2];
    ASSERT_EQ(::pipe(errors), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t testProcess = ::fork();
    ASSERT_GE(testProcess, 0);
    if (testProcess == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::close(errors[0]);
        ::close(errors[1]);
        ::close(report[0]);
        PeerProcess peer(kEchoPeer, {});
        const pid_t peerPid = peer.pid();
        if (::write(report[1], &peerPid, sizeof peerPid) != sizeof peerPid) ::_exit(1);
        while (true) ::pause();
    }
    ::close(errors[1]);
    ::close(report[1]);
    pid_t peerPid = -1;
    pollfd ready{report[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1);
    ASSERT_EQ(::read(report[0], &peerPid, sizeof peerPid), static_cast<ssize_t>(sizeof peerPid));
    ASSERT_GT(peerPid, 0);

    ASSERT_EQ(::kill(testProcess, SIGKILL), 0);
    ASSERT_EQ(::waitpid(testProcess, nullptr, 0), testProcess);
    EXPECT_TRUE(endsWithin(errors[0], 60s)) << "peer " << peerPid << " outlived the test process";
    ::close(errors[0]);
    ::close(report[0]);
}

}  // namespace
}  // namespace plat::test
