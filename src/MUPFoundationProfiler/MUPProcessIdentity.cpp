#include "MUPFoundationProfiler/MUPProcessIdentity.h"

#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

const std::string& MUPProcessIdentity::processName() {
    static const std::string name = program_invocation_short_name ? program_invocation_short_name : "";
    return name;
}

int MUPProcessIdentity::processIdentifier() { return static_cast<int>(::getpid()); }

unsigned long MUPProcessIdentity::currentThreadNumber() {
    thread_local const unsigned long tid = static_cast<unsigned long>(::syscall(SYS_gettid));
    return tid;
}
