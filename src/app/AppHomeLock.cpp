#include "app/AppHomeLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr const char* kDomain = "AppHomeLock";

struct flock wholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}
}  // namespace

plat::Result<std::unique_ptr<AppHomeLock>> AppHomeLock::acquire(const std::string& home) {
    const std::string path = home + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return plat::Error::make(kDomain, errno, "cannot open " + path + ": " + std::strerror(errno));
    }
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        const int error = errno;
        if (error == EACCES || error == EAGAIN) {
            struct flock holder = wholeFile(F_WRLCK);
            const bool known = ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
            ::close(fd);
            return plat::Error::make(
                kDomain, error,
                known ? "home in use by process " + std::to_string(holder.l_pid) : "home in use by another process");
        }
        ::close(fd);
        return plat::Error::make(kDomain, error, "cannot lock " + path + ": " + std::strerror(error));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<AppHomeLock>(new AppHomeLock(fd));
}

AppHomeLock::~AppHomeLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}
