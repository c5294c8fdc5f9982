#include "plat/Hex.h"

#include "plat/CryptoError.h"

namespace plat {
namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string hexEncode(ByteView bytes, HexCase letterCase) {
    const char* digits = letterCase == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = digits[bytes.data()[i] >> 4];
        text[2 * i + 1] = digits[bytes.data()[i] & 0x0f];
    }
    return text;
}

Result<Data> hexDecode(std::string_view text) {
    if (text.size() % 2 != 0) {
        return makeCryptoError(CryptoErrorCode::InvalidEncoding, "Hexadecimal text has an odd number of digits");
    }
    Data bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = digitValue(text[2 * i]);
        const int low = digitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return makeCryptoError(CryptoErrorCode::InvalidEncoding,
                                   "Hexadecimal text has a character that is not a digit at offset " +
                                       std::to_string(high < 0 ? 2 * i : 2 * i + 1));
        }
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

}  // namespace plat
