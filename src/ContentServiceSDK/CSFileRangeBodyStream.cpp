#include "ContentServiceSDK/CSFileRangeBodyStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

plat::Error posixError(int code, const std::string& path) {
    return plat::Error::make("NSPOSIXErrorDomain", code, std::string(std::strerror(code)) + ": " + path);
}

}  // namespace

plat::Result<std::unique_ptr<CSFileRangeBodyStream>> CSFileRangeBodyStream::open(const std::string& path,
                                                                                 std::uint64_t offset,
                                                                                 std::uint64_t length) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return posixError(errno, path);
    if (!S_ISREG(st.st_mode)) return posixError(EINVAL, path);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (offset > size || length > size - offset) return posixError(EINVAL, path);
    return std::unique_ptr<CSFileRangeBodyStream>(new CSFileRangeBodyStream(path, offset, length));
}

CSFileRangeBodyStream::CSFileRangeBodyStream(std::string path, std::uint64_t offset, std::uint64_t length)
    : path_(std::move(path)), offset_(offset), length_(length) {}

CSFileRangeBodyStream::~CSFileRangeBodyStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::int64_t> CSFileRangeBodyStream::length() const { return static_cast<std::int64_t>(length_); }

plat::Result<std::size_t> CSFileRangeBodyStream::read(std::uint8_t* buffer, std::size_t capacity) {
    if (done_ >= length_ || capacity == 0) return std::size_t{0};
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return posixError(errno, path_);
    }
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, length_ - done_));
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, want, static_cast<off_t>(offset_ + done_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return posixError(errno, path_);
        // The file shrank under the transfer: the body would be short, so fail.
        if (got == 0) return posixError(EIO, path_);
        done_ += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
}

bool CSFileRangeBodyStream::rewind() {
    done_ = 0;
    return true;
}

std::unique_ptr<plat::BodyStream> CSFileRangeBodyStream::clone() const {
    return std::unique_ptr<plat::BodyStream>(new CSFileRangeBodyStream(path_, offset_, length_));
}
