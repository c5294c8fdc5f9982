#include "MUPFoundationUtils/NSData+MUPCodec.h"

#include <algorithm>

#include "plat/Base64.h"

std::optional<plat::Data> mup_dataWithBase64EncodedString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    plat::Base64DecodeOptions options;
    options.mode = plat::Base64DecodeMode::IgnoreUnknownCharacters;
    auto data = plat::base64Decode(text, options);
    if (!data || data->empty()) return std::nullopt;
    return std::move(*data);
}

std::optional<std::string> mup_base64EncodedString(const plat::Data& data) {
    return mup_base64EncodedStringWithWrapWidth(data, 0);
}

std::optional<std::string> mup_base64EncodedStringWithWrapWidth(const plat::Data& data, std::size_t wrapWidth) {
    if (data.empty()) return std::nullopt;
    const plat::ByteView bytes(data.data(), data.size());
    if (wrapWidth == 64 || wrapWidth == 76) {
        plat::Base64EncodeOptions options;
        options.lineLength = wrapWidth;
        options.lineEnding = plat::LineEnding::CRLF;
        return plat::base64Encode(bytes, options);
    }
    auto encoded = plat::base64Encode(bytes);
    if (wrapWidth == 0 || wrapWidth >= encoded.size()) return encoded;
    // Whole groups of four per line; a width below 4 still makes one group.
    const std::size_t piece = std::max<std::size_t>(wrapWidth / 4 * 4, 4);
    std::string wrapped;
    wrapped.reserve(encoded.size() + encoded.size() / piece * 2);
    for (std::size_t at = 0; at < encoded.size(); at += piece) {
        if (at > 0) wrapped += "\r\n";
        wrapped.append(encoded, at, piece);
    }
    return wrapped;
}
