#pragma once

#include <memory>
#include <string>

#include "plat/Error.h"

// One running instance per home folder: an advisory write lock on the file
// "learning_app.lock" in the home, held for the life of the process (the
// system drops it when the process ends, however it ends). The file holds
// the process id of the holder, for people who look.
//
// A second process that asks for the same home is refused with "home in use
// by process N" (N the holder's id, as the system reports it).
class AppHomeLock {
public:
    static constexpr const char* kFileName = "learning_app.lock";

    // Takes the lock of `home` (which must exist). Fails when another process
    // holds it, or when the lock file cannot be opened or locked.
    static plat::Result<std::unique_ptr<AppHomeLock>> acquire(const std::string& home);

    ~AppHomeLock();
    AppHomeLock(const AppHomeLock&) = delete;
    AppHomeLock& operator=(const AppHomeLock&) = delete;

private:
    explicit AppHomeLock(int fd) : fd_(fd) {}

    int fd_;
};
