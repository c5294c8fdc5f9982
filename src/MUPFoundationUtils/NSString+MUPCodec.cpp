#include "MUPFoundationUtils/NSString+MUPCodec.h"

#include "MUPFoundationUtils/NSData+MUPCodec.h"
#include "plat/StringUtils.h"

namespace {

plat::Data utf8Bytes(std::string_view text) {
    if (plat::isValidUtf8(text)) return plat::dataFromString(text);
    std::string repaired;
    std::size_t offset = 0;
    while (offset < text.size()) repaired += plat::utf8FromCodePoint(plat::decodeUtf8(text, offset));
    return plat::dataFromString(repaired);
}

}  // namespace

std::optional<std::string> mup_stringWithBase64EncodedString(std::string_view base64) {
    auto data = mup_dataWithBase64EncodedString(base64);
    if (!data) return std::nullopt;
    auto text = plat::stringFromData(*data);
    if (!plat::isValidUtf8(text)) return std::nullopt;
    return text;
}

std::optional<std::string> mup_base64EncodedString(std::string_view text) {
    return mup_base64EncodedStringWithWrapWidth(text, 0);
}

std::optional<std::string> mup_base64EncodedStringWithWrapWidth(std::string_view text, std::size_t wrapWidth) {
    return mup_base64EncodedStringWithWrapWidth(utf8Bytes(text), wrapWidth);
}

std::optional<std::string> mup_base64DecodedString(std::string_view base64) {
    return mup_stringWithBase64EncodedString(base64);
}

std::optional<plat::Data> mup_base64DecodedData(std::string_view base64) {
    return mup_dataWithBase64EncodedString(base64);
}
