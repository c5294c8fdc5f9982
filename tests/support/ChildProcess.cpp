#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace plat::test {

namespace {

// In the child: puts `from` at `to`, kept across exec. dup2 onto itself
// would leave the close-on-exec flag set, so that case clears it instead.
void placeDescriptor(int from, int to) {
    if (from < 0) return;
    if (from == to) {
        ::fcntl(to, F_SETFD, 0);
    } else {
        ::dup2(from, to);
    }
}

}  // namespace

pid_t spawnChild(const std::vector<std::string>& argv, const ChildStreams& streams) {
    if (argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    std::vector<std::string> copy = argv;
    std::vector<char*> raw;
    raw.reserve(copy.size() + 1);
    for (auto& item : copy) raw.push_back(item.data());
    raw.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here to exec. The
    // standard streams are placed first, so a source descriptor numbered 3
    // is copied away before the lifeline takes its place.
    placeDescriptor(streams.input, STDIN_FILENO);
    placeDescriptor(streams.output, STDOUT_FILENO);
    placeDescriptor(streams.errors, STDERR_FILENO);
    int firstToClose = kChildLifelineDescriptor;
    if (streams.lifeline >= 0) {
        placeDescriptor(streams.lifeline, kChildLifelineDescriptor);
        firstToClose = kChildLifelineDescriptor + 1;
    }
    ::close_range(static_cast<unsigned>(firstToClose), ~0U, 0);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
}

int waitForChild(pid_t pid) {
    if (pid <= 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void killChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    waitForChild(pid);
}

bool makePipe(int (&fds)[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

void closeDescriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace plat::test
