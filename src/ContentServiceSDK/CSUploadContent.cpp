#include "ContentServiceSDK/CSUploadContent.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ContentServiceSDK/CSFileRangeBodyStream.h"
#include "plat/Digest.h"
#include "plat/Hex.h"

CSUploadContent CSUploadContent::fromData(std::shared_ptr<const plat::Data> data) {
    CSUploadContent content;
    content.length_ = data ? data->size() : 0;
    content.data_ = std::move(data);
    return content;
}

plat::Result<CSUploadContent> CSUploadContent::fromFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        const int code = path.empty() ? EINVAL : (errno != 0 ? errno : EINVAL);
        return plat::Error::make("NSPOSIXErrorDomain", code, std::string(std::strerror(code)) + ": " + path);
    }
    CSUploadContent content;
    content.path_ = path;
    content.length_ = static_cast<std::uint64_t>(st.st_size);
    return content;
}

CSUploadContent CSUploadContent::slice(std::uint64_t offset, std::uint64_t length) const {
    CSUploadContent part = *this;
    const std::uint64_t start = std::min(offset, length_);
    part.offset_ = offset_ + start;
    part.length_ = std::min(length, length_ - start);
    return part;
}

bool CSUploadContent::appendTo(plat::MultipartFormData& form, const std::string& name, const std::string& fileName,
                               const std::string& mimeType, plat::Error* error) const {
    std::unique_ptr<plat::BodyStream> stream;
    if (isFile()) {
        auto opened = CSFileRangeBodyStream::open(path_, offset_, length_);
        if (!opened) {
            if (error) *error = opened.error();
            return false;
        }
        stream = std::move(opened.value());
    } else {
        const auto begin = data_ ? data_->begin() + static_cast<std::ptrdiff_t>(offset_) : plat::Data::const_iterator{};
        stream = std::make_unique<plat::DataBodyStream>(
            data_ ? plat::Data(begin, begin + static_cast<std::ptrdiff_t>(length_)) : plat::Data());
    }
    form.appendPartWithInputStream(std::move(stream), name, fileName, static_cast<std::int64_t>(length_), mimeType);
    return true;
}

plat::Result<bool> CSUploadContent::forEachBlock(const std::function<void(plat::ByteView)>& visit) const {
    if (!isFile()) {
        if (data_) visit(plat::ByteView(data_->data() + offset_, static_cast<std::size_t>(length_)));
        return true;
    }
    auto opened = CSFileRangeBodyStream::open(path_, offset_, length_);
    if (!opened) return opened.error();
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        auto got = opened.value()->read(buffer.data(), buffer.size());
        if (!got) return got.error();
        if (got.value() == 0) return true;
        visit(plat::ByteView(buffer.data(), got.value()));
    }
}

plat::Result<std::string> CSUploadContent::md5Hex() const {
    plat::Digest digest(plat::DigestAlgorithm::MD5);
    if (auto read = forEachBlock([&](plat::ByteView block) { digest.update(block); }); !read) return read.error();
    return plat::hexEncode(digest.finish());
}

plat::Result<plat::Data> CSUploadContent::bytes() const {
    plat::Data out;
    out.reserve(static_cast<std::size_t>(length_));
    auto read =
        forEachBlock([&](plat::ByteView block) { out.insert(out.end(), block.data(), block.data() + block.size()); });
    if (!read) return read.error();
    return out;
}
