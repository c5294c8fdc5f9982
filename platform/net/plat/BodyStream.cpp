#include "plat/BodyStream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plat/URLError.h"

namespace plat {

DataBodyStream::DataBodyStream(Data data) : data_(std::make_shared<const Data>(std::move(data))) {}

std::optional<std::int64_t> DataBodyStream::length() const { return static_cast<std::int64_t>(data_->size()); }

Result<std::size_t> DataBodyStream::read(std::uint8_t* buffer, std::size_t capacity) {
    std::size_t n = std::min(capacity, data_->size() - offset_);
    if (n) std::memcpy(buffer, data_->data() + offset_, n);
    offset_ += n;
    return n;
}

bool DataBodyStream::rewind() {
    offset_ = 0;
    return true;
}

std::unique_ptr<BodyStream> DataBodyStream::clone() const {
    auto copy = std::unique_ptr<DataBodyStream>(new DataBodyStream(Data{}));
    copy->data_ = data_;
    return copy;
}

Result<std::unique_ptr<FileBodyStream>> FileBodyStream::open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Error::make(kURLErrorDomain, URLErrorCannotOpenFile,
                           "The file \u201c" + path + "\u201d couldn\u2019t be opened.");
    }
    return std::unique_ptr<FileBodyStream>(new FileBodyStream(path, static_cast<std::int64_t>(st.st_size)));
}

FileBodyStream::FileBodyStream(std::string path, std::int64_t length) : path_(std::move(path)), length_(length) {}

FileBodyStream::~FileBodyStream() {
    if (file_) std::fclose(file_);
}

std::optional<std::int64_t> FileBodyStream::length() const { return length_; }

Result<std::size_t> FileBodyStream::read(std::uint8_t* buffer, std::size_t capacity) {
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "rb");
        if (!file_) {
            return Error::make(kURLErrorDomain, URLErrorCannotOpenFile,
                               "The file \u201c" + path_ + "\u201d couldn\u2019t be opened: " + std::strerror(errno));
        }
    }
    std::size_t n = std::fread(buffer, 1, capacity, file_);
    if (n == 0 && std::ferror(file_)) {
        return Error::make(kURLErrorDomain, URLErrorCannotOpenFile, "Reading \u201c" + path_ + "\u201d failed.");
    }
    return n;
}

bool FileBodyStream::rewind() {
    if (!file_) return true;
    return std::fseek(file_, 0, SEEK_SET) == 0;
}

std::unique_ptr<BodyStream> FileBodyStream::clone() const {
    return std::unique_ptr<BodyStream>(new FileBodyStream(path_, length_));
}

}  // namespace plat
