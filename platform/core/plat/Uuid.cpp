#include "plat/Uuid.h"

#include "plat/Random.h"

#include <algorithm>
#include <charconv>

namespace plat {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Byte index after which a hyphen follows in the printed form.
constexpr bool hyphenAfter(std::size_t i) { return i == 3 || i == 5 || i == 7 || i == 9; }

}  // namespace

Uuid Uuid::random() {
    Bytes b;
    Random::fill(b.data(), b.size());
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(b);
}

std::string Uuid::randomString() { return random().UUIDString(); }

std::optional<Uuid> Uuid::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes b{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const char* digits = text.data() + pos;
        const auto [end, ec] = std::from_chars(digits, digits + 2, b[i], 16);
        if (ec != std::errc() || end != digits + 2) return std::nullopt;
        pos += 2;
        if (hyphenAfter(i)) {
            if (text[pos] != '-') return std::nullopt;
            ++pos;
        }
    }
    return Uuid(b);
}

std::string Uuid::UUIDString() const {
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        out.push_back(kHexDigits[bytes_[i] >> 4]);
        out.push_back(kHexDigits[bytes_[i] & 0x0F]);
        if (hyphenAfter(i)) out.push_back('-');
    }
    return out;
}

bool Uuid::isNil() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t v) { return v == 0; });
}

}  // namespace plat
