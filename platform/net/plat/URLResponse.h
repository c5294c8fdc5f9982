#pragma once
// The metadata of a response: the address that answered, the MIME type and
// text encoding of the body and the expected length. Immutable once made, so
// safe to share between threads.

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Object.h"

namespace plat {

class URLResponse : public Object {
public:
    URLResponse(std::string url, std::string mimeType, std::int64_t expectedContentLength,
                std::string textEncodingName);

    std::string className() const override { return "URLResponse"; }

    const std::string& url() const { return url_; }
    /// Lower-cased MIME type without parameters; empty when unknown.
    const std::string& MIMEType() const { return mimeType_; }
    /// -1 when unknown.
    std::int64_t expectedContentLength() const { return expectedLength_; }
    /// The "charset" parameter, lower-cased; empty when absent.
    const std::string& textEncodingName() const { return textEncoding_; }

private:
    std::string url_;
    std::string mimeType_;
    std::int64_t expectedLength_;
    std::string textEncoding_;
};

}  // namespace plat
