#include "plat/Base64.h"

#include <algorithm>

#include <openssl/evp.h>

#include "plat/CryptoError.h"

namespace plat {
namespace {

// Input pieces for OpenSSL's block coder: whole groups, well within its int lengths.
constexpr std::size_t kBytesPerPiece = 3 * 16384;
constexpr std::size_t kCharsPerPiece = 4 * 16384;

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The standard-alphabet character for `c` of `alphabet`, or 0 when it is not in it.
char standardCharacter(char c, Base64Alphabet alphabet) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    if (alphabet == Base64Alphabet::Standard) return c == '+' || c == '/' ? c : 0;
    if (c == '-') return '+';
    if (c == '_') return '/';
    return 0;
}

Error invalid(const std::string& what) {
    return makeCryptoError(CryptoErrorCode::InvalidEncoding, "Invalid Base64 text: " + what);
}

}  // namespace

std::string base64Encode(ByteView bytes, const Base64EncodeOptions& options) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4 + 1);
    std::string piece(kCharsPerPiece + 1, '\0');
    for (std::size_t offset = 0; offset < bytes.size(); offset += kBytesPerPiece) {
        const std::size_t length = std::min(kBytesPerPiece, bytes.size() - offset);
        const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(piece.data()), bytes.data() + offset,
                                            static_cast<int>(length));
        text.append(piece.data(), static_cast<std::size_t>(written));
    }
    if (options.alphabet == Base64Alphabet::URLSafe) {
        std::replace(text.begin(), text.end(), '+', '-');
        std::replace(text.begin(), text.end(), '/', '_');
    }
    if (!options.padding) {
        while (!text.empty() && text.back() == '=') text.pop_back();
    }
    const std::size_t width = options.lineLength == 0 ? 0 : std::max<std::size_t>(options.lineLength / 4 * 4, 4);
    if (width == 0 || text.size() <= width) return text;

    const std::string_view ending = options.lineEnding == LineEnding::CRLF ? "\r\n" : "\n";
    std::string wrapped;
    wrapped.reserve(text.size() + text.size() / width * ending.size());
    for (std::size_t offset = 0; offset < text.size(); offset += width) {
        if (offset > 0) wrapped += ending;
        wrapped.append(text, offset, width);
    }
    return wrapped;
}

Result<Data> base64Decode(std::string_view text, const Base64DecodeOptions& options) {
    // Gather the characters of the alphabet, in the standard one, and check the padding.
    std::string digits;
    digits.reserve(text.size());
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=' && options.mode != Base64DecodeMode::AlphabetOnly) {
            ++padding;
            continue;
        }
        if (const char standard = standardCharacter(c, options.alphabet)) {
            if (padding > 0) return invalid("data after padding at offset " + std::to_string(i));
            digits += standard;
            continue;
        }
        const bool skipped = options.mode == Base64DecodeMode::IgnoreUnknownCharacters ||
                             options.mode == Base64DecodeMode::AlphabetOnly ||
                             (options.mode == Base64DecodeMode::IgnoreWhitespace && isWhitespace(c));
        if (!skipped) return invalid("unexpected character at offset " + std::to_string(i));
    }

    if (options.mode == Base64DecodeMode::AlphabetOnly && digits.size() % 4 == 1) digits.pop_back();
    const std::size_t remainder = digits.size() % 4;
    if (remainder == 1) return invalid("a final group of a single character");
    if (padding > 0 && (padding > 2 || (remainder + padding) % 4 != 0)) return invalid("wrong padding");
    if (padding == 0 && remainder != 0 && options.alphabet == Base64Alphabet::Standard &&
        options.mode == Base64DecodeMode::Strict) {
        return invalid("missing padding");
    }

    // Complete the last group with zero digits and drop the bytes they stand for.
    const std::size_t missing = remainder == 0 ? 0 : 4 - remainder;
    digits.append(missing, 'A');
    Data bytes(digits.size() / 4 * 3);
    std::size_t written = 0;
    for (std::size_t offset = 0; offset < digits.size(); offset += kCharsPerPiece) {
        const std::size_t length = std::min(kCharsPerPiece, digits.size() - offset);
        const int decoded =
            EVP_DecodeBlock(bytes.data() + written, reinterpret_cast<const unsigned char*>(digits.data() + offset),
                            static_cast<int>(length));
        if (decoded < 0) return invalid("rejected by the decoder");
        written += static_cast<std::size_t>(decoded);
    }
    bytes.resize(written - missing);
    return bytes;
}

}  // namespace plat
