#include "support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "support/ChildProcess.h"

namespace plat::test {

std::string ProgramResult::trimmedOutput() const {
    std::string out = output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

ProgramResult runProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramResult result;
    int input[2];
    int output[2];
    if (!makePipe(input)) return result;
    if (!makePipe(output)) {
        ::close(input[0]);
        ::close(input[1]);
        return result;
    }
    const pid_t pid = spawnChild(argv, ChildStreams{input[0], output[1], options.mergeErrors ? output[1] : -1, -1});
    ::close(input[0]);
    ::close(output[1]);
    int toChild = input[1];
    // Partial writes, so a program busy writing its output never stalls this loop.
    ::fcntl(toChild, F_SETFL, O_NONBLOCK);
    int fromChild = output[0];
    if (pid < 0) {
        closeDescriptor(toChild);
        closeDescriptor(fromChild);
        return result;
    }

    // A program that stops reading its input must not end the test with
    // SIGPIPE: writes fail with EPIPE instead while this thread pumps.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

    std::size_t written = 0;
    if (options.input.empty()) closeDescriptor(toChild);
    char chunk[4096];
    while (fromChild >= 0) {
        pollfd fds[2] = {{fromChild, POLLIN, 0}, {toChild, POLLOUT, 0}};
        const nfds_t count = toChild >= 0 ? 2 : 1;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (count == 2 && fds[1].revents != 0) {
            const ssize_t n = ::write(toChild, options.input.data() + written, options.input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EINTR && errno != EAGAIN) closeDescriptor(toChild);
            if (written == options.input.size()) closeDescriptor(toChild);
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ::read(fromChild, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                closeDescriptor(fromChild);
            } else {
                result.output.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }
    closeDescriptor(toChild);
    closeDescriptor(fromChild);

    // Take back a SIGPIPE raised on this thread before restoring the mask.
    timespec none{0, 0};
    while (::sigtimedwait(&pipeSignal, nullptr, &none) > 0) {}
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    result.exitStatus = waitForChild(pid);
    return result;
}

}  // namespace plat::test
