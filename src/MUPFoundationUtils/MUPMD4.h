#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "MUPFoundationUtils/MUPDigestBlockBuffer.h"

// The MD4 message digest (RFC 1320). The crypto library of this platform only
// offers it through its legacy provider, which is not always installed, so it
// is computed here. Only for checksums that peers still ask for.
//
// Incremental use: update() any number of times, then finish() once.
// Not thread safe; one instance per computation.
class MUPMD4 {
public:
    static constexpr std::size_t kDigestLength = 16;
    using Digest = std::array<std::uint8_t, kDigestLength>;

    MUPMD4() = default;

    void update(const void* bytes, std::size_t length);
    Digest finish();

    static Digest digest(const void* bytes, std::size_t length);

private:
    static constexpr std::size_t kBlockLength = 64;

    void transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    MUPDigestBlockBuffer<kBlockLength> blocks_;
    std::uint64_t totalLength_ = 0;
};
