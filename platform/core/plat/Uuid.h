#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

/// A 128-bit universally unique identifier.
///
/// `Uuid::random()` makes a version 4 (random) identifier from `plat::Random`,
/// so a test that seeds Random gets the same identifiers on every run.
/// `UUIDString()` prints the 36-character form with uppercase hexadecimal
/// digits ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The nil identifier (all zero).
    Uuid() = default;
    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    static Uuid random();
    /// Reads "8-4-4-4-12" hexadecimal text, either case; none for anything else.
    static std::optional<Uuid> fromString(std::string_view text);
    /// Shorthand for `random().UUIDString()`.
    static std::string randomString();

    std::string UUIDString() const;
    const Bytes& bytes() const { return bytes_; }
    /// The version nibble (4 for random identifiers).
    int version() const { return bytes_[6] >> 4; }
    bool isNil() const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend auto operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes bytes_{};
};

}  // namespace plat
