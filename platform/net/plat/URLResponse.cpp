#include "plat/URLResponse.h"

namespace plat {

URLResponse::URLResponse(std::string url, std::string mimeType, std::int64_t expectedContentLength,
                         std::string textEncodingName)
    : url_(std::move(url)),
      mimeType_(std::move(mimeType)),
      expectedLength_(expectedContentLength),
      textEncoding_(std::move(textEncodingName)) {}

}  // namespace plat
