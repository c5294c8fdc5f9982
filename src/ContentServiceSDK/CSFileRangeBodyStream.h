#pragma once
// A request body over one byte range of a file, read piece by piece while the
// request is sent: a chunk of a large upload never sits in memory whole.
//
// Not thread safe: one transfer reads it at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/BodyStream.h"
#include "plat/Error.h"

class CSFileRangeBodyStream final : public plat::BodyStream {
public:
    /// Fails when the path is not a readable regular file or the range runs
    /// past its end.
    static plat::Result<std::unique_ptr<CSFileRangeBodyStream>> open(const std::string& path, std::uint64_t offset,
                                                                     std::uint64_t length);
    ~CSFileRangeBodyStream() override;
    CSFileRangeBodyStream(const CSFileRangeBodyStream&) = delete;
    CSFileRangeBodyStream& operator=(const CSFileRangeBodyStream&) = delete;

    std::optional<std::int64_t> length() const override;
    plat::Result<std::size_t> read(std::uint8_t* buffer, std::size_t capacity) override;
    bool rewind() override;
    std::unique_ptr<plat::BodyStream> clone() const override;

private:
    CSFileRangeBodyStream(std::string path, std::uint64_t offset, std::uint64_t length);

    std::string path_;
    std::uint64_t offset_;
    std::uint64_t length_;
    std::uint64_t done_ = 0;
    int fd_ = -1;
};
