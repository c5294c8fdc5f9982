#pragma once
// The content of an upload: bytes in memory or a whole local file, and any
// byte range of it as the file part of one multipart request. A file is
// never read into memory: its part streams from disk while the request is
// sent, so a chunk of a large file costs a read buffer, not its size.
//
// Thread safety: an immutable value; copies share the bytes in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plat/ByteView.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/MultipartFormData.h"

class CSUploadContent {
public:
    /// The bytes of `data` (shared, not copied).
    static CSUploadContent fromData(std::shared_ptr<const plat::Data> data);
    /// A whole regular file, sized now; an error when it cannot be read.
    static plat::Result<CSUploadContent> fromFile(const std::string& path);

    std::uint64_t length() const { return length_; }
    bool isFile() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    /// The range [offset, offset + length) of this content (clamped to it).
    CSUploadContent slice(std::uint64_t offset, std::uint64_t length) const;

    /// Appends the range as the part `name` with the given file name and type.
    /// A file that cannot be opened any more gives an error and appends nothing.
    bool appendTo(plat::MultipartFormData& form, const std::string& name, const std::string& fileName,
                  const std::string& mimeType, plat::Error* error) const;

    /// The MD5 of the range as 32 lowercase hexadecimal digits, read in blocks.
    plat::Result<std::string> md5Hex() const;
    /// The bytes of the range in memory (for the few consumers that need them
    /// whole; everything else streams).
    plat::Result<plat::Data> bytes() const;

private:
    /// Hands the range to `visit` block by block (a file in 64 KiB reads).
    plat::Result<bool> forEachBlock(const std::function<void(plat::ByteView)>& visit) const;

    std::shared_ptr<const plat::Data> data_;
    std::string path_;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
};
