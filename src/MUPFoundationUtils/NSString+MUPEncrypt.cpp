#include "MUPFoundationUtils/NSString+MUPEncrypt.h"

#include "MUPFoundationUtils/NSData+MUPEncrypt.h"
#include "plat/Data.h"

std::optional<std::string> mup_md5String32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return mup_md5String(plat::dataFromString(text));
}

std::optional<std::string> mup_md5String16(std::string_view text) {
    auto full = mup_md5String32(text);
    if (!full) return std::nullopt;
    return full->substr(8, 16);
}
