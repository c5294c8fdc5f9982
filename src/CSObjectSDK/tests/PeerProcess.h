#pragma once
// Runs a python3 peer script on an ephemeral 127.0.0.1 port for the life of
// the object. The script prints its port on its first output line.
//
// The peer never outlives the test: the destructor kills it and reaps it,
// a peer that fails to start is reaped before the constructor throws, and
// the peer holds the read end of a lifeline pipe whose only writer is the
// test process: when the test dies (crash, timeout, kill) the kernel closes
// it and a watcher thread in the peer ends the peer at once, so no server is
// left holding the test runner's output pipes. The script runs unchanged
// under a small launcher that starts the watcher. The peer inherits no
// other descriptor but its standard streams. Peers may be made on any
// thread.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class PeerProcess {
public:
    /// `script`: a file name in src/CSObjectSDK/tests/data, or an absolute path.
    PeerProcess(const std::string& script, const std::vector<std::string>& args) {
        const std::string path =
            script.rfind('/', 0) == 0 ? script : std::string(APP_SOURCE_DIR) + "/src/CSObjectSDK/tests/data/" + script;
        std::vector<std::string> argv{"python3", "-c", kLauncher, path};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        int fds[2];
        int lifeline[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        if (::pipe2(lifeline, O_CLOEXEC) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            for (int fd : {fds[0], fds[1], lifeline[0], lifeline[1]}) ::close(fd);
            throw std::runtime_error("fork");
        }
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            if (lifeline[0] == kLifelineDescriptor) {
                ::fcntl(kLifelineDescriptor, F_SETFD, 0);  // keep it across exec
            } else {
                ::dup2(lifeline[0], kLifelineDescriptor);
            }
            ::close_range(kLifelineDescriptor + 1, ~0U, 0);
            ::execvp("python3", cargv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        ::close(lifeline[0]);
        lifeline_ = lifeline[1];
        FILE* in = ::fdopen(fds[0], "r");
        const bool started = in && std::fscanf(in, "%d", &port_) == 1;
        if (in) {
            std::fclose(in);
        } else {
            ::close(fds[0]);
        }
        if (!started) {
            stop();
            throw std::runtime_error(script + " did not start");
        }
    }
    ~PeerProcess() { stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    static constexpr int kLifelineDescriptor = 3;
    /// Starts a thread that ends the interpreter when the lifeline closes,
    /// then runs the script as the main module with the remaining arguments.
    static constexpr const char* kLauncher =
        "import os, runpy, sys, threading\n"
        "def watch():\n"
        "    try:\n"
        "        while os.read(3, 64):\n"
        "            pass\n"
        "    finally:\n"
        "        os._exit(0)\n"
        "threading.Thread(target=watch, daemon=True).start()\n"
        "sys.argv = sys.argv[1:]\n"
        "runpy.run_path(sys.argv[0], run_name='__main__')\n";

    void stop() {
        if (lifeline_ >= 0) {
            ::close(lifeline_);
            lifeline_ = -1;
        }
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int lifeline_ = -1;
    int port_ = 0;
};
