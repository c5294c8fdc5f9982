#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <thread>
#include <string>
#include <vector>

namespace plat::test {

/// A python3 peer (a small server a test talks to) run as a child process
/// for the life of the object. The script prints the port it listens on as
/// its first line of output ("<port>" or "port <port>").
///
/// The peer never outlives the test: the destructor kills and reaps it, a
/// peer that fails to start is reaped before the constructor throws, and the
/// peer holds the read end of a lifeline pipe whose only writer is the test
/// process. When the test dies (crash, timeout, kill -9) the kernel closes
/// the lifeline and a watcher thread started before the script ends the
/// interpreter at once, so no server is left holding the test runner's
/// output pipes. The script itself runs unchanged as the main module, with
/// its own folder first on the import path. The peer inherits no descriptor
/// but its standard streams (standard input: empty).
///
/// Peers may be made on any thread; one object is used from one thread
/// (the dropping thread touches nothing but its own descriptor).
class PeerProcess {
public:
    struct Options {
        /// Keeps the peer's output after the port line for nextLine(); the
        /// test must then read what the peer prints, or the peer blocks once
        /// the pipe is full. Otherwise a thread of the object reads and drops
        /// it, so a talkative peer neither blocks nor dies of a closed pipe.
        bool keepOutput = false;
    };

    /// Runs `scriptPath` (a path the caller resolves, usually in its own
    /// module's test data folder) with `arguments`. Throws std::runtime_error
    /// when the peer cannot be started or prints no port.
    PeerProcess(const std::string& scriptPath, const std::vector<std::string>& arguments);
    PeerProcess(const std::string& scriptPath, const std::vector<std::string>& arguments, Options options);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    int port() const { return port_; }
    /// "http://127.0.0.1:<port>".
    std::string base() const;
    pid_t pid() const { return pid_; }

    /// The next whole line the peer printed after the port line (without its
    /// line break), waiting up to `wait` for it; nullopt when none came, the
    /// peer closed its output, or the output was not kept.
    std::optional<std::string> nextLine(std::chrono::milliseconds wait);

private:
    void stop();

    pid_t pid_ = -1;
    int lifeline_ = -1;
    int output_ = -1;
    int port_ = 0;
    std::string pending_;
    std::thread drain_;
};

}  // namespace plat::test
