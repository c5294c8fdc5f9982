#pragma once
// The builder of a multipart/form-data body. Parts are appended in order;
// file parts are not read into memory: the finished body is a stream that
// reads each file while the request is sent, so uploads of large files cost
// little memory and report progress as they go.
//
// Not thread safe: one thread builds a body.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plat/BodyStream.h"
#include "plat/Data.h"
#include "plat/Error.h"
#include "plat/HTTPHeaderFields.h"

namespace plat {

class URLRequest;

class MultipartFormData {
public:
    explicit MultipartFormData(std::string boundary = randomBoundary());

    const std::string& boundary() const { return boundary_; }

    /// A file part named by the path's last component, typed from its extension.
    bool appendPartWithFileURL(const std::string& path, const std::string& name, Error* error);
    bool appendPartWithFileURL(const std::string& path, const std::string& name, const std::string& fileName,
                               const std::string& mimeType, Error* error);
    /// A part whose bytes come from a stream of known length.
    void appendPartWithInputStream(std::unique_ptr<BodyStream> stream, const std::string& name,
                                   const std::string& fileName, std::int64_t length, const std::string& mimeType);
    void appendPartWithFileData(const Data& data, const std::string& name, const std::string& fileName,
                                const std::string& mimeType);
    void appendPartWithFormData(const Data& data, const std::string& name);
    /// A part with the given header fields (sent in sorted order) and body.
    void appendPartWithHeaders(const HTTPHeaderFields& headers, const Data& body);

    /// Total bytes of the finished body.
    std::int64_t contentLength() const;
    std::size_t partCount() const { return parts_.size(); }

    /// Sets the body stream, "Content-Type" (multipart/form-data with the
    /// boundary) and "Content-Length" on the request.
    void applyToRequest(URLRequest& request) const;

    /// A stream over the whole body, from its first byte.
    std::unique_ptr<BodyStream> makeStream() const;

    static std::string randomBoundary();
    /// A MIME type for a file name's extension; "application/octet-stream" when unknown.
    static std::string mimeTypeForFileName(const std::string& fileName);

private:
    struct Part {
        std::string head;  // boundary line and header block
        std::optional<Data> data;
        std::shared_ptr<const BodyStream> stream;  // template, cloned for each read
        std::int64_t length = 0;
    };
    void append(HTTPHeaderFields headers, std::optional<Data> data, std::shared_ptr<const BodyStream> stream,
                std::int64_t length);
    class Stream;

    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace plat
