#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace plat {

/// A span of a text in UTF-16 code units (the phone platform's way of counting
/// characters): `location` is the first unit, `length` the count. A range that
/// found nothing has location `Range::kNotFound` and length 0.
struct Range {
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());

    std::size_t location = 0;
    std::size_t length = 0;

    static constexpr Range notFound() { return Range{kNotFound, 0}; }
    constexpr bool found() const { return location != kNotFound; }
    constexpr std::size_t end() const { return location + length; }

    friend constexpr bool operator==(const Range&, const Range&) = default;
};

} // namespace plat
