#pragma once
// A request body that is read piece by piece while it is sent (multipart
// bodies with file parts, uploads from files). Not thread safe: one transfer
// reads it at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "plat/Data.h"
#include "plat/Error.h"

namespace plat {

class BodyStream {
public:
    virtual ~BodyStream() = default;

    /// Total bytes the stream will give, when known.
    virtual std::optional<std::int64_t> length() const = 0;

    /// Reads up to `capacity` bytes into `buffer`; 0 means the end. An error
    /// ends the transfer that reads the stream.
    virtual Result<std::size_t> read(std::uint8_t* buffer, std::size_t capacity) = 0;

    /// Goes back to the first byte, so a transfer may send the body again
    /// (after a redirect or an authentication round). False when it cannot.
    virtual bool rewind() = 0;

    /// A fresh stream over the same bytes, positioned at the start; used when a
    /// request is copied. Null when the stream cannot be replayed.
    virtual std::unique_ptr<BodyStream> clone() const = 0;
};

/// A stream over bytes in memory.
class DataBodyStream final : public BodyStream {
public:
    explicit DataBodyStream(Data data);
    std::optional<std::int64_t> length() const override;
    Result<std::size_t> read(std::uint8_t* buffer, std::size_t capacity) override;
    bool rewind() override;
    std::unique_ptr<BodyStream> clone() const override;

private:
    std::shared_ptr<const Data> data_;
    std::size_t offset_ = 0;
};

/// A stream over a whole file, opened on the first read.
class FileBodyStream final : public BodyStream {
public:
    /// Fails when the path is not a readable regular file.
    static Result<std::unique_ptr<FileBodyStream>> open(const std::string& path);
    ~FileBodyStream() override;

    std::optional<std::int64_t> length() const override;
    Result<std::size_t> read(std::uint8_t* buffer, std::size_t capacity) override;
    bool rewind() override;
    std::unique_ptr<BodyStream> clone() const override;

private:
    FileBodyStream(std::string path, std::int64_t length);
    std::string path_;
    std::int64_t length_;
    std::FILE* file_ = nullptr;
};

}  // namespace plat
