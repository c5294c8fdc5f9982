#include "account-client/NSString+BDUtilities.h"

#include <stdexcept>

#include "plat/SecureRandom.h"

bool isEmpty(const std::optional<std::string_view>& text) { return !text || text->empty(); }

std::string randomStringWithLength(std::int64_t length) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (length <= 0) return {};
    auto bytes = plat::secureRandomBytes(static_cast<std::size_t>(length) * 4);
    if (!bytes) throw std::runtime_error("The secure random source gave no bytes: " + bytes.error().description());
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i) {
        const std::uint32_t number =
            static_cast<std::uint32_t>((*bytes)[4 * i]) << 24 | static_cast<std::uint32_t>((*bytes)[4 * i + 1]) << 16 |
            static_cast<std::uint32_t>((*bytes)[4 * i + 2]) << 8 | static_cast<std::uint32_t>((*bytes)[4 * i + 3]);
        text += kAlphabet[number % kAlphabet.size()];
    }
    return text;
}

bool containsSubstring(std::string_view text, const std::optional<std::string_view>& substring) {
    if (!substring || substring->empty()) return false;
    return text.find(*substring) != std::string_view::npos;
}
