#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::test {

/// The descriptors a child gets as its standard streams, and an optional
/// lifeline it keeps as descriptor 3. -1 leaves the stream as the test's own
/// (the lifeline: none). The child inherits no other descriptor.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int errors = -1;
    int lifeline = -1;
};

/// The descriptor number a child finds its lifeline at.
inline constexpr int kChildLifelineDescriptor = 3;

/// Starts `argv` (argv[0] looked up on PATH) with `streams`. Returns the
/// child's process id, or -1 (errno set) when it could not be forked; a
/// program that cannot be executed ends with status 127. Safe to call from
/// any thread: everything the child needs is prepared before the fork.
pid_t spawnChild(const std::vector<std::string>& argv, const ChildStreams& streams);

/// Waits for `pid` to end; its exit status, or -1 when a signal ended it.
int waitForChild(pid_t pid);

/// Kills `pid` with SIGKILL and reaps it.
void killChild(pid_t pid);

/// A pipe whose both ends are closed on exec (spawnChild hands the child its
/// copies). False when the pipe could not be made.
bool makePipe(int (&fds)[2]);

/// Closes `fd` if it is open and sets it to -1.
void closeDescriptor(int& fd);

}  // namespace plat::test
