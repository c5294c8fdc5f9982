#pragma once
// Runs a python3 peer script from tests/data on an ephemeral 127.0.0.1 port
// for the life of the object. The script prints its port on its first
// output line.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class PeerProcess {
public:
    PeerProcess(const std::string& script, const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
        const std::string path = std::string(APP_SOURCE_DIR) + "/src/CSObjectSDK/tests/data/" + script;
        std::vector<std::string> argv{"python3", path};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execvp("python3", cargv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        if (!in || std::fscanf(in, "%d", &port_) != 1) throw std::runtime_error(script + " did not start");
        std::fclose(in);
    }
    ~PeerProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};
