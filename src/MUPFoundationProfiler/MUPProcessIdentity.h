#pragma once

#include <string>

// The running process as the log records name it.
class MUPProcessIdentity {
public:
    MUPProcessIdentity() = delete;

    // The executable's file name (the system's short process name).
    static const std::string& processName();
    static int processIdentifier();
    // The kernel's id of the calling thread.
    static unsigned long currentThreadNumber();
};
