#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "MUPFoundationUtils/MUPDigestBlockBuffer.h"

// The MD2 message digest (RFC 1319). The crypto library of this platform no
// longer ships it, so it is computed here. Only for checksums that peers still
// ask for; never for anything that needs collision resistance.
//
// Incremental use: update() any number of times, then finish() once.
// Not thread safe; one instance per computation.
class MUPMD2 {
public:
    static constexpr std::size_t kDigestLength = 16;
    using Digest = std::array<std::uint8_t, kDigestLength>;

    MUPMD2() = default;

    void update(const void* bytes, std::size_t length);
    Digest finish();

    static Digest digest(const void* bytes, std::size_t length);

private:
    static constexpr std::size_t kBlockLength = 16;

    void transform(const std::uint8_t* block);

    std::array<std::uint8_t, 48> state_{};
    std::array<std::uint8_t, kBlockLength> checksum_{};
    MUPDigestBlockBuffer<kBlockLength> blocks_;
};
